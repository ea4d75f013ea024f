// Keyboard and mouse state of the runtime: polled once per frame by the game.
#pragma once

#include <cstdint>

#include "lang/number.h"
#include "platform/window.h"

constexpr int kMaxJoysticks = 10;

// The sample ReadMouse hands back.
struct MouseSample {
    int16_t left, right, middle;  // non-zero means pressed
    int16_t deltaX, deltaY, wheel;
};

struct InputState {
    int32_t mouseX = 100, mouseY = 100;
    // Device fields, the joystick table and the key map are completed by the input layer.
    uint8_t keyStates[256] = {};  // bit 7 set: down
    platform::WindowHandle window = 0;
    uint8_t pointerShown = 0;
    int32_t mouseCooperativeLevel = 0;
    int32_t joystickCount = 0;
    uint8_t mouseSampleDue = 1;
    int16_t lastDeltaX = 0, lastDeltaY = 0, lastWheel = 0;
    uint16_t keyMap[256] = {};
};

// The input object of the running program; null before start-up and after shutdown.
extern InputState* input;

void ClearInput(InputState& state);
void InitInput(InputState& state, platform::WindowHandle window, void* instance, bool pointerHidden);
void ReadKeyboard(InputState& state);
int ReadMouse(InputState& state, MouseSample& sample);
int AnyMouseButtonDown(InputState& state);
int ReadTypedChar(InputState& state);
int AnyCharTyped(InputState& state);
void ReleaseInput(InputState& state);
// The key-down test of IsKeyDown on the state already read (no new keyboard read).
bool KeyIsDown(const InputState& state, int code);

// Commands.
RtNumber IsKeyDown(RtNumber code);
RtNumber GetMouseAxis(RtNumber axis);
void GetMouseState(RtNumber& x, RtNumber& y, RtNumber& left, RtNumber& right);
void SetMousePosition(RtNumber x, RtNumber y);
