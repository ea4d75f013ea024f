#include "level.h"

#include "ball.h"

namespace zephyrine {

namespace {

void PlaceBrick(GameMainLocals& locals) {
    Line(locals, 103);
    ReadDataLineNumber(LevelFileName(), counter, brx);
    Line(locals, 104);
    counter = counter + 1;
    Line(locals, 105);
    ReadDataLineNumber(LevelFileName(), counter, bry);
    Line(locals, 106);
    counter = counter + 1;
    Line(locals, 107);
    ReadDataLineNumber(LevelFileName(), counter, brc);
    Line(locals, 108);
    counter = counter + 1;

    // Column and row of the 16-pixel grid whose first cell is at (16, 16).
    Line(locals, 114);
    Cell((brx - 16) * 0.0625, (bry - 16) * 0.0625).x = brx;
    Line(locals, 115);
    Cell((brx - 16) * 0.0625, (bry - 16) * 0.0625).y = bry;
    Line(locals, 116);
    Cell((brx - 16) * 0.0625, (bry - 16) * 0.0625).colour = brc;
    Line(locals, 118);
    brick_count = brick_count + 1;
}

}  // namespace

RtString LevelFileName() { return Concat("level", level); }

void LoadLevel(GameMainLocals& locals) {
    Line(locals, 93);
    load_level = 1;
    Line(locals, 94);
    counter = 0;
    CountedLoop(locals, {96, 123}, y, 0, 19, [&] {
        CountedLoop(locals, {98, 122}, x, 0, 35, [&] {
            // The colour line of the next brick tells whether there is one.
            Line(locals, 100);
            ReadDataLineNumber(LevelFileName(), counter + 2, dat);
            Line(locals, 102);
            if (dat > 0) PlaceBrick(locals);
        });
    });
}

void EndLevelWhenCleared(GameMainLocals& locals) {
    Line(locals, 343);
    if (brick_count == 0) {
        Line(locals, 344);
        level = level + 1;
        Line(locals, 345);
        load_level = 0;
        Line(locals, 346);
        ball_delay = GetElapsedTime() + 3000;
        Line(locals, 347);
        ball_speed = 4;
        Line(locals, 348);
        angle = Random(35) + 45;
        AimBall(locals, 349);
        Line(locals, 351);
        ball_y = 540;
    }
}

}  // namespace zephyrine
