// The renderer's game-facing commands.
#pragma once

#include "base/number.h"

void SetFrameRate(RtNumber fps);
RtNumber IsFullScreen();
void GetScreenSize(RtNumber& width, RtNumber& height);
void ClearScreen();
