// The game's pictures and sounds in their slots, and the variables' starting values.
#pragma once

#include "globals.h"

namespace zephyrine {

void SetUpGame(GameMainLocals& locals);

}  // namespace zephyrine
