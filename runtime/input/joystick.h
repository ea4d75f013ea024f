// Joysticks of the input state: the table of up to kMaxJoysticks devices, the shared read, force feedback.
// Entries are never given up: an unplugged pad reads as idle, and the same pad plugged in again takes its
// entry back, so the game's joystick numbers stay put.
#pragma once

#include "input/input_state.h"
#include "platform/input_devices.h"

// The state record every joystick read fills (80 bytes: axes, sliders, hats, buttons).
using JoystickState = platform::JoystickDeviceState;

// An axis of the record as -1..1 (full scale 32767, clamped).
double ScaledJoystickAxis(int32_t axis);

// A record with nothing pressed: axes at rest, hats centred, buttons up.
JoystickState IdleJoystickState();

// Fills the table from the attached joysticks, as many as fit (the last step of InitInput).
void EnumerateJoysticks(InputState& state);
// Takes joysticks plugged in since the last look into the table; every read looks first.
void AdoptArrivedJoysticks(InputState& state);

// Reads joystick `index` into out: 1 with the device's state, 0 with an idle record for an index outside
// the table or an unplugged device.
int ReadJoystick(InputState& state, int index, JoystickState& out);

// Starts a constant force on a joystick that has force feedback, after stopping what it played: x and y
// (each clamped to -1..1) give the direction the force comes from, and its strength is half of x² + y².
// Nothing new starts for a duration of 0 ms or less.
void StartJoystickForce(InputState& state, int index, int durationMs, double x, double y);
