/*
 * Sets up and tears down the input devices behind the global input state. InitInput creates the
 * device system through the chosen or default input host, then creates a keyboard, and creates a
 * mouse only when the pointer is hidden. It then builds the key map, setting each code to itself
 * when a keyboard device exists and to the fallback table otherwise, and finally enumerates
 * joysticks. SetPointerShown switches the mouse's cooperative level. ReleaseInput shows the
 * pointer again and frees every device before the device system.
 */
#include "input/input_state.h"

#include <array>
#include <initializer_list>

#include "base/error_log.h"
#include "input/joystick.h"

InputState* input = nullptr;

namespace {

// When this is null, the system's input host is used.
platform::InputHost* chosenHost = nullptr;

// Marks codes that the fallback table leaves unmapped.
constexpr uint16_t kNoVirtualKey = 255;

struct KeyRun {
    int firstCode;
    std::initializer_list<uint16_t> virtualKeys;  // for firstCode, firstCode + 1, ...
};

// Used when there is no keyboard device. The letter rows follow a QWERTZ layout: code 21 tests Z and code 44
// tests Y.
constexpr std::array<uint16_t, 256> BuildFallbackKeyMap() {
    const KeyRun runs[] = {
        {0, {13, 27, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 219, 221, 8, 9}},
        {16, {81, 87, 69, 82, 84, 90, 85, 73, 79, 80, 186, 187, 13, 17}},
        {30, {65, 83, 68, 70, 71, 72, 74, 75, 76, 192, 222, 220, 16, 191}},
        {44, {89, 88, 67, 86, 66, 78, 77, 188, 190, 189, 16, 106, 18, 32, 0}},
        {59, {112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 144, 145}},
        {71, {103, 104, 105, 109, 100, 101, 102, 107, 97, 98, 99, 96, 110}},
        {86, {226, 122, 123}},
        {156, {28, 17}},
        {181, {111}},
        {184, {18}},
        {199, {36, 38, 33}},
        {203, {37}},
        {205, {39}},
        {207, {35, 40, 34, 45, 46}},
        {219, {91, 92, 93}},
    };
    std::array<uint16_t, 256> map{};
    // Every code starts as unmapped; the runs then overwrite consecutive codes starting at each
    // first code.
    for (uint16_t& key : map) key = kNoVirtualKey;
    for (const KeyRun& run : runs) {
        int code = run.firstCode;
        for (uint16_t key : run.virtualKeys) map[code++] = key;
    }
    return map;
}

constexpr std::array<uint16_t, 256> kFallbackKeyMap = BuildFallbackKeyMap();

template <typename Device>
void ReleaseDevice(Device*& device) {
    if (!device) return;
    device->Unacquire();
    delete device;
    device = nullptr;
}

}  // namespace

void UseInputHost(platform::InputHost* host) { chosenHost = host; }

platform::InputHost& CurrentInputHost() { return chosenHost ? *chosenHost : platform::SystemInputHost(); }

// Only the low byte of the code is used, so 257 looks up code 1 and −1 looks up code 255.
uint16_t FallbackVirtualKey(int code) { return kFallbackKeyMap[static_cast<size_t>(code & 0xFF)]; }

void ClearInput(InputState& state) { state = InputState(); }

void InitInput(InputState& state, platform::WindowHandle window, void* instance, bool pointerHidden) {
    platform::InputHost& host = CurrentInputHost();
    state.directInput = host.CreateDeviceSystem().release();
    // Without a device system, no keyboard or mouse device is made, and keys fall back to the
    // table.
    if (!state.directInput) AppendErrorLogLine("No DX_Input");

    state.window = window;
    const platform::CursorPoint client = host.ScreenToClient(window, host.GetCursorPos());
    state.mouseX = client.x;
    state.mouseY = client.y;

    if (state.directInput) {
        state.keyboardDevice = state.directInput->CreateKeyboard().release();
        // A failed acquire is only logged; the device is kept.
        if (state.keyboardDevice &&
            state.keyboardDevice->SetCooperativeLevel(window, platform::kCooperativeForeground) &&
            !state.keyboardDevice->Acquire()) {
            AppendErrorLogLine("No DX_KB");
        }
    }
    for (int code = 0; code < 256; ++code) {
        state.keyMap[code] = state.keyboardDevice ? static_cast<uint16_t>(code) : FallbackVirtualKey(code);
    }

    // Setting this to 0 makes a later call to SetPointerShown(true) go through instead of
    // returning early.
    state.pointerShown = 0;
    if (pointerHidden && state.directInput) {
        state.mouseDevice = state.directInput->CreateMouse().release();
        if (state.mouseDevice) {
            state.mouseCooperativeLevel = kMouseLevelHidden;
            if (state.mouseDevice->SetCooperativeLevel(window, state.mouseCooperativeLevel) &&
                !state.mouseDevice->Acquire()) {
                AppendErrorLogLine("No DX_Mouse");
            }
        }
    }
    // When there is no mouse device, this only records that the pointer is shown.
    if (!pointerHidden) SetPointerShown(state, true);

    EnumerateJoysticks(state);
}

void SetPointerShown(InputState& state, bool shown) {
    // Asking for the state already in force does nothing, so repeated calls do not re-acquire the
    // device.
    if (state.pointerShown == (shown ? 1 : 0)) return;
    state.pointerShown = shown ? 1 : 0;
    if (!state.mouseDevice) return;

    // The device is unacquired before its cooperative level changes, then acquired again at the
    // new level.
    state.mouseDevice->Unacquire();
    state.mouseCooperativeLevel = shown ? kMouseLevelShown : kMouseLevelHidden;
    state.mouseDevice->SetCooperativeLevel(state.window, state.mouseCooperativeLevel);
    state.mouseDevice->Acquire();
    if (shown) {
        // The pointer reappears where the game's own position is.
        platform::InputHost& host = CurrentInputHost();
        // The game's own position is in client coordinates, so it is converted to screen
        // coordinates first.
        host.SetCursorPos(host.ClientToScreen(state.window, {state.mouseX, state.mouseY}));
        host.SetArrowCursor();
    }
}

void ReleaseInput(InputState& state) {
    // The pointer is shown before the mouse device is released, while the device still exists to
    // change.
    SetPointerShown(state, true);
    ReleaseDevice(state.mouseDevice);
    ReleaseDevice(state.keyboardDevice);
    for (platform::JoystickDevice*& joystick : state.joysticks) ReleaseDevice(joystick);
    // The device system is deleted last, after every device made from it is gone.
    delete state.directInput;
    state.directInput = nullptr;
}
