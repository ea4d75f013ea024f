// An input host without a display: devices and desktop are plain data a test sets and inspects.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "input/input_state.h"
#include "platform/input_devices.h"
#include "platform/input_key_tables.h"

// What one fake device does and what was done to it. The host keeps it, so it outlives the device.
struct FakeDeviceScript {
    bool created = false;
    bool alive = false;
    bool acceptLevel = true;
    bool acquireSucceeds = true;
    bool acquired = false;
    std::vector<int32_t> levels;  // every level set, in order
    int acquireCalls = 0;
};

template <typename Base>
class FakeDevice : public Base {
  public:
    explicit FakeDevice(FakeDeviceScript& script) : script_(script) { script_.alive = true; }
    ~FakeDevice() override { script_.alive = false; }

    bool SetCooperativeLevel(platform::WindowHandle, int32_t level) override {
        script_.levels.push_back(level);
        return script_.acceptLevel;
    }
    bool Acquire() override {
        ++script_.acquireCalls;
        if (script_.acquireSucceeds) script_.acquired = true;
        return script_.acquireSucceeds;
    }
    void Unacquire() override { script_.acquired = false; }

  protected:
    FakeDeviceScript& script_;
};

class FakeInputHost final : public platform::InputHost {
  public:
    // Configuration.
    bool hasDeviceLayer = true;
    bool hasKeyboard = true;
    bool hasMouse = true;
    platform::CursorPoint windowOrigin{1000, 500};  // the client area's top left on the screen

    // Device state the fake devices report.
    uint8_t deviceKeys[256] = {};  // held keys
    bool pressedSinceSnapshot[256] = {};
    uint64_t pressOrder[256] = {};  // by key: the number of its latest press
    uint64_t pressCount = 0;
    platform::MouseDeviceState pendingMouse;  // motion summed since the last read; a read takes it
    bool buttonPressedSinceRead[4] = {};      // clicks since the last read; a read reports and forgets them
    bool mouseStateReadFails = false;
    // Runs at every keyboard device read, before it, so a test can script what happens while a command
    // waits; reads counts them.
    std::function<void(int read)> onKeyboardRead;
    int keyboardReads = 0;

    // Desktop.
    platform::CursorPoint cursor;
    std::vector<platform::CursorPoint> cursorMoves;
    int arrowCursorSets = 0;
    bool virtualKeyDown[256] = {};
    bool virtualKeyPressedSinceQuery[256] = {};
    std::vector<int> asyncQueries;

    FakeDeviceScript keyboard, mouse;

    std::unique_ptr<platform::InputDeviceSystem> CreateDeviceSystem() override {
        if (!hasDeviceLayer) return nullptr;
        return std::make_unique<System>(*this);
    }
    platform::CursorPoint GetCursorPos() override { return cursor; }
    void SetCursorPos(platform::CursorPoint screen) override {
        cursor = screen;
        cursorMoves.push_back(screen);
    }
    platform::CursorPoint ScreenToClient(platform::WindowHandle, platform::CursorPoint p) override {
        return {p.x - windowOrigin.x, p.y - windowOrigin.y};
    }
    platform::CursorPoint ClientToScreen(platform::WindowHandle, platform::CursorPoint p) override {
        return {p.x + windowOrigin.x, p.y + windowOrigin.y};
    }
    void SetArrowCursor() override { ++arrowCursorSets; }
    bool GetKeyboardState(uint8_t (&keys)[256]) override {
        for (int i = 0; i < 256; ++i) keys[i] = virtualKeyDown[i] ? 0x80 : 0;
        return true;
    }
    int16_t GetAsyncKeyState(int key) override {
        asyncQueries.push_back(key);
        if (key < 0 || key > 255) return 0;
        const int16_t state = static_cast<int16_t>((virtualKeyDown[key] ? 0x8000 : 0) |
                                                   (virtualKeyPressedSinceQuery[key] ? 1 : 0));
        virtualKeyPressedSinceQuery[key] = false;
        return state;
    }
    void DiscardKeyMessages() override {}
    // The US layout unless a test gives its own.
    std::function<int(int)> layout = platform::UsLayoutCharacter;
    int TranslateKeyCode(int code) override { return layout(code); }

    // Key events on the device.
    void Press(int code) {
        ++pressCount;
        PressTogether(code);
    }
    void Release(int code) { deviceKeys[code] = 0; }
    // Exactly these keys held from now on, pressed at one moment: their order is not known.
    void SetKeys(std::initializer_list<int> codes) {
        for (int code = 0; code < 256; ++code) Release(code);
        ++pressCount;
        for (int code : codes) PressTogether(code);
    }

  private:
    void PressTogether(int code) {
        if (!deviceKeys[code]) {
            pressedSinceSnapshot[code] = true;
            pressOrder[code] = pressCount;
        }
        deviceKeys[code] = platform::kKeyHeld;
    }

    class Keyboard final : public FakeDevice<platform::KeyboardDevice> {
      public:
        Keyboard(FakeInputHost& host) : FakeDevice(host.keyboard), host_(host) {}
        bool GetDeviceState(uint8_t (&keys)[256]) override {
            ++host_.keyboardReads;
            if (host_.onKeyboardRead) host_.onKeyboardRead(host_.keyboardReads);
            if (!script_.acquired) return false;
            for (int code = 0; code < 256; ++code) {
                keys[code] = host_.deviceKeys[code] |
                             (host_.pressedSinceSnapshot[code] ? platform::kKeyPressedSinceSnapshot : 0);
                host_.pressedSinceSnapshot[code] = false;
            }
            return true;
        }
        uint64_t PressOrder(int code) override { return host_.pressOrder[code & 0xFF]; }

      private:
        FakeInputHost& host_;
    };

    class Mouse final : public FakeDevice<platform::MouseDevice> {
      public:
        Mouse(FakeInputHost& host) : FakeDevice(host.mouse), host_(host) {}
        bool GetDeviceState(platform::MouseDeviceState& state) override {
            if (!script_.acquired || host_.mouseStateReadFails) return false;
            state = host_.pendingMouse;
            host_.pendingMouse.lX = host_.pendingMouse.lY = host_.pendingMouse.lZ = 0;
            for (int i = 0; i < 4; ++i) {
                if (host_.buttonPressedSinceRead[i]) state.buttons[i] = platform::kKeyHeld;
                host_.buttonPressedSinceRead[i] = false;
            }
            return true;
        }

      private:
        FakeInputHost& host_;
    };

    class System final : public platform::InputDeviceSystem {
      public:
        explicit System(FakeInputHost& host) : host_(host) {}
        std::unique_ptr<platform::KeyboardDevice> CreateKeyboard() override {
            if (!host_.hasKeyboard) return nullptr;
            host_.keyboard.created = true;
            return std::make_unique<Keyboard>(host_);
        }
        std::unique_ptr<platform::MouseDevice> CreateMouse() override {
            if (!host_.hasMouse) return nullptr;
            host_.mouse.created = true;
            return std::make_unique<Mouse>(host_);
        }
        std::unique_ptr<platform::JoystickDevice> CreateNextJoystick() override { return nullptr; }
        bool JoysticksArrived() override { return false; }

      private:
        FakeInputHost& host_;
    };
};
