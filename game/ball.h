// The ball: resting on the bat, moving in two half-steps that break every brick they touch, the walls,
// and the lost ball.
#pragma once

#include "globals.h"

namespace zephyrine {

// The speed pair from `angle` and `ball_speed`, upwards for angles between 0 and 180: two statements,
// on `line` and the line after it.
void AimBall(GameMainLocals& locals, int32_t line);

// Rests the ball on the bat until `ball_delay`; after that moves it, breaks bricks and draws it.
void MoveBall(GameMainLocals& locals);

// Each wall reverses the ball while it is beyond the wall's line, whatever its direction.
void BounceOffWalls(GameMainLocals& locals);

// A ball below the screen goes back on the bat at the starting speed, keeping its direction; the game
// stands still for a second.
void CatchLostBall(GameMainLocals& locals);

}  // namespace zephyrine
