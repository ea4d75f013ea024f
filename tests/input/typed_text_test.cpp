#include <string>

#include "input/input_commands.h"
#include "input/keyboard.h"
#include "input_fixture.h"
#include "platform/input_key_tables.h"

namespace {

class TypedTextTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        Start(true);
        ReleaseAllKeys();
    }
    // Forgets presses no scan has seen yet, then a scan with nothing down ends any held key's report.
    void ReleaseAllKeys() {
        host.SetKeys({});
        ReadKeyboard(state);
        for (int code = 0; code < 256; ++code) KeyIsDown(state, code);
        ReadTypedChar(state);
    }
};

TEST_F(TypedTextTest, AHeldKeyIsReportedOnce) {
    host.SetKeys({30});
    EXPECT_STREQ(GetTypedCharacter().CStr(), "a");
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
    host.SetKeys({});
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
    host.SetKeys({30});
    EXPECT_STREQ(GetTypedCharacter().CStr(), "a");
}

TEST_F(TypedTextTest, KeysGiveTheirCharacters) {
    const struct {
        std::initializer_list<int> keys;
        int character;
    } cases[] = {
        {{30}, 'a'},     {{42, 30}, 'A'},  // either shift gives capitals
        {{54, 50}, 'M'}, {{42, 2}, '1'},   // shift changes letters only
        {{42, 26}, '['}, {{14}, 8},       {{28}, 10},      {{156}, 10},
        {{57}, ' '},     {{55}, '*'},     {{30, 16}, 'q'},  // the lowest code wins
        {{1, 30}, 'a'},              // Escape types a control character, which is skipped
        {{1}, 0},        {{15}, 0},  // Tab
        {{29}, 0},       {{56}, 0},       {{58}, 0},       {{59}, 0},
        {{200}, 0},      {{221}, 0},      {{42}, 0},
    };
    for (const auto& c : cases) {
        ReleaseAllKeys();
        host.SetKeys(c.keys);
        EXPECT_EQ(ReadTypedChar(state), c.character) << "first key " << *c.keys.begin();
    }
}

// A layout other than US: Z and Y change places, and keys type characters beyond ASCII.
TEST_F(TypedTextTest, CharactersComeFromTheLayoutAsLatin1Bytes) {
    host.layout = [](int code) {
        switch (code) {
            case 21:
                return int{'z'};
            case 44:
                return int{'y'};
            case 12:
                return 0xDF;  // sharp s
            case 40:
                return 0xE4;  // a with diaeresis
            default:
                return platform::UsLayoutCharacter(code);
        }
    };
    const struct {
        std::initializer_list<int> keys;
        int byte;
    } cases[] = {
        {{21}, 'z'},     {{42, 21}, 'Z'}, {{44}, 'y'},
        {{12}, 0xDF},    {{40}, 0xE4},    {{54, 40}, 0xE4},  // shift makes capitals of a..z only
        {{44, 21}, 'z'},                                     // still the lowest code first
    };
    for (const auto& c : cases) {
        ReleaseAllKeys();
        host.SetKeys(c.keys);
        const RtString typed = GetTypedCharacter();
        ASSERT_EQ(typed.Length(), 1u) << "first key " << *c.keys.begin();
        EXPECT_EQ(static_cast<unsigned char>(typed.CStr()[0]), c.byte) << "first key " << *c.keys.begin();
    }
}

// Keys tapped between two scans, each over before the scan: nothing is lost, and they come in the order
// they were typed, whatever their codes.
TEST_F(TypedTextTest, KeysTappedBetweenScansAreTypedInTurn) {
    for (int code : {5, 3, 52, 14, 6, 28}) {  // 4 2 . backspace 5 Enter
        host.Press(code);
        host.Release(code);
    }
    std::string typed;
    for (int scan = 0; scan < 7; ++scan) typed += static_cast<char>(ReadTypedChar(state));
    EXPECT_EQ(typed, std::string("42.\b5\n\0", 7));

    // A key held since it was typed goes first; one tapped meanwhile follows once it is let go.
    host.Press(16);  // q
    EXPECT_STREQ(GetTypedCharacter().CStr(), "q");
    host.Press(30);
    host.Release(30);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
    host.Release(16);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "a");
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");

    // A quick shift chord.
    host.Press(42);
    host.Press(30);
    host.Release(30);
    host.Release(42);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "A");
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
}

// A key tapped again before any scan saw it up is a new press, not the old one still held: "00" typed
// faster than the scans still gives both zeros.
TEST_F(TypedTextTest, AKeyTappedAgainTypesAgain) {
    host.Press(11);
    host.Release(11);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "0");
    host.Press(11);
    host.Release(11);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "0");
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");

    // Pressed again while the scans still see it held from before: once more, and then held.
    host.Press(11);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "0");
    host.Release(11);
    host.Press(11);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "0");
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
}

TEST_F(TypedTextTest, AnyCharTypedSharesTheLastCharacter) {
    host.SetKeys({30});
    EXPECT_EQ(AnyCharTyped(state), 1);
    EXPECT_EQ(ReadTypedChar(state), 0);
    EXPECT_EQ(AnyCharTyped(state), 0);
}

TEST_F(InputTest, TypingWithoutAKeyboardDeviceGoesThroughTheVirtualKeys) {
    host.hasDeviceLayer = false;
    Start(true);
    ReadTypedChar(state);
    host.virtualKeyDown[65] = true;  // A
    host.virtualKeyDown[16] = true;  // shift
    EXPECT_STREQ(GetTypedCharacter().CStr(), "A");
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
}

}  // namespace
