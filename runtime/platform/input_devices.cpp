// The input host on SDL. The device layer exists while SDL's video subsystem is up: the keyboard device
// reads SDL's keyboard state through the scan code table, the mouse device reads SDL's summed relative
// motion and takes relative mouse mode at the exclusive level; joysticks come from joystick_devices. The
// desktop services keep a virtual-key state from the key and button events they watch.
#include "platform/input_devices.h"

#include <SDL.h>

#include <cstring>

#include "platform/input_key_tables.h"
#include "platform/joystick_devices.h"
#include "platform/window_internal.h"

namespace platform {

namespace {

constexpr int kVirtualKeyShift = 16, kVirtualKeyControl = 17, kVirtualKeyMenu = 18;
constexpr int kVirtualKeyLeftShift = 160, kVirtualKeyLeftControl = 162, kVirtualKeyLeftMenu = 164;
constexpr int kWheelNotch = 120;
constexpr uint8_t kDown = 0x80;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

SDL_Window* WindowFor(WindowHandle window) { return VideoUp() ? detail::SdlWindow(window) : nullptr; }

// What the watched events leave behind. Key and button events are produced on the thread that pumps
// events, the same thread that polls input, so no lock is needed.
struct WatchedInput {
    bool down[256] = {};
    bool pressedSinceQuery[256] = {};
    // By device key code: went down since the keyboard device's last snapshot. SDL's own key state only
    // tells what is down at the pump, and a tap shorter than a frame is over by then.
    bool pressedSinceSnapshot[256] = {};
    // By device key code: the number of its latest press among all presses, counted in pressCount.
    uint64_t pressOrder[256] = {};
    uint64_t pressCount = 0;
    int32_t wheel = 0;  // summed since the mouse device last read it
    // By mouse device button: went down since the mouse device's last read. SDL's own button state only
    // tells what is down at the read, and a click shorter than a frame is over by then.
    bool buttonPressedSinceRead[4] = {};
    // By device key code: what the key's latest press typed, in the desktop's layout with the modifiers
    // of that moment (Shift+1 types "!"), as a Latin-1 byte; 0 when it typed nothing. The text of a press
    // follows its key event. `typedKnown` tells the keys whose press was seen.
    uint8_t typed[256] = {};
    bool typedKnown[256] = {};
    int lastPressedCode = 0;

    void Press(int virtualKey, bool isDown) {
        if (virtualKey <= 0 || virtualKey > 255) return;
        down[virtualKey] = isDown;
        if (isDown) pressedSinceQuery[virtualKey] = true;
        // The generic shift, control and menu keys follow either side.
        if (virtualKey >= kVirtualKeyLeftShift && virtualKey <= kVirtualKeyLeftMenu + 1) {
            const int left = virtualKey & ~1;
            const int generic = kVirtualKeyShift + (left - kVirtualKeyLeftShift) / 2;
            down[generic] = down[left] || down[left + 1];
            if (isDown) pressedSinceQuery[generic] = true;
        }
    }

    void Clear() { *this = WatchedInput(); }
};

static_assert(kVirtualKeyControl == kVirtualKeyShift + 1 && kVirtualKeyMenu == kVirtualKeyShift + 2);
static_assert(kVirtualKeyLeftControl == kVirtualKeyLeftShift + 2 &&
              kVirtualKeyLeftMenu == kVirtualKeyLeftShift + 4);

WatchedInput watched;

// The mouse device's buttons in their order: left, right, middle, the first extra one.
constexpr uint8_t kDeviceButtons[4] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};

int ButtonVirtualKey(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return kVirtualKeyLeftButton;
        case SDL_BUTTON_RIGHT:
            return kVirtualKeyRightButton;
        case SDL_BUTTON_MIDDLE:
            return kVirtualKeyMiddleButton;
        case SDL_BUTTON_X1:
            return 5;
        case SDL_BUTTON_X2:
            return 6;
        default:
            return 0;
    }
}

int SDLCALL WatchInputEvents(void*, SDL_Event* event) {
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = KeyCodeForScancode(event->key.keysym.scancode);
            if (event->type == SDL_KEYDOWN) {
                // A repeat types again, with the text its first press typed.
                watched.lastPressedCode = code;
                if (code && !event->key.repeat) {
                    watched.typed[code] = 0;
                    watched.typedKnown[code] = true;
                }
            }
            if (event->key.repeat) break;
            if (code && event->type == SDL_KEYDOWN) {
                watched.pressedSinceSnapshot[code] = true;
                watched.pressOrder[code] = ++watched.pressCount;
            }
            watched.Press(VirtualKeyForKey(event->key.keysym.sym, event->key.keysym.scancode),
                          event->type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            if (const int code = watched.lastPressedCode)
                watched.typed[code] = static_cast<uint8_t>(LatinByteOfText(event->text.text));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event->type == SDL_MOUSEBUTTONDOWN) {
                for (int i = 0; i < 4; ++i) {
                    if (event->button.button == kDeviceButtons[i]) watched.buttonPressedSinceRead[i] = true;
                }
            }
            watched.Press(ButtonVirtualKey(event->button.button), event->type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            const int32_t notches =
                event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
            watched.wheel += notches * kWheelNotch;
            break;
        }
        default:
            break;
    }
    return 1;
}

class SdlKeyboard final : public KeyboardDevice {
  public:
    bool SetCooperativeLevel(WindowHandle window, int32_t level) override {
        if (!WindowFor(window)) return false;
        window_ = window;
        return true;
    }

    bool Acquire() override {
        const bool wasAcquired = acquired_;
        acquired_ = WindowFor(window_) != nullptr;
        // Presses from before the acquisition are not the device's to report.
        if (acquired_ && !wasAcquired)
            std::memset(watched.pressedSinceSnapshot, 0, sizeof watched.pressedSinceSnapshot);
        return acquired_;
    }

    void Unacquire() override { acquired_ = false; }

    bool GetDeviceState(uint8_t (&keys)[256]) override {
        // A device whose window has gone is lost until acquired again.
        if (acquired_ && !WindowFor(window_)) acquired_ = false;
        if (!acquired_) return false;
        SDL_PumpEvents();
        int count = 0;
        const Uint8* pressed = SDL_GetKeyboardState(&count);
        std::memset(keys, 0, sizeof keys);
        for (int scancode = 0; scancode < count; ++scancode) {
            if (!pressed[scancode]) continue;
            if (const int code = KeyCodeForScancode(scancode)) keys[code] = kKeyHeld;
        }
        for (int code = 0; code < 256; ++code) {
            if (watched.pressedSinceSnapshot[code]) keys[code] |= kKeyPressedSinceSnapshot;
            watched.pressedSinceSnapshot[code] = false;
        }
        return true;
    }

    uint64_t PressOrder(int code) override { return code >= 0 && code < 256 ? watched.pressOrder[code] : 0; }

  private:
    WindowHandle window_ = 0;
    bool acquired_ = false;
};

class SdlMouse final : public MouseDevice {
  public:
    ~SdlMouse() override { Unacquire(); }

    bool SetCooperativeLevel(WindowHandle window, int32_t level) override {
        if (!WindowFor(window)) return false;
        window_ = window;
        level_ = level;
        return true;
    }

    bool Acquire() override {
        if (acquired_) return true;
        if (!WindowFor(window_)) return false;
        // The exclusive mouse hides and captures the pointer; SDL then reports motion without bounds.
        if (Exclusive() && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return false;
        // Motion and clicks from before the acquisition are not the device's to report.
        SDL_GetRelativeMouseState(nullptr, nullptr);
        watched.wheel = 0;
        std::memset(watched.buttonPressedSinceRead, 0, sizeof watched.buttonPressedSinceRead);
        acquired_ = true;
        return true;
    }

    void Unacquire() override {
        if (acquired_ && Exclusive() && VideoUp()) SDL_SetRelativeMouseMode(SDL_FALSE);
        acquired_ = false;
    }

    bool GetDeviceState(MouseDeviceState& state) override {
        if (acquired_ && !WindowFor(window_)) Unacquire();
        if (!acquired_) return false;
        int x = 0, y = 0;
        SDL_GetRelativeMouseState(&x, &y);
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        state.lX = x;
        state.lY = y;
        state.lZ = watched.wheel;
        watched.wheel = 0;
        // A button pressed since the last read reads down this once, even when it is up again.
        for (int i = 0; i < 4; ++i) {
            const bool down = (buttons & SDL_BUTTON(kDeviceButtons[i])) || watched.buttonPressedSinceRead[i];
            state.buttons[i] = down ? kDown : 0;
            watched.buttonPressedSinceRead[i] = false;
        }
        return true;
    }

  private:
    bool Exclusive() const { return (level_ & kCooperativeExclusive) != 0; }

    WindowHandle window_ = 0;
    int32_t level_ = 0;
    bool acquired_ = false;
};

class SdlDeviceSystem final : public InputDeviceSystem {
  public:
    SdlDeviceSystem() {
        watched.Clear();
        SDL_AddEventWatch(WatchInputEvents, nullptr);
        // Typed characters come from the desktop's own text input, which knows the layout and modifiers.
        SDL_StartTextInput();
    }
    ~SdlDeviceSystem() override {
        SDL_DelEventWatch(WatchInputEvents, nullptr);
        watched.Clear();
    }

    std::unique_ptr<KeyboardDevice> CreateKeyboard() override { return std::make_unique<SdlKeyboard>(); }
    std::unique_ptr<MouseDevice> CreateMouse() override { return std::make_unique<SdlMouse>(); }
    std::unique_ptr<JoystickDevice> CreateNextJoystick() override { return joysticks_.CreateNext(); }
    bool JoysticksArrived() override { return joysticks_.Arrived(); }

  private:
    SystemJoysticks joysticks_;
};

class SdlInputHost final : public InputHost {
  public:
    std::unique_ptr<InputDeviceSystem> CreateDeviceSystem() override {
        if (!VideoUp()) return nullptr;
        return std::make_unique<SdlDeviceSystem>();
    }

    CursorPoint GetCursorPos() override {
        CursorPoint point;
        if (!VideoUp()) return point;
        // Over a window of ours the window's own motion events are the freshest source: the desktop-wide
        // query may answer from a cache that only raw device motion refreshes (synthetic pointer moves
        // leave it stale).
        if (SDL_Window* focus = SDL_GetMouseFocus(); focus && !SDL_GetRelativeMouseMode()) {
            int windowX = 0, windowY = 0;
            SDL_GetWindowPosition(focus, &windowX, &windowY);
            SDL_GetMouseState(&point.x, &point.y);
            return {point.x + windowX, point.y + windowY};
        }
        SDL_GetGlobalMouseState(&point.x, &point.y);
        return point;
    }

    void SetCursorPos(CursorPoint screen) override {
        if (VideoUp()) SDL_WarpMouseGlobal(screen.x, screen.y);
    }

    CursorPoint ScreenToClient(WindowHandle window, CursorPoint screen) override {
        return Offset(window, screen, -1);
    }

    CursorPoint ClientToScreen(WindowHandle window, CursorPoint client) override {
        return Offset(window, client, 1);
    }

    void SetArrowCursor() override {
        if (VideoUp()) SDL_SetCursor(SDL_GetDefaultCursor());
    }

    bool GetKeyboardState(uint8_t (&virtualKeys)[256]) override {
        for (int key = 0; key < 256; ++key) virtualKeys[key] = watched.down[key] ? kDown : 0;
        return true;
    }

    int16_t GetAsyncKeyState(int virtualKey) override {
        if (virtualKey <= 0 || virtualKey > 255) return 0;
        const uint16_t state =
            (watched.down[virtualKey] ? 0x8000 : 0) | (watched.pressedSinceQuery[virtualKey] ? 1 : 0);
        watched.pressedSinceQuery[virtualKey] = false;
        return static_cast<int16_t>(state);
    }

    // Every reader of SDL's events (the window messages, the key and button state here) takes them from a
    // watch as they are queued, so the whole queue is dropped; this also keeps it from filling up.
    void DiscardKeyMessages() override {
        if (VideoUp()) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // What the key's latest press typed. A key held since before the input started has only the key map,
    // which SDL keeps in step with the desktop's layout, and gives its unshifted character.
    int TranslateKeyCode(int code) override {
        if (code >= 0 && code < 256 && watched.typedKnown[code]) return watched.typed[code];
        const int scancode = ScancodeForKeyCode(code);
        if (!VideoUp() || !scancode) return UsLayoutCharacter(code);
        return LayoutCharacter(code, SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    }

  private:
    // The client area's origin is the window's position on the screen.
    static CursorPoint Offset(WindowHandle window, CursorPoint point, int direction) {
        SDL_Window* sdlWindow = WindowFor(window);
        if (!sdlWindow) return point;
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdlWindow, &x, &y);
        return {point.x + direction * x, point.y + direction * y};
    }
};

}  // namespace

InputHost& SystemInputHost() {
    static SdlInputHost host;
    return host;
}

}  // namespace platform
