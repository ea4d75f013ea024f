// The commands that wait for the player: any input, a typed key, a mouse button.
#pragma once

#include "input/input_state.h"

// Waits briefly for any input: at most 15 passes of 5 ms, each pumping the window's messages and looking
// at the keyboard, the mouse and the joysticks. Escape ends the program here when it is set to.
void WaitForAnyInput();
// Returns once a key that types a character has been typed.
void WaitForKey();
// Returns after a fresh press of a mouse button (a button held at the start is let go first).
void WaitForMouseButton();

// One pass's look at the input just read: true when a key is down, the mouse moved or a button changed
// since the last look, or a joystick is pushed or pressed.
bool InputArrived(InputState& state);
