// The mouse, sampled once a frame.
#pragma once

#include "input/input_state.h"

// Fills the sample: the frame's motion (the same for every read within a frame) and the buttons. 0 when
// the device had to be acquired again, with an all-zero sample.
int ReadMouse(InputState& state, MouseSample& sample);
int AnyMouseButtonDown(InputState& state);
