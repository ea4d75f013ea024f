// Key code tables of the SDL input host, open for tests. Scan codes are USB HID usage ids (SDL's scancode
// numbers).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The device key code of a scan code; 0 when it has none.
int KeyCodeForScancode(int scancode);
// The virtual-key code of a key event (layout keycode and scan code); 0 when it has none.
int VirtualKeyForKey(int32_t keycode, int scancode);
// The unshifted character of a device key code on the US layout; 0 when it types none.
int UsLayoutCharacter(int code);
// The scan code of a device key code; 0 when it has none.
int ScancodeForKeyCode(int code);
// The byte a device key code types, given the layout's keycode for its key (SDL keycode: the character, or
// the scan code with bit 30 set): ASCII as it is (Delete excepted), U+00A0..U+00FF as Latin-1, nothing for
// other characters. Keypad keys type the same on every layout.
int LayoutCharacter(int code, int32_t keycode);
// The byte a character types: ASCII as it is (Delete excepted), U+00A0..U+00FF as Latin-1, 0 for the rest.
int LatinByte(int32_t codePoint);
// The byte the first character of a UTF-8 text types, by LatinByte; 0 for an empty or malformed text.
int LatinByteOfText(std::string_view utf8);

}  // namespace platform
