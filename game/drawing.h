// Drawing the brick grid and the panel's numbers.
#pragma once

#include "globals.h"

namespace zephyrine {

// Every cell of the grid; an empty one draws slot 100, which holds nothing.
void DrawBricks(GameMainLocals& locals);

// The level number and the frames per second, measured from the last frame's time.
void ShowNumbers(GameMainLocals& locals);

}  // namespace zephyrine
