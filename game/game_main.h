// Zephyrine's main routine.
#pragma once

#include "globals.h"

// Loads the game's media, sets up the variables and runs the frame loop; it never returns.
[[noreturn]] void GameMain();

namespace zephyrine {

// One pass of the frame loop, ending with the frame's presentation.
void RunFramePass(GameMainLocals& locals);

}  // namespace zephyrine
