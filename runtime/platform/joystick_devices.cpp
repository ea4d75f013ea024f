#include "platform/joystick_devices.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace platform {

namespace {

constexpr int kRecordAxes = 8;  // X, Y, Z, Rx, Ry, Rz and the two sliders, in SDL's axis order
constexpr int kRecordHats = 4;
constexpr int kRecordButtons = 32;
constexpr int kSdlRumbleMax = 0xFFFF;
constexpr int kSdlForceLevelMax = 0x7FFF;

// Set by the event watch when SDL reports a joystick plugged in; SDL may report it from any thread that
// updates the joysticks.
std::atomic<bool> joystickArrived{false};

int SDLCALL WatchJoystickEvents(void*, SDL_Event* event) {
    if (event->type == SDL_JOYDEVICEADDED) joystickArrived = true;
    return 1;
}

uint32_t HatHundredthsOfDegree(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kHatCentred;
    }
}

class SdlJoystick final : public JoystickDevice {
  public:
    // Takes over the joystick; the subsystems stay up while the device exists.
    explicit SdlJoystick(SDL_Joystick* joystick) : joystick_(joystick) {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        // A real force effect where the device has one; other pads may still rumble.
        if (SDL_JoystickIsHaptic(joystick_) == 1 && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
            haptic_ = SDL_HapticOpenFromJoystick(joystick_);
            if (haptic_ && !(SDL_HapticQuery(haptic_) & SDL_HAPTIC_CONSTANT)) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
            if (!haptic_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }

    ~SdlJoystick() override {
        if (haptic_) {
            SDL_HapticClose(haptic_);
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
        SDL_JoystickClose(joystick_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // A joystick belongs to no window: SDL itself holds back its input while another program has the focus.
    bool SetCooperativeLevel(WindowHandle, int32_t) override { return true; }
    bool Acquire() override { return Attached(); }
    void Unacquire() override {}

    bool GetDeviceState(JoystickDeviceState& state) override {
        SDL_JoystickUpdate();
        if (!Attached()) return false;
        state = JoystickDeviceState();
        int32_t* const axes[kRecordAxes] = {&state.lX,  &state.lY,  &state.lZ,         &state.lRx,
                                            &state.lRy, &state.lRz, &state.sliders[0], &state.sliders[1]};
        const int axisCount = std::min(SDL_JoystickNumAxes(joystick_), kRecordAxes);
        for (int axis = 0; axis < axisCount; ++axis) *axes[axis] = SDL_JoystickGetAxis(joystick_, axis);
        const int hatCount = SDL_JoystickNumHats(joystick_);
        for (int hat = 0; hat < kRecordHats; ++hat) {
            state.pointOfView[hat] =
                hat < hatCount ? HatHundredthsOfDegree(SDL_JoystickGetHat(joystick_, hat)) : kHatCentred;
        }
        const int buttonCount = std::min(SDL_JoystickNumButtons(joystick_), kRecordButtons);
        for (int button = 0; button < buttonCount; ++button) {
            if (SDL_JoystickGetButton(joystick_, button)) state.buttons[button] = kJoystickButtonPressed;
        }
        return true;
    }

    // SDL knows one name for a pad, which is its product's; it serves as both.
    std::string Name() override {
        const char* name = SDL_JoystickName(joystick_);
        const std::string text = name ? name : "";
        return text + ", " + text;
    }

    std::string Identity() override {
        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), guid, sizeof guid);
        const char* serial = SDL_JoystickGetSerial(joystick_);
        return std::string(guid) + "/" + (serial ? serial : "");
    }

    bool Attached() override { return SDL_JoystickGetAttached(joystick_) == SDL_TRUE; }

    bool HasForceFeedback() override { return haptic_ || SDL_JoystickHasRumble(joystick_) == SDL_TRUE; }

    void ResetForces() override {
        if (haptic_) {
            SDL_HapticStopAll(haptic_);
        } else {
            SDL_JoystickRumble(joystick_, 0, 0, 0);
        }
    }

    void StartConstantForce(int32_t durationMs, int32_t directionX, int32_t directionY,
                            int32_t magnitude) override {
        if (durationMs <= 0) return;
        magnitude = std::clamp(magnitude, 0, kForceMagnitudeMax);
        if (haptic_ && PlayHapticEffect(durationMs, directionX, directionY, magnitude)) return;
        // Both motors at the force's strength; the rumble has no direction.
        const auto strength = static_cast<Uint16>(int64_t{magnitude} * kSdlRumbleMax / kForceMagnitudeMax);
        SDL_JoystickRumble(joystick_, strength, strength, static_cast<Uint32>(durationMs));
    }

  private:
    // One effect per device, changed for each new force, instead of a new effect every time.
    bool PlayHapticEffect(int32_t durationMs, int32_t directionX, int32_t directionY, int32_t magnitude) {
        SDL_HapticEffect effect{};
        effect.type = SDL_HAPTIC_CONSTANT;
        effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
        effect.constant.direction.dir[0] = directionX;
        effect.constant.direction.dir[1] = directionY;
        effect.constant.length = static_cast<Uint32>(durationMs);
        effect.constant.level =
            static_cast<Sint16>(int64_t{magnitude} * kSdlForceLevelMax / kForceMagnitudeMax);
        if (effect_ >= 0 && SDL_HapticUpdateEffect(haptic_, effect_, &effect) != 0) {
            SDL_HapticDestroyEffect(haptic_, effect_);
            effect_ = -1;
        }
        if (effect_ < 0) effect_ = SDL_HapticNewEffect(haptic_, &effect);
        return effect_ >= 0 && SDL_HapticRunEffect(haptic_, effect_, 1) == 0;
    }

    SDL_Joystick* joystick_;
    SDL_Haptic* haptic_ = nullptr;
    int effect_ = -1;
};

}  // namespace

SystemJoysticks::SystemJoysticks() {
    started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!started_) return;
    SDL_AddEventWatch(WatchJoystickEvents, nullptr);
    // The pads attached now are looked for at start-up.
    joystickArrived = true;
}

SystemJoysticks::~SystemJoysticks() {
    if (!started_) return;
    SDL_DelEventWatch(WatchJoystickEvents, nullptr);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::unique_ptr<JoystickDevice> SystemJoysticks::CreateNext() {
    if (!started_) return nullptr;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (id < 0 || offered_.contains(id)) continue;
        // One that cannot be opened now (its device file not yet readable) is tried again at the next
        // arrival.
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (!joystick) continue;
        offered_.insert(id);
        return std::make_unique<SdlJoystick>(joystick);
    }
    return nullptr;
}

bool SystemJoysticks::Arrived() {
    if (!started_) return false;
    // Plugging in is noticed while SDL updates its joysticks.
    SDL_JoystickUpdate();
    return joystickArrived.exchange(false);
}

}  // namespace platform
