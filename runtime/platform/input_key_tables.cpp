// Key code tables of the SDL input host: scan codes to device key codes and back, key events to virtual
// keys, the characters of the US layout, and the bytes a layout's characters type.
#include "platform/input_key_tables.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>

#include "platform/input_devices.h"

namespace platform {

namespace {

// Pairs an SDL scan code with a number. kDeviceKeys uses it for device key codes and
// kVirtualKeysByPosition for virtual-key codes; both lists become direct lookup tables through the
// builders below.
struct ScancodeKey {
    SDL_Scancode scancode;
    // Stored as a byte in every table built from these lists, so it must lie in 0..255; the
    // largest code listed is 237.
    int code;
};

// The device key codes, which are the PC/AT set-1 scan codes; extended keys have bit 7 set.
constexpr ScancodeKey kDeviceKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},  // the same key position on ISO keyboards
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_INTERNATIONAL2, 112},  // kana
    {SDL_SCANCODE_INTERNATIONAL1, 115},  // ro
    {SDL_SCANCODE_INTERNATIONAL4, 121},  // convert
    {SDL_SCANCODE_INTERNATIONAL5, 123},  // no convert
    {SDL_SCANCODE_INTERNATIONAL3, 125},  // yen
    {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_AUDIOPREV, 144},
    {SDL_SCANCODE_AUDIONEXT, 153},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_AUDIOMUTE, 160},
    {SDL_SCANCODE_MUTE, 160},
    {SDL_SCANCODE_CALCULATOR, 161},
    {SDL_SCANCODE_AUDIOPLAY, 162},
    {SDL_SCANCODE_AUDIOSTOP, 164},
    {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 176},
    {SDL_SCANCODE_AC_HOME, 178},
    {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
    {SDL_SCANCODE_POWER, 222},
    {SDL_SCANCODE_SLEEP, 223},
    {SDL_SCANCODE_AC_SEARCH, 229},
    {SDL_SCANCODE_AC_BOOKMARKS, 230},
    {SDL_SCANCODE_AC_REFRESH, 231},
    {SDL_SCANCODE_AC_STOP, 232},
    {SDL_SCANCODE_AC_FORWARD, 233},
    {SDL_SCANCODE_AC_BACK, 234},
    {SDL_SCANCODE_COMPUTER, 235},
    {SDL_SCANCODE_MAIL, 236},
    {SDL_SCANCODE_MEDIASELECT, 237},
};

using ScancodeTable = std::array<uint8_t, SDL_NUM_SCANCODES>;

// Turns a key list into an array indexed by scan code, with 0 meaning "no key". A scan code listed
// twice would keep its last entry.
template <size_t N>
constexpr ScancodeTable BuildScancodeTable(const ScancodeKey (&keys)[N]) {
    ScancodeTable table{};
    // The cast keeps only the low byte, which holds every code the two lists contain.
    for (const ScancodeKey& key : keys) table[key.scancode] = static_cast<uint8_t>(key.code);
    return table;
}

// Scan code to device key code, for example both SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH
// give 43.
constexpr ScancodeTable kScancodeToCode = BuildScancodeTable(kDeviceKeys);

// The first scan code listed for each device key code.
template <size_t N>
constexpr std::array<uint16_t, 256> BuildCodeTable(const ScancodeKey (&keys)[N]) {
    std::array<uint16_t, 256> table{};
    for (const ScancodeKey& key : keys) {
        // A slot still 0 is empty, so only the first scan code listed for a code is kept. Code 43
        // keeps SDL_SCANCODE_BACKSLASH and code 160 keeps SDL_SCANCODE_AUDIOMUTE. This works
        // because no listed scan code is 0, which is SDL_SCANCODE_UNKNOWN.
        if (!table[static_cast<size_t>(key.code)]) table[static_cast<size_t>(key.code)] = key.scancode;
    }
    return table;
}

// Device key code back to a scan code; codes that no listed key produces give 0.
constexpr std::array<uint16_t, 256> kCodeToScancode = BuildCodeTable(kDeviceKeys);

// Virtual keys of the keys that do not type a character (or type the same one on every layout).
constexpr ScancodeKey kVirtualKeysByPosition[] = {
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_LCTRL, 162},
    {SDL_SCANCODE_LSHIFT, 160},
    {SDL_SCANCODE_LALT, 164},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RCTRL, 163},
    {SDL_SCANCODE_RSHIFT, 161},
    {SDL_SCANCODE_RALT, 165},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_F13, 124},
    {SDL_SCANCODE_F14, 125},
    {SDL_SCANCODE_F15, 126},
    {SDL_SCANCODE_F16, 127},
    {SDL_SCANCODE_F17, 128},
    {SDL_SCANCODE_F18, 129},
    {SDL_SCANCODE_F19, 130},
    {SDL_SCANCODE_F20, 131},
    {SDL_SCANCODE_F21, 132},
    {SDL_SCANCODE_F22, 133},
    {SDL_SCANCODE_F23, 134},
    {SDL_SCANCODE_F24, 135},
};

// Consulted by VirtualKeyForKey only after the character of the key gave no virtual key.
constexpr ScancodeTable kScancodeToVirtualKey = BuildScancodeTable(kVirtualKeysByPosition);

// The virtual key of a character a key types; 0 for characters without one.
int VirtualKeyForCharacter(int32_t keycode) {
    // SDL reports letters as lowercase characters; their virtual keys are the uppercase ASCII
    // codes, for example 'q' (113) gives 'Q' (81). Digits are their own virtual keys.
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9') return keycode;
    // Punctuation has fixed virtual keys in 186..222, so a punctuation character gets the same
    // virtual key whichever key types it.
    switch (keycode) {
        case ';':
            return 186;
        case '=':
            return 187;
        case ',':
            return 188;
        case '-':
            return 189;
        case '.':
            return 190;
        case '/':
            return 191;
        case '`':
            return 192;
        case '[':
            return 219;
        case '\\':
            return 220;
        case ']':
            return 221;
        case '\'':
            return 222;
        // Zero tells VirtualKeyForKey to fall back to the key's position.
        default:
            return 0;
    }
}

// Unshifted characters of the US layout by key code; keypad digits act as cursor keys here and type none.
constexpr std::array<uint8_t, 256> BuildUsLayout() {
    // The table is indexed by device key code. Each row string is laid out on consecutive codes
    // starting at the code of its first key.
    std::array<uint8_t, 256> table{};
    const char* digits = "1234567890-=";
    // The digits start at code 2 (the '1' key), so '-' lands on 12 and '=' on 13, matching
    // kDeviceKeys. The loop stops at the string's terminating zero.
    for (int i = 0; digits[i]; ++i) table[2 + i] = static_cast<uint8_t>(digits[i]);
    // Escape, Backspace, Tab and Enter type their ASCII control characters 27, 8, 9 and 13.
    table[1] = 27;
    table[14] = 8;
    table[15] = 9;
    const char* top = "qwertyuiop[]";
    // Codes 16..27, from 'q' to ']'.
    for (int i = 0; top[i]; ++i) table[16 + i] = static_cast<uint8_t>(top[i]);
    table[28] = 13;
    const char* home = "asdfghjkl;'`";
    // Codes 30..41; the backquote lands on 41, the grave key's code.
    for (int i = 0; home[i]; ++i) table[30 + i] = static_cast<uint8_t>(home[i]);
    table[43] = '\\';
    const char* bottom = "zxcvbnm,./";
    // Codes 44..53, from 'z' to '/'.
    for (int i = 0; bottom[i]; ++i) table[44 + i] = static_cast<uint8_t>(bottom[i]);
    // Keypad '*', '-' and '+' keep their characters (codes 55, 74 and 78), while keypad digits
    // 71..83 stay 0. Code 86 is the extra key next to left Shift on ISO keyboards.
    table[55] = '*';
    table[57] = ' ';
    table[74] = '-';
    table[78] = '+';
    table[86] = '\\';
    return table;
}

constexpr std::array<uint8_t, 256> kUsLayout = BuildUsLayout();

}  // namespace

// The range check turns any scan code SDL cannot produce into 0 instead of reading outside the
// table.
int KeyCodeForScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return kScancodeToCode[static_cast<size_t>(scancode)];
}

// The character comes first, then the position table, then the US character at the same position.
// For a key typing 'ü' (252) at SDL_SCANCODE_LEFTBRACKET, the first two steps give 0.
// KeyCodeForScancode then gives 26, UsLayoutCharacter gives '[', and the result is 219.
int VirtualKeyForKey(int32_t keycode, int scancode) {
    if (const int key = VirtualKeyForCharacter(keycode)) return key;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    if (const int key = kScancodeToVirtualKey[static_cast<size_t>(scancode)]) return key;
    // A character of another layout: the key of the US layout at the same position.
    return VirtualKeyForCharacter(UsLayoutCharacter(KeyCodeForScancode(scancode)));
}

// Out-of-range codes type nothing rather than index past the table.
int UsLayoutCharacter(int code) {
    if (code < 0 || code > 255) return 0;
    return kUsLayout[static_cast<size_t>(code)];
}

// The result is 0 both for an out-of-range code and for a code no key has.
int ScancodeForKeyCode(int code) {
    if (code < 0 || code > 255) return 0;
    return kCodeToScancode[static_cast<size_t>(code)];
}

// SDL numbers the keypad scan codes from Divide to Period consecutively, so one range test finds
// them. For example, code 71 (keypad 7) gives 0 and code 78 gives '+'. Keypad Equals and Comma lie
// outside that range and go through LatinByte.
int LayoutCharacter(int code, int32_t keycode) {
    const int scancode = ScancodeForKeyCode(code);
    // The layout gives keypad keys their cursor or number meaning, which depends on Num Lock; ours is fixed.
    if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD)
        return UsLayoutCharacter(code);
    // Keys without a character have their scan code with bit 30 set here, past every Latin-1 byte.
    return LatinByte(keycode);
}

// Negative values and Delete (127) give 0. Code points 0x80..0x9F also give 0, since only
// U+00A0..U+00FF pass the second test.
int LatinByte(int32_t codePoint) {
    if (codePoint < 0 || codePoint == SDLK_DELETE) return 0;
    if (codePoint < 0x80) return codePoint;
    // The game's text is single bytes: Latin-1 has the printable characters from U+00A0 up to U+00FF.
    if (codePoint >= 0xA0 && codePoint <= 0xFF) return codePoint;
    return 0;
}

// Only the first character is decoded; the rest of the text is ignored.
int LatinByteOfText(std::string_view utf8) {
    if (utf8.empty()) return 0;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // Single-byte ASCII, with Delete still rejected by LatinByte.
    if (lead < 0x80) return LatinByte(lead);
    // U+0080..U+00FF take two bytes, the first 0xC2 or 0xC3; anything longer is past Latin-1.
    if ((lead != 0xC2 && lead != 0xC3) || utf8.size() < 2) return 0;
    const auto next = static_cast<unsigned char>(utf8[1]);
    // The second byte must be a continuation byte (10xxxxxx), otherwise the text is malformed and
    // gives 0.
    if ((next & 0xC0) != 0x80) return 0;
    // Joins five payload bits of the lead byte with six of the next. For "é" (C3 A9), 0x03 << 6 |
    // 0x29 gives 0xE9 (233). A lead of 0xC2 with 0x80..0x9F decodes into the control range, which
    // LatinByte maps to 0.
    return LatinByte(((lead & 0x1F) << 6) | (next & 0x3F));
}

}  // namespace platform
