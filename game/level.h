// Levels: reading the current level's bricks into the grid, and moving on once it is cleared.
#pragma once

#include "globals.h"

namespace zephyrine {

// "level" and the level number: the level's file.
RtString LevelFileName();

// Places the bricks of the level file, three lines (x, y, colour) per brick, up to the first brick whose
// colour line is missing or not above 0. A brick outside the grid ends the program.
void LoadLevel(GameMainLocals& locals);

// With no brick left, the next level is loaded in the next frame and the ball waits on the bat. A level
// without bricks (a missing file) passes at once, so the level number then climbs every frame.
void EndLevelWhenCleared(GameMainLocals& locals);

}  // namespace zephyrine
