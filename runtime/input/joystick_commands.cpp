/*
 * Turns the game's joystick commands into reads of the input state: each command truncates its
 * joystick number, reads a fresh record through Read and takes one field from it.
 */
#include "input/joystick_commands.h"

#include <algorithm>

#include "input/input_state.h"
#include "input/joystick.h"

namespace {

// GetJoystickState divides an axis by this and truncates: 32767 gives 1.09, so 1; 29999 gives 0;
// -32768 gives -1.
constexpr RtNumber kStateAxisStep = 30000;

constexpr uint32_t kHatNorth = 0, kHatEast = 9000, kHatSouth = 18000, kHatWest = 27000;

JoystickState Read(RtNumber joystick) {
    JoystickState state = IdleJoystickState();
    // The record starts idle and ReadJoystick leaves it idle on failure, so its result can be
    // ignored; with no input object it stays idle.
    if (input) ReadJoystick(*input, TruncateToInt(joystick), state);
    return state;
}

}  // namespace

RtNumber GetJoystickX(RtNumber joystick) { return ScaledJoystickAxis(Read(joystick).lX); }
RtNumber GetJoystickY(RtNumber joystick) { return ScaledJoystickAxis(Read(joystick).lY); }
RtNumber GetJoystickZ(RtNumber joystick) { return ScaledJoystickAxis(Read(joystick).lZ); }
RtNumber GetJoystickRX(RtNumber joystick) { return ScaledJoystickAxis(Read(joystick).lRx); }
RtNumber GetJoystickRY(RtNumber joystick) { return ScaledJoystickAxis(Read(joystick).lRy); }
RtNumber GetJoystickRZ(RtNumber joystick) { return ScaledJoystickAxis(Read(joystick).lRz); }

RtNumber GetJoystickHatX(RtNumber joystick) {
    const uint32_t hat = Read(joystick).pointOfView[0];
    // Any value other than the four named ones, kHatCentred included, gives 0.
    return hat == kHatEast ? 1 : hat == kHatWest ? -1 : 0;
}

RtNumber GetJoystickHatY(RtNumber joystick) {
    const uint32_t hat = Read(joystick).pointOfView[0];
    return hat == kHatNorth ? -1 : hat == kHatSouth ? 1 : 0;
}

void GetJoystickState(RtNumber& x, RtNumber& y, RtNumber& button0, RtNumber& button1) {
    const JoystickState state = Read(0);
    x = TruncateToInt(state.lX / kStateAxisStep);
    y = TruncateToInt(state.lY / kStateAxisStep);
    button0 = state.buttons[0];
    button1 = state.buttons[1];
}

RtString GetJoystickName(RtNumber joystick) {
    RtString name;
    if (!input) return name;
    // Arrivals are adopted first so that a pad just plugged in already has a name; an index
    // outside the table gives an empty string.
    AdoptArrivedJoysticks(*input);
    const int index = TruncateToInt(joystick);
    if (index >= 0 && index < std::min(input->joystickCount, kMaxJoysticks))
        name = input->joystickNames[index];
    return name;
}

RtNumber GetJoystickCount() {
    if (!input) return 0;
    // Unplugged pads keep their entries, so they stay in this count.
    AdoptArrivedJoysticks(*input);
    return input->joystickCount;
}

void PlayJoystickForce(RtNumber joystick, RtNumber durationMs, RtNumber x, RtNumber y) {
    if (input) StartJoystickForce(*input, TruncateToInt(joystick), TruncateToInt(durationMs), x, y);
}
