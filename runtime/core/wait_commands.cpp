#include "core/wait_commands.h"

#include <algorithm>
#include <cmath>

#include "base/end_program.h"
#include "core/window_commands.h"
#include "gfx2d/renderer.h"
#include "input/input_commands.h"
#include "input/joystick.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/clock.h"

namespace {

constexpr int kWaitPasses = 15;
constexpr int kPassMs = 5;
constexpr double kAxisPushed = 0.1;

// The mouse as the last look found it: x, y, left, right.
RtNumber lastMouseSample[4] = {};
// Set when a look found the left or right button down. The look may use up a click that is already over
// (the mouse reports one once), so the wait for a button must hear of it from here.
bool lookSawButton = false;

bool MouseChanged() {
    RtNumber now[4];
    GetMouseState(now[0], now[1], now[2], now[3]);
    if (now[2] != 0 || now[3] != 0) lookSawButton = true;
    if (std::equal(std::begin(now), std::end(now), std::begin(lastMouseSample))) return false;
    std::copy(std::begin(now), std::end(now), std::begin(lastMouseSample));
    return true;
}

bool AxisPushed(int32_t axis) { return std::fabs(ScaledJoystickAxis(axis)) > kAxisPushed; }

bool JoystickUsed(const JoystickState& joystick) {
    if (std::any_of(std::begin(joystick.buttons), std::end(joystick.buttons), [](uint8_t b) { return b; }))
        return true;
    if (AxisPushed(joystick.lX) || AxisPushed(joystick.lY) || AxisPushed(joystick.lZ)) return true;
    // Only the four straight directions of the first hat count.
    const uint32_t hat = joystick.pointOfView[0];
    return hat == 0 || hat == 9000 || hat == 18000 || hat == 27000;
}

}  // namespace

bool InputArrived(InputState& state) {
    ReadKeyboard(state);
    state.mouseSampleDue = 1;
    // A tap since the last frame counts, even when a typed-text scan has looked at the key since.
    if (escapeEndsProgram &&
        (KeyDownInFrame(state, kKeyEscapeAlternative) || KeyDownInFrame(state, kKeyEscape))) {
        EndProgram();
    }
    for (int code = 0; code < 255; ++code) {
        if (KeyDownOrPending(state, code)) return true;
    }
    if (MouseChanged()) return true;
    for (int index = std::min(state.joystickCount, kMaxJoysticks) - 1; index >= 0; --index) {
        JoystickState joystick;
        if (ReadJoystick(state, index, joystick) && JoystickUsed(joystick)) return true;
    }
    return false;
}

void WaitForAnyInput() {
    for (int pass = 0; pass < kWaitPasses; ++pass) {
        if (renderer2d) renderer2d->PumpMessages();
        if (input && InputArrived(*input)) return;
        platform::SleepMs(kPassMs);
    }
}

void WaitForKey() {
    // Without input nothing can ever be typed.
    if (!input) return;
    while (!AnyCharTyped(*input)) WaitForAnyInput();
    while (AnyCharTyped(*input)) {
    }
}

void WaitForMouseButton() {
    if (!input) return;
    // The messages are pumped while the held button is waited out too, or its release would never be seen.
    // A click from before the wait reads as down at one read; this one uses it up, so it is no fresh press
    // and the wait below sees only a button still held.
    AnyMouseButtonDown(*input);
    while (AnyMouseButtonDown(*input)) WaitForAnyInput();
    lookSawButton = false;
    while (!AnyMouseButtonDown(*input) && !lookSawButton) WaitForAnyInput();
}
