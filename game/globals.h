// Zephyrine's state: every variable of the game, its two record types, and the line hook its statements
// call.
#pragma once

#include <cstdint>

#include "korvane.h"

namespace zephyrine {

// One cell of the brick grid.
struct BrickCell {
    RtNumber x;  // pixel position, from the level file; kept after the brick breaks
    RtNumber y;
    RtNumber colour;  // 1..5 (blue, green, purple, red, yellow): the brick's sprite slot minus 100; 0 empty
    RtNumber unused[3];
};

// One spark of a brick's burst.
struct Particle {
    RtNumber x;
    RtNumber y;
    RtNumber speed;  // pixels per frame
    RtNumber dx;
    RtNumber dy;
    RtNumber life_end;  // elapsed time after which it goes
    RtNumber sprite;    // 201..205, or 0 for a brick of no known colour
};

// In the order the debugger lists them.
extern RtNumber level;
extern RtNumber part_sp;
extern RtArray<RtNumber> flicker;  // the bat's animation frames
extern RtArray<Particle> particles;
extern RtArray<BrickCell> bricks;  // 36 columns × 20 rows
extern RtNumber count;             // the bat frame shown, an index into flicker
extern RtNumber bat_x;
extern RtNumber ball_x;
extern RtNumber ball_y;
extern RtNumber ball_speed;
extern RtNumber angle;
extern RtNumber speed_x;
extern RtNumber speed_y;
extern RtNumber ball_delay;  // the ball rests on the bat until this time
extern RtNumber bx;
extern RtNumber by;
extern RtNumber bax;
extern RtNumber bay;
extern RtNumber brix;
extern RtNumber briy;
extern RtNumber load_level;  // 0: load the current level at the start of the next frame; -1: no level file
extern RtNumber counter;     // line of the level file being read
extern RtNumber y;
extern RtNumber x;
extern RtNumber dat;
extern RtNumber brx;
extern RtNumber bry;
extern RtNumber brc;
extern RtNumber brick_count;
extern RtNumber delay;      // time of the bat's next animation step
extern RtNumber ex_colour;  // sprite slot of the brick broken last
extern RtNumber p;
extern RtNumber ang_p;
extern RtNumber show_ball;
extern RtNumber fps;

// The game's one source module.
constexpr int32_t kGameModule = 0;

// What GameMain's statements share besides the globals: its registry of locals and the record a burst
// builds each spark in.
struct GameMainLocals {
    LocalRegistry registry;
    Particle pa{};
};

// Called before every statement with the statement's line in the game source.
inline void Line(GameMainLocals& locals, int32_t line) { TraceLine(kGameModule, line, &locals.registry); }

// The lines of a counted loop: its head, traced once, and its Next, traced after every pass.
struct LoopLines {
    int32_t head;
    int32_t next;
};

// For counter = first To last, with the loop's statements in `body`.
template <class Body>
void CountedLoop(GameMainLocals& locals, LoopLines lines, RtNumber& loopCounter, RtNumber first,
                 RtNumber last, Body&& body) {
    Line(locals, lines.head);
    for (loopCounter = first; loopCounter <= last; loopCounter = loopCounter + 1) {
        body();
        Line(locals, lines.next);
    }
}

// The grid cell at a column and row, checked like every element access.
inline BrickCell& Cell(RtNumber column, RtNumber row) {
    return ArrayElement(bricks, TruncateToInt(column), TruncateToInt(row));
}

}  // namespace zephyrine
