// Levels: reading the current level's bricks into the grid, and moving on once it is cleared.
#pragma once

#include "globals.h"

namespace zephyrine {

// "level" and the level number: the level's file.
RtString LevelFileName();

// Places the bricks of the level file, three lines (x, y, colour) per brick, up to the first brick whose
// colour line is missing or not above 0. A brick outside the grid ends the program; one whose colour has
// no picture, or one on a cell already taken, is left out and named in the error log. When the file is
// missing (the last level was cleared) level 1 is loaded instead; when that is missing too, or no level
// since level 1 held a brick to play, `load_level` becomes -1 and nothing is loaded any more.
void LoadLevel(GameMainLocals& locals);

// With no brick left, the next level is loaded in the next frame and the ball waits on the bat. A level
// file without bricks passes at once; with no level to play at all the level stays as it is.
void EndLevelWhenCleared(GameMainLocals& locals);

}  // namespace zephyrine
