// Joysticks and game pads of the SDL device layer: enumeration, plugging in, state, force feedback.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "platform/input_devices.h"

namespace platform {

// The joysticks of this machine while the device layer is up: SDL's joystick subsystem (and its haptic
// one, for force feedback, where the platform has it) runs for the object's lifetime. Devices it created
// keep it running until they are gone too.
class SystemJoysticks {
  public:
    SystemJoysticks();
    ~SystemJoysticks();
    SystemJoysticks(const SystemJoysticks&) = delete;
    SystemJoysticks& operator=(const SystemJoysticks&) = delete;

    std::unique_ptr<JoystickDevice> CreateNext();
    bool Arrived();

  private:
    bool started_ = false;
    // SDL never reuses an instance id, so a pad plugged in again has a new one and is offered again.
    std::unordered_set<int32_t> offered_;
};

}  // namespace platform
