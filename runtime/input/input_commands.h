// The keyboard and mouse commands of game code.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

RtNumber IsKeyDown(RtNumber code);
RtString GetTypedCharacter();
RtNumber GetMouseAxis(RtNumber axis);
void GetMouseState(RtNumber& x, RtNumber& y, RtNumber& left, RtNumber& right);
void SetMousePosition(RtNumber x, RtNumber y);
