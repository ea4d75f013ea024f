// The joystick commands of game code. Joystick numbers are truncated toward zero; numbers outside the
// table read as a joystick at rest.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// Axes scaled to -1..1.
RtNumber GetJoystickX(RtNumber joystick);
RtNumber GetJoystickY(RtNumber joystick);
RtNumber GetJoystickZ(RtNumber joystick);
RtNumber GetJoystickRX(RtNumber joystick);
RtNumber GetJoystickRY(RtNumber joystick);
RtNumber GetJoystickRZ(RtNumber joystick);
// The first hat: -1, 0 or 1 per direction (right and down positive).
RtNumber GetJoystickHatX(RtNumber joystick);
RtNumber GetJoystickHatY(RtNumber joystick);
// Joystick 0: x and y as -1, 0 or 1 (pushed past 30000) and the bytes of buttons 0 and 1.
void GetJoystickState(RtNumber& x, RtNumber& y, RtNumber& button0, RtNumber& button1);
RtString GetJoystickName(RtNumber joystick);
RtNumber GetJoystickCount();
void PlayJoystickForce(RtNumber joystick, RtNumber durationMs, RtNumber x, RtNumber y);
