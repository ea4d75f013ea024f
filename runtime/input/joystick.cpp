/*
 * Keeps the input state's table of joysticks, reads them and drives their force feedback.
 * EnumerateJoysticks fills the table once, and every read, name or count first calls
 * AdoptArrivedJoysticks so that pads plugged in later join it. StoreJoystick is the only place an
 * entry is written: it sets the device up, copies its name and owns the device from then on,
 * deleting any device the entry held. A pad whose identity matches an unplugged entry goes back
 * into that entry rather than a new one.
 */
#include "input/joystick.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

void StoreName(InputState& state, int index, const std::string& name) {
    char* stored = state.joystickNames[index];
    // The name buffer keeps one byte for the terminator, so at most 521 bytes are copied.
    size_t length = std::min(name.size(), static_cast<size_t>(kJoystickNameSize - 1));
    // A cut name ends on a whole UTF-8 character.
    if (length < name.size()) {
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(stored, name.data(), length);
    stored[length] = '\0';
}

void StoreJoystick(InputState& state, int index, std::unique_ptr<platform::JoystickDevice> device) {
    device->SetCooperativeLevel(state.window,
                                platform::kCooperativeExclusive | platform::kCooperativeForeground);
    device->Acquire();
    StoreName(state, index, device->Name());
    // The new device is set up and named before the entry's old device is unacquired and deleted;
    // ownership of the new one then passes to the table.
    if (platform::JoystickDevice* old = state.joysticks[index]) {
        old->Unacquire();
        delete old;
    }
    state.joysticks[index] = device.release();
}

// The entry of an unplugged pad that is the same as `device`, or -1.
int EntryOfReturningPad(const InputState& state, platform::JoystickDevice& device) {
    const std::string identity = device.Identity();
    // A pad with no identity never matches, so it always takes a new entry.
    if (identity.empty()) return -1;
    for (int index = 0; index < state.joystickCount; ++index) {
        platform::JoystickDevice* stored = state.joysticks[index];
        if (stored && !stored->Attached() && stored->Identity() == identity) return index;
    }
    return -1;
}

platform::JoystickDevice* JoystickAt(InputState& state, int index) {
    if (index < 0 || index >= std::min(state.joystickCount, kMaxJoysticks)) return nullptr;
    return state.joysticks[index];
}

}  // namespace

double ScaledJoystickAxis(int32_t axis) { return std::clamp(axis / 32767.0, -1.0, 1.0); }

JoystickState IdleJoystickState() {
    JoystickState state;
    std::fill(std::begin(state.pointOfView), std::end(state.pointOfView), platform::kHatCentred);
    return state;
}

void EnumerateJoysticks(InputState& state) {
    if (!state.directInput) return;
    // The arrivals so far are the pads found here.
    state.directInput->JoysticksArrived();
    while (state.joystickCount < kMaxJoysticks) {
        std::unique_ptr<platform::JoystickDevice> device = state.directInput->CreateNextJoystick();
        if (!device) break;
        StoreJoystick(state, state.joystickCount++, std::move(device));
    }
}

void AdoptArrivedJoysticks(InputState& state) {
    if (!state.directInput || !state.directInput->JoysticksArrived()) return;
    while (std::unique_ptr<platform::JoystickDevice> device = state.directInput->CreateNextJoystick()) {
        const int returning = EntryOfReturningPad(state, *device);
        if (returning >= 0) {
            StoreJoystick(state, returning, std::move(device));
        } else if (state.joystickCount < kMaxJoysticks) {
            StoreJoystick(state, state.joystickCount++, std::move(device));
        }
        // A pad without a free entry is let go.
    }
}

int ReadJoystick(InputState& state, int index, JoystickState& out) {
    AdoptArrivedJoysticks(state);
    // out is idle before any early return, so an index outside the table, a missing device or a
    // failed read all leave an idle record.
    out = IdleJoystickState();
    platform::JoystickDevice* device = JoystickAt(state, index);
    if (!device) return 0;
    JoystickState read;
    if (!device->GetDeviceState(read)) return 0;
    out = read;
    return 1;
}

void StartJoystickForce(InputState& state, int index, int durationMs, double x, double y) {
    AdoptArrivedJoysticks(state);
    platform::JoystickDevice* device = JoystickAt(state, index);
    if (!device) return;
    device->Acquire();
    if (!device->HasForceFeedback()) return;
    // Forces already playing are stopped even when the duration then starts nothing.
    device->ResetForces();
    if (durationMs <= 0) return;
    // NaN counts as 0.
    x = std::isnan(x) ? 0 : std::clamp(x, -1.0, 1.0);
    y = std::isnan(y) ? 0 : std::clamp(y, -1.0, 1.0);
    const auto direction = [](double v) { return static_cast<int32_t>(v * platform::kForceDirectionMax); };
    // Strength grows with the square of the offset: x 1, y 1 gives the full maximum; x 0.5, y 0
    // gives 0.25 × 0.5 = 0.125 of it.
    const auto magnitude = static_cast<int32_t>((x * x + y * y) * platform::kForceMagnitudeMax * 0.5);
    device->StartConstantForce(durationMs, direction(x), direction(y), magnitude);
}
