#include "level.h"

#include <cmath>

#include "ball.h"
#include "base/error_log.h"

namespace zephyrine {

namespace {

constexpr RtNumber kColours = 5;  // blue, green, purple, red, yellow: the brick pictures 101..105

// Whether a brick was placed since level 1 was last loaded. Going round again after a round without one
// would only read the same files again, and log their skipped bricks, in every frame.
bool roundHasBricks = false;

// Column and row of the 16-pixel grid whose first cell is at (16, 16).
RtNumber Column(RtNumber brickX) { return (brickX - 16) * 0.0625; }
RtNumber Row(RtNumber brickY) { return (brickY - 16) * 0.0625; }

// The error log's line for the brick just read when it would keep its level from ever being cleared, or
// empty when it is placed. A brick of a colour without a picture is never drawn or hit; a second brick on
// a cell would be counted but never seen. A brick off the grid is placed, and its store ends the program.
// Lines are the file's own, counted from 1: the brick's three are the ones before `counter`.
RtString SkippedBrickText() {
    const RtInt column = TruncateToInt(Column(brx));
    const RtInt row = TruncateToInt(Row(bry));
    if (column < 0 || column >= bricks.size1 || row < 0 || row >= bricks.size2) return {};
    if (brc != std::trunc(brc) || brc < 1 || brc > kColours) {
        return LevelFileName() + " line " + counter + ": brick colour " + brc + " skipped";
    }
    if (Cell(column, row).colour != 0) {
        return LevelFileName() + " line " + (counter - 2) + ": brick at " + brx + ", " + bry +
               " skipped: its cell holds a brick already";
    }
    return {};
}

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

    Line(locals, 110);
    const RtString skipped = SkippedBrickText();
    Line(locals, 111);
    if (skipped.Length() != 0) {
        Line(locals, 112);
        AppendErrorLogLine(skipped.CStr());
        return;
    }

    Line(locals, 114);
    Cell(Column(brx), Row(bry)).x = brx;
    Line(locals, 115);
    Cell(Column(brx), Row(bry)).y = bry;
    Line(locals, 116);
    Cell(Column(brx), Row(bry)).colour = brc;
    Line(locals, 118);
    brick_count = brick_count + 1;
    roundHasBricks = true;
}

void PlaceLevelBricks(GameMainLocals& locals) {
    if (level == 1) roundHasBricks = false;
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

// Looked up as the level is read, in a folder beside the program or among the packed files.
bool LevelFileMissing(RtNumber number) {
    RtString first;
    ReadDataLineText(Concat("level", number), 0, first);
    return IsEqual(first, "NO_FILE") != 0;
}

}  // namespace

RtString LevelFileName() { return Concat("level", level); }

void LoadLevel(GameMainLocals& locals) {
    PlaceLevelBricks(locals);
    Line(locals, 124);
    if (!LevelFileMissing(level)) return;
    // After the last level the game starts again at the first. Without a first level, or without a brick
    // in any level since it, there is nothing to play: the field stays empty and no level is looked for
    // again.
    Line(locals, 125);
    if (level == 1 || !roundHasBricks || LevelFileMissing(1)) {
        Line(locals, 126);
        load_level = -1;
        return;
    }
    Line(locals, 127);
    level = 1;
    PlaceLevelBricks(locals);
}

void EndLevelWhenCleared(GameMainLocals& locals) {
    Line(locals, 342);
    if (load_level < 0) return;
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
