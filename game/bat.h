// The bat: it follows the mouse, cycles through its three pictures and sends the ball back up.
#pragma once

#include "globals.h"

namespace zephyrine {

// Twice the mouse's horizontal movement, kept within the walls.
void MoveBat(GameMainLocals& locals);

// One step through the bat's pictures every half second.
void AnimateBat(GameMainLocals& locals);

// A ball touching the bat's current picture goes back up, a little faster: to the left when it hit left
// of the bat's centre, to the right when it hit right of it.
void BounceOffBat(GameMainLocals& locals);

void DrawBat(GameMainLocals& locals);

}  // namespace zephyrine
