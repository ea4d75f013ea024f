// Keyboard and mouse as the input layer sees them: a device layer (keyboard and mouse devices with
// cooperative levels, acquisition and state snapshots) that may be missing, and the desktop's own services
// (cursor, virtual-key state, key translation) that are always there and serve as the fallbacks.
// Everything here is an interface, so the input logic can run on a fake without any display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window.h"

namespace platform {

// Cooperative level bits of a device.
constexpr int32_t kCooperativeExclusive = 1;
constexpr int32_t kCooperativeNonExclusive = 2;
constexpr int32_t kCooperativeForeground = 4;

struct CursorPoint {
    int32_t x = 0, y = 0;
    bool operator==(const CursorPoint&) const = default;
};

class InputDevice {
  public:
    InputDevice() = default;
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // Binds the device to a window; false when the window is unknown.
    virtual bool SetCooperativeLevel(WindowHandle window, int32_t level) = 0;
    // The device delivers state only while acquired.
    virtual bool Acquire() = 0;
    virtual void Unacquire() = 0;
};

// Bits of a key in a keyboard snapshot.
constexpr uint8_t kKeyHeld = 0x80;
constexpr uint8_t kKeyPressedSinceSnapshot = 0x01;

class KeyboardDevice : public InputDevice {
  public:
    // Key codes 0..255 in the device's code set: bit 7 set while the key is down, bit 0 set when it went down
    // since the previous snapshot (so a tap between two snapshots is not lost). False when not acquired.
    virtual bool GetDeviceState(uint8_t (&keys)[256]) = 0;
    // When the key last went down, counted in presses of any key since the device was made (a later press
    // has a larger number); 0 for a key not seen going down. Keys pressed between two snapshots keep their
    // order by it.
    virtual uint64_t PressOrder(int code) = 0;
};

// Relative motion since the previous read, the wheel in 120ths of a notch (positive away from the user),
// and four buttons (bit 7 set: pressed). A button pressed since the previous read reads pressed even when
// it is up again, so a click between two reads is not lost; the next read forgets it.
struct MouseDeviceState {
    int32_t lX = 0, lY = 0, lZ = 0;
    uint8_t buttons[4] = {};
};
static_assert(sizeof(MouseDeviceState) == 16);

class MouseDevice : public InputDevice {
  public:
    // Exclusive level: the system pointer is hidden and captured while acquired.
    virtual bool GetDeviceState(MouseDeviceState& state) = 0;
};

// A joystick's state record, whatever the device: six axes (-32768..32767), two sliders, four
// point-of-view hats in hundredths of a degree clockwise from north (kHatCentred when centred or absent)
// and 32 buttons (kJoystickButtonPressed while pressed).
struct JoystickDeviceState {
    int32_t lX = 0, lY = 0, lZ = 0;
    int32_t lRx = 0, lRy = 0, lRz = 0;
    int32_t sliders[2] = {};
    uint32_t pointOfView[4] = {};
    uint8_t buttons[32] = {};
};
static_assert(sizeof(JoystickDeviceState) == 80);

constexpr uint32_t kHatCentred = 0xFFFFFFFF;
constexpr uint8_t kJoystickButtonPressed = 0x80;
// The strongest constant force, and the force feedback's direction range on each axis.
constexpr int32_t kForceMagnitudeMax = 10000;
constexpr int32_t kForceDirectionMax = 32767;

class JoystickDevice : public InputDevice {
  public:
    // Polls the device and fills the record. False once the device has been unplugged.
    virtual bool GetDeviceState(JoystickDeviceState& state) = 0;
    // "device name, product name".
    virtual std::string Name() = 0;
    // Equal for the same pad when it is unplugged and plugged in again; empty when unknown.
    virtual std::string Identity() = 0;
    virtual bool Attached() = 0;

    // Force feedback: a real force effect, or the pad's rumble motors when it only has those.
    virtual bool HasForceFeedback() = 0;
    // Stops every force the device is playing.
    virtual void ResetForces() = 0;
    // Plays a constant force once for durationMs (> 0): direction (x, y) each in
    // -kForceDirectionMax..kForceDirectionMax, pointing where the force comes from, magnitude
    // 0..kForceMagnitudeMax.
    virtual void StartConstantForce(int32_t durationMs, int32_t directionX, int32_t directionY,
                                    int32_t magnitude) = 0;
};

class InputDeviceSystem {
  public:
    InputDeviceSystem() = default;
    virtual ~InputDeviceSystem() = default;
    InputDeviceSystem(const InputDeviceSystem&) = delete;
    InputDeviceSystem& operator=(const InputDeviceSystem&) = delete;

    // Null when the device cannot be created.
    virtual std::unique_ptr<KeyboardDevice> CreateKeyboard() = 0;
    virtual std::unique_ptr<MouseDevice> CreateMouse() = 0;
    // The next attached joystick that this system has not created yet, in the system's order; null when
    // there is none. A device is offered once: one that was dropped is not offered again.
    virtual std::unique_ptr<JoystickDevice> CreateNextJoystick() = 0;
    // True once after joysticks were plugged in (or were found at start-up) since the last call.
    virtual bool JoysticksArrived() = 0;
};

// Virtual-key codes of the mouse buttons, as the desktop reports them in its key state.
constexpr int kVirtualKeyLeftButton = 1;
constexpr int kVirtualKeyRightButton = 2;
constexpr int kVirtualKeyMiddleButton = 4;

class InputHost {
  public:
    InputHost() = default;
    virtual ~InputHost() = default;
    InputHost(const InputHost&) = delete;
    InputHost& operator=(const InputHost&) = delete;

    // Null when there is no device layer; input then runs wholly on the services below.
    virtual std::unique_ptr<InputDeviceSystem> CreateDeviceSystem() = 0;

    // The system cursor in screen coordinates.
    virtual CursorPoint GetCursorPos() = 0;
    virtual void SetCursorPos(CursorPoint screen) = 0;
    // Conversions between screen and a window's client area; the point is unchanged for an unknown window.
    virtual CursorPoint ScreenToClient(WindowHandle window, CursorPoint screen) = 0;
    virtual CursorPoint ClientToScreen(WindowHandle window, CursorPoint client) = 0;
    virtual void SetArrowCursor() = 0;

    // The virtual-key state, bit 7 set for keys down. False when it cannot be read.
    virtual bool GetKeyboardState(uint8_t (&virtualKeys)[256]) = 0;
    // Bit 15 set while the virtual key is down, bit 0 set when it was pressed since the previous query.
    virtual int16_t GetAsyncKeyState(int virtualKey) = 0;
    // Drops queued key events, so nothing else sees them while the keyboard device owns the keyboard. The
    // keyboard read calls it every frame.
    virtual void DiscardKeyMessages() = 0;
    // The character a key code types in the active keyboard layout, with the modifiers of its latest press
    // (unshifted for a key whose press was not seen), as a Latin-1 byte; 0 when it types none.
    virtual int TranslateKeyCode(int code) = 0;
};

// The host of this machine (SDL). The device layer exists only while SDL's video subsystem is initialised.
InputHost& SystemInputHost();

}  // namespace platform
