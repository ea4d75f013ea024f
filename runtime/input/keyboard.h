// The keyboard: snapshots, the key-down tests and typed characters.
#pragma once

#include "input/input_state.h"

// Refreshes keyStates from the keyboard device (or the desktop's key state without one).
void ReadKeyboard(InputState& state);
// The key-down test of IsKeyDown on the state already read (no new keyboard read). Codes use their low 8
// bits. A key pressed since its last test counts once even when it is up again, so the test uses that up.
bool KeyIsDown(InputState& state, int code);
// Down now or pressed since its last test, on the state already read; unlike KeyIsDown it leaves the press
// for the next test, so a reader that only looks does not take a tap from one that acts on it.
bool KeyDownOrPending(const InputState& state, int code);
// The frame's own test (Escape, Alt+F4) on the state already read: down when the key was down at any time
// since the frame's test last ran, however short the press. It leaves the presses pending for KeyIsDown.
bool KeyDownInFrame(const InputState& state, int code);
// Ends the frame's view of the keys; the next frame's test sees the keys held now and later presses.
void EndKeyFrame(InputState& state);
// A character typed since the last scan (held keys type once, a key tapped again types again), or 0.
int ReadTypedChar(InputState& state);
// The same scan, answering 1 or 0.
int AnyCharTyped(InputState& state);
