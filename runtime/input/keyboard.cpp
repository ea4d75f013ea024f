#include "input/keyboard.h"

#include <cstring>

#include "input/input_state.h"
#include "input/key_codes.h"

namespace {

// Bits of keyStates besides bit 7 (held): a press not yet seen by a test of that key, and a key down at some
// time since the frame's own test last ran. The two are kept apart so neither reader uses up a tap the other
// still needs.
constexpr uint8_t kPressedSinceTest = 0x01;
constexpr uint8_t kDownSinceFrame = 0x02;

constexpr int kCharacterBackspace = 8;
constexpr int kCharacterLineFeed = 10;

// The character reported last; a held key is reported once.
int lastTypedCharacter = 0;

int CharacterOfKey(int code) {
    switch (code) {
        case kKeyBackspace:
            return kCharacterBackspace;
        case kKeyEnter:
        case kKeyPadEnter:
            return kCharacterLineFeed;
        // Control, shifts, Alt, Caps Lock, Num Lock and the menu key type nothing.
        case kKeyLeftControl:
        case kKeyLeftShift:
        case kKeyRightShift:
        case kKeyLeftAlt:
        case kKeyCapsLock:
        case kKeyNumLock:
        case kKeyApplications:
            return 0;
        default:
            return CurrentInputHost().TranslateKeyCode(code);
    }
}

bool Typeable(int character) {
    return character == kCharacterBackspace || character == kCharacterLineFeed || character >= ' ';
}

}  // namespace

void ReadKeyboard(InputState& state) {
    platform::InputHost& host = CurrentInputHost();
    if (!state.keyboardDevice) {
        if (!host.GetKeyboardState(state.keyStates)) std::memset(state.keyStates, 0, sizeof state.keyStates);
        return;
    }
    host.DiscardKeyMessages();
    if (!state.keyboardDevice->Acquire()) {
        state.keyboardDevice->SetCooperativeLevel(
            state.window, platform::kCooperativeExclusive | platform::kCooperativeForeground);
        state.keyboardDevice->Acquire();
    }
    uint8_t snapshot[256];
    // A snapshot that could not be taken holds no keys, so none stays down for ever.
    if (!state.keyboardDevice->GetDeviceState(snapshot)) {
        std::memset(state.keyStates, 0, sizeof state.keyStates);
        return;
    }
    // A press stays pending until its key is tested, as the desktop's own key query keeps it: reads that
    // test other keys (IsKeyDown of another key, a typed-text scan that stopped early) must not lose it.
    for (int key = 0; key < 256; ++key) {
        uint8_t pending = state.keyStates[key] & (kPressedSinceTest | kDownSinceFrame);
        if (snapshot[key] & platform::kKeyPressedSinceSnapshot)
            pending |= kPressedSinceTest | kDownSinceFrame;
        state.keyStates[key] = static_cast<uint8_t>((snapshot[key] & platform::kKeyHeld) | pending);
    }
}

bool KeyIsDown(InputState& state, int code) {
    const int key = code & 0xFF;
    if (state.keyboardDevice) {
        // Down while held, and once for a key pressed since it was last tested, however short the press.
        uint8_t& keyState = state.keyStates[key];
        const bool down = (keyState & (platform::kKeyHeld | kPressedSinceTest)) != 0;
        keyState &= static_cast<uint8_t>(~kPressedSinceTest);
        return down;
    }
    // Also true once for a key pressed and released since the last query.
    return CurrentInputHost().GetAsyncKeyState(state.keyMap[key]) != 0;
}

bool KeyDownOrPending(const InputState& state, int code) {
    const int key = code & 0xFF;
    if (state.keyboardDevice) return (state.keyStates[key] & (platform::kKeyHeld | kPressedSinceTest)) != 0;
    // Without the device the state read is the desktop's, by virtual key.
    return (state.keyStates[state.keyMap[key]] & platform::kKeyHeld) != 0;
}

bool KeyDownInFrame(const InputState& state, int code) {
    const int key = code & 0xFF;
    if (state.keyboardDevice) return (state.keyStates[key] & (platform::kKeyHeld | kDownSinceFrame)) != 0;
    return CurrentInputHost().GetAsyncKeyState(state.keyMap[key]) != 0;
}

void EndKeyFrame(InputState& state) {
    // A key held now was down in the next frame's interval too: Alt held at this test and let go just after
    // F4 was tapped is still Alt+F4 to the next one.
    for (uint8_t& keyState : state.keyStates) {
        keyState = (keyState & platform::kKeyHeld) ? static_cast<uint8_t>(keyState | kDownSinceFrame)
                                                   : static_cast<uint8_t>(keyState & ~kDownSinceFrame);
    }
}

int ReadTypedChar(InputState& state) {
    ReadKeyboard(state);
    platform::KeyboardDevice* device = state.keyboardDevice;
    // With the device the key pressed first wins, the lowest code among keys whose order is not known:
    // several keys tapped between two scans would otherwise come out sorted by code ("42" read as "24").
    int chosen = -1, character = 0;
    uint64_t chosenOrder = 0;
    for (int code = 0; code < 255; ++code) {
        // Without the device the test itself uses up a press, so that scan ends at the first key that types.
        if (device ? !KeyDownOrPending(state, code) : !KeyIsDown(state, code)) continue;
        const int candidate = CharacterOfKey(code);
        if (!Typeable(candidate)) {
            // Keys before the one that types are tested, as the plain scan tests them.
            if (device && chosen < 0) KeyIsDown(state, code);
            continue;
        }
        if (!device) {
            character = candidate;
            break;
        }
        const uint64_t order = device->PressOrder(code);
        if (chosen < 0 || order < chosenOrder) {
            chosen = code;
            chosenOrder = order;
            character = candidate;
        }
    }
    // Only the key reported has its press used up; the others' wait for the next scans. A press no scan
    // has used yet types even the character reported last: the key was tapped again, not held.
    bool newPress = false;
    if (device && chosen >= 0) {
        newPress = (state.keyStates[chosen] & kPressedSinceTest) != 0;
        KeyIsDown(state, chosen);
    }
    // A translation without the modifiers (a key held since before the input started) still has Shift
    // make capitals.
    if (character >= 'a' && character <= 'z' &&
        (KeyIsDown(state, kKeyLeftShift) || KeyIsDown(state, kKeyRightShift))) {
        character -= 'a' - 'A';
    }
    if (character == lastTypedCharacter && !newPress) return 0;
    lastTypedCharacter = character;
    return character;
}

int AnyCharTyped(InputState& state) { return ReadTypedChar(state) != 0 ? 1 : 0; }
