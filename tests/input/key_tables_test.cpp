// The tables of the system input host, and the host itself where no display is needed.
#include <gtest/gtest.h>

#include "input/input_state.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/input_devices.h"
#include "platform/input_key_tables.h"
#include "support/temp_folder.h"

namespace {

// Scan codes are USB HID usage ids.
TEST(InputKeyTables, ScanCodesGiveDeviceKeyCodes) {
    const struct {
        int scancode, code;
        const char* key;
    } cases[] = {
        {41, 1, "Escape"},     {30, 2, "1"},          {39, 11, "0"},
        {45, 12, "-"},         {42, 14, "Backspace"}, {43, 15, "Tab"},
        {20, 16, "Q"},         {28, 21, "Y"},         {40, 28, "Return"},
        {224, 29, "LCtrl"},    {4, 30, "A"},          {53, 41, "`"},
        {225, 42, "LShift"},   {49, 43, "\\"},        {29, 44, "Z"},
        {16, 50, "M"},         {56, 53, "/"},         {229, 54, "RShift"},
        {85, 55, "KP *"},      {226, 56, "LAlt"},     {44, 57, "Space"},
        {57, 58, "CapsLock"},  {58, 59, "F1"},        {61, 62, "F4"},
        {67, 68, "F10"},       {83, 69, "NumLock"},   {95, 71, "KP 7"},
        {86, 74, "KP -"},      {87, 78, "KP +"},      {98, 82, "KP 0"},
        {99, 83, "KP ."},      {100, 86, "ISO \\"},   {68, 87, "F11"},
        {69, 88, "F12"},       {88, 156, "KP Enter"}, {228, 157, "RCtrl"},
        {84, 181, "KP /"},     {230, 184, "RAlt"},    {74, 199, "Home"},
        {82, 200, "Up"},       {75, 201, "PageUp"},   {80, 203, "Left"},
        {79, 205, "Right"},    {77, 207, "End"},      {81, 208, "Down"},
        {78, 209, "PageDown"}, {73, 210, "Insert"},   {76, 211, "Delete"},
        {227, 219, "LGui"},    {231, 220, "RGui"},    {101, 221, "Menu"},
        {0, 0, "none"},        {-1, 0, "negative"},   {100000, 0, "beyond the table"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::KeyCodeForScancode(c.scancode), c.code) << c.key;
}

// Key events name the layout's key (SDL keycode: the character, or the scan code with bit 30 set) and
// its position.
TEST(InputKeyTables, KeyEventsGiveVirtualKeys) {
    constexpr int32_t kNoCharacter = 1 << 30;
    const struct {
        int32_t keycode;
        int scancode, virtualKey;
        const char* key;
    } cases[] = {
        {'q', 20, 81, "Q"},
        {'z', 28, 90, "Z where US has Y"},
        {'1', 30, 49, "1"},
        {';', 51, 186, ";"},
        {'\'', 52, 222, "'"},
        {27, 41, 27, "Escape"},
        {' ', 44, 32, "Space"},
        {127, 76, 46, "Delete"},
        {kNoCharacter | 225, 225, 160, "LShift"},
        {kNoCharacter | 230, 230, 165, "RAlt"},
        {kNoCharacter | 61, 61, 115, "F4"},
        {kNoCharacter | 88, 88, 13, "KP Enter"},
        {kNoCharacter | 98, 98, 96, "KP 0"},
        {252, 47, 219, "a character of another layout: the US key at its position"},
        {0, 0, 0, "nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::VirtualKeyForKey(c.keycode, c.scancode), c.virtualKey) << c.key;
}

// What a layout's key types: the keycode is the character of the key, or its scan code with bit 30 set.
TEST(InputKeyTables, LayoutCharactersBecomeSingleBytes) {
    constexpr int32_t kNoCharacter = 1 << 30;
    const struct {
        int code;
        int32_t keycode;
        int byte;
        const char* key;
    } cases[] = {
        {21, 'z', 'z', "German Z"},
        {2, '1', '1', "1"},
        {41, '^', '^', "circumflex"},
        {40, 0xE4, 0xE4, "a with diaeresis"},
        {12, 0xDF, 0xDF, "sharp s"},
        {13, 0xB4, 0xB4, "acute accent"},
        {57, 0xA0, 0xA0, "no-break space, the first Latin-1 character"},
        {30, 0xFF, 0xFF, "y with diaeresis, the last"},
        {18, 0x20AC, 0, "euro sign: beyond Latin-1"},
        {30, 0x3B1, 0, "alpha"},
        {30, 0x9F, 0, "a C1 control"},
        {30, 0x80, 0, "another"},
        {211, 127, 0, "Delete"},
        {1, 27, 27, "Escape: a control character, left to the caller"},
        {59, kNoCharacter | 58, 0, "F1"},
        {55, kNoCharacter | 85, '*', "keypad *: the same on every layout"},
        {78, kNoCharacter | 87, '+', "keypad +"},
        {71, kNoCharacter | 95, 0, "keypad 7"},
        {30, -5, 0, "nonsense"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::LayoutCharacter(c.code, c.keycode), c.byte) << c.key;
}

TEST(InputKeyTables, TypedTextBecomesASingleByte) {
    const struct {
        const char* utf8;
        int byte;
    } cases[] = {
        {"!", '!'},
        {"A", 'A'},
        {"\xC3\xA4", 0xE4},   // a with diaeresis
        {"\xC2\xA0", 0xA0},   // no-break space, the first Latin-1 character
        {"\xC3\xBF", 0xFF},   // y with diaeresis, the last
        {"\xC2\x85", 0},      // a C1 control
        {"\xE2\x82\xAC", 0},  // euro sign: beyond Latin-1
        {"\x7F", 0},          // Delete
        {"\xC3", 0},          // cut short
        {"\xC3(", 0},         // not a continuation byte
        {"\xA4", 0},          // a continuation byte alone
        {"", 0},
        {"ab", 'a'},  // the first character counts
    };
    for (const auto& c : cases) EXPECT_EQ(platform::LatinByteOfText(c.utf8), c.byte) << c.utf8;
}

// Unit tests run without a display: the system host then offers no device layer.
TEST(SystemInputHost, WithoutVideoInputRunsOnTheFallbacks) {
    ScopedTempFolder temp;
    UseInputHost(nullptr);
    InputState state;
    ClearInput(state);
    InitInput(state, 1, nullptr, true);
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "No DX_Input\r\n");
    EXPECT_EQ(state.keyboardDevice, nullptr);
    ReadKeyboard(state);
    EXPECT_FALSE(KeyIsDown(state, 1));
    MouseSample sample{};
    EXPECT_EQ(ReadMouse(state, sample), 1);
    EXPECT_EQ(ReadTypedChar(state), 0);
    ReleaseInput(state);
}

}  // namespace
