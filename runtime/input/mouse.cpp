/*
 * Samples the mouse for the game, from the mouse device when the input state has one and otherwise
 * from the desktop's pointer and button state. The motion is taken only by the first read after
 * mouseSampleDue is set; KeepSample stores it, and every later read gets the stored motion until
 * the flag is set again, while the buttons are read afresh each time. With the pointer shown the
 * motion is the pointer's move in window coordinates; with it hidden, relative motion is added to
 * a stored position.
 */
#include "input/mouse.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "input/input_state.h"

namespace {

// The fallback's hidden pointer is held at this screen point and its distance from it is the motion.
constexpr platform::CursorPoint kRecentrePoint{200, 200};

int16_t Sign(int32_t value) { return static_cast<int16_t>((value > 0) - (value < 0)); }

// The position follows the relative motion without bounds; it saturates rather than overflow.
int32_t Advance(int32_t position, int16_t delta) {
    // Summed in 64 bits, then clamped: a position of INT32_MAX moved by 5 stays INT32_MAX.
    const int64_t moved = static_cast<int64_t>(position) + delta;
    return static_cast<int32_t>(
        std::clamp<int64_t>(moved, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void MoveBy(InputState& state, MouseSample& sample, int32_t deltaX, int32_t deltaY) {
    sample.deltaX = static_cast<int16_t>(deltaX);
    sample.deltaY = static_cast<int16_t>(deltaY);
    state.mouseX = Advance(state.mouseX, sample.deltaX);
    state.mouseY = Advance(state.mouseY, sample.deltaY);
}

// With the pointer shown the motion is the pointer's move from the stored position.
void FollowPointer(InputState& state, MouseSample& sample, platform::InputHost& host) {
    const platform::CursorPoint client = host.ScreenToClient(state.window, host.GetCursorPos());
    // The stored position becomes the pointer's, so with the pointer at 130 and 100 stored the
    // delta is 30 and 130 is kept.
    sample.deltaX = static_cast<int16_t>(static_cast<int64_t>(client.x) - state.mouseX);
    sample.deltaY = static_cast<int16_t>(static_cast<int64_t>(client.y) - state.mouseY);
    state.mouseX = client.x;
    state.mouseY = client.y;
}

void KeepSample(InputState& state, const MouseSample& sample) {
    state.lastDeltaX = sample.deltaX;
    state.lastDeltaY = sample.deltaY;
    state.lastWheel = sample.wheel;
}

int ReadMouseDevice(InputState& state, MouseSample& sample, platform::InputHost& host) {
    platform::MouseDevice& device = *state.mouseDevice;
    if (!device.Acquire()) {
        device.SetCooperativeLevel(state.window, state.mouseCooperativeLevel);
        device.Acquire();
        // The frame's motion is not taken here, so mouseSampleDue stays set and the next
        // successful read takes it.
        sample = {};
        return 0;
    }
    platform::MouseDeviceState raw;
    if (!device.GetDeviceState(raw)) {
        sample = {};
        return 0;
    }
    if (state.mouseSampleDue) {
        state.mouseSampleDue = 0;
        if (state.pointerShown == 1) {
            FollowPointer(state, sample, host);
        } else {
            MoveBy(state, sample, raw.lX, raw.lY);
        }
        // The wheel is reduced to its direction: -1, 0 or 1.
        sample.wheel = Sign(raw.lZ);
        KeepSample(state, sample);
    }
    sample.left = raw.buttons[0];
    sample.right = raw.buttons[1];
    sample.middle = raw.buttons[2];
    return 1;
}

int ReadMouseFallback(InputState& state, MouseSample& sample, platform::InputHost& host) {
    if (state.mouseSampleDue) {
        state.mouseSampleDue = 0;
        if (state.pointerShown == 1) {
            FollowPointer(state, sample, host);
        } else {
            const platform::CursorPoint cursor = host.GetCursorPos();
            host.SetCursorPos(kRecentrePoint);
            // A cursor found at (215, 190) moves the position by (15, -10) and is put back at
            // (200, 200) for the next frame.
            MoveBy(state, sample, cursor.x - kRecentrePoint.x, cursor.y - kRecentrePoint.y);
        }
        sample.wheel = 0;
        KeepSample(state, sample);
    }
    sample.left = host.GetAsyncKeyState(platform::kVirtualKeyLeftButton);
    sample.right = host.GetAsyncKeyState(platform::kVirtualKeyRightButton);
    sample.middle = host.GetAsyncKeyState(platform::kVirtualKeyMiddleButton);
    return 1;
}

}  // namespace

int ReadMouse(InputState& state, MouseSample& sample) {
    // Every read within one frame sees the motion of the frame's first read.
    if (!state.mouseSampleDue) {
        sample.deltaX = state.lastDeltaX;
        sample.deltaY = state.lastDeltaY;
        sample.wheel = state.lastWheel;
    }
    platform::InputHost& host = CurrentInputHost();
    return state.mouseDevice ? ReadMouseDevice(state, sample, host) : ReadMouseFallback(state, sample, host);
}

int AnyMouseButtonDown(InputState& state) {
    // A failed device read zeroes the sample, so it answers 0.
    MouseSample sample{};
    ReadMouse(state, sample);
    return (sample.left || sample.right || sample.middle) ? 1 : 0;
}
