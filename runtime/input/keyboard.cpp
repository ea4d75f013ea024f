#include <cstring>

#include "input/input_state.h"
#include "input/key_codes.h"

namespace {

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
    // A snapshot that could not be taken holds no keys, so none stays down for ever.
    if (!state.keyboardDevice->GetDeviceState(state.keyStates))
        std::memset(state.keyStates, 0, sizeof state.keyStates);
}

bool KeyIsDown(const InputState& state, int code) {
    const int key = code & 0xFF;
    if (state.keyboardDevice) return (state.keyStates[key] & 0x80) != 0;
    // Also true once for a key pressed and released since the last query.
    return CurrentInputHost().GetAsyncKeyState(state.keyMap[key]) != 0;
}

int ReadTypedChar(InputState& state) {
    ReadKeyboard(state);
    int character = 0;
    for (int code = 0; code < 255 && character == 0; ++code) {
        if (!KeyIsDown(state, code)) continue;
        const int candidate = CharacterOfKey(code);
        if (Typeable(candidate)) character = candidate;
    }
    // The layout translation is unshifted.
    if (character >= 'a' && character <= 'z' &&
        (KeyIsDown(state, kKeyLeftShift) || KeyIsDown(state, kKeyRightShift))) {
        character -= 'a' - 'A';
    }
    if (character == lastTypedCharacter) return 0;
    lastTypedCharacter = character;
    return character;
}

int AnyCharTyped(InputState& state) { return ReadTypedChar(state) != 0 ? 1 : 0; }
