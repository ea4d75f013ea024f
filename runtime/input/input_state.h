// Keyboard and mouse state of the runtime: polled once per frame by the game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/input_devices.h"
#include "platform/window.h"

constexpr int kMaxJoysticks = 10;
constexpr int kJoystickNameSize = 522;

// Mouse cooperative levels: hidden pointer (exclusive) and shown pointer (non-exclusive), both foreground.
constexpr int32_t kMouseLevelHidden = platform::kCooperativeExclusive | platform::kCooperativeForeground;
constexpr int32_t kMouseLevelShown = platform::kCooperativeNonExclusive | platform::kCooperativeForeground;

// The sample ReadMouse hands back.
struct MouseSample {
    int16_t left, right, middle;  // non-zero means pressed
    int16_t deltaX, deltaY, wheel;
};
static_assert(sizeof(MouseSample) == 12);

// Devices are owned by the state and released by ReleaseInput.
struct InputState {
    int32_t mouseX = 100, mouseY = 100;
    platform::InputDeviceSystem* directInput = nullptr;
    platform::KeyboardDevice* keyboardDevice = nullptr;
    platform::MouseDevice* mouseDevice = nullptr;  // only created when the pointer starts hidden
    platform::JoystickDevice* joysticks[kMaxJoysticks] = {};
    char joystickNames[kMaxJoysticks][kJoystickNameSize] = {};
    uint8_t keyStates[256] = {};  // bit 7 set: down; lower bits: presses not yet tested (keyboard.cpp)
    platform::WindowHandle window = 0;
    uint8_t pointerShown = 0;  // 1: pointer visible, absolute mouse; 0: hidden, relative mouse
    int32_t mouseCooperativeLevel = 0;
    int32_t joystickCount = 0;
    uint8_t mouseSampleDue = 1;  // 1 until the first mouse read after the frame was presented
    int16_t lastDeltaX = 0, lastDeltaY = 0, lastWheel = 0;
    uint16_t keyMap[256] = {};  // key code to the virtual key the fallback tests
};
static_assert(offsetof(InputState, directInput) == 8 && offsetof(InputState, joysticks) == 32);
static_assert(offsetof(InputState, keyStates) == 32 + 8 * kMaxJoysticks + kMaxJoysticks * kJoystickNameSize);
static_assert(offsetof(InputState, keyMap) == offsetof(InputState, lastWheel) + 2);

// The input object of the running program; null before start-up and after shutdown.
extern InputState* input;

// The desktop and devices input runs on: the system's unless a test put its own in place (null restores
// the system's). Set it before InitInput; the devices InitInput creates come from it.
void UseInputHost(platform::InputHost* host);
platform::InputHost& CurrentInputHost();

void ClearInput(InputState& state);
void InitInput(InputState& state, platform::WindowHandle window, void* instance, bool pointerHidden);
void ReleaseInput(InputState& state);
// Shows (absolute mouse) or hides (relative mouse) the system pointer; nothing happens when it already is.
void SetPointerShown(InputState& state, bool shown);
// The fallback key map: device key code to virtual key, 255 for codes without one.
uint16_t FallbackVirtualKey(int code);
