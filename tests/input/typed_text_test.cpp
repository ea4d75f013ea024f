#include "input_fixture.h"

namespace {

class TypedTextTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        Start(true);
        ReleaseAllKeys();
    }
    // A scan with nothing down, which also ends any held key's report.
    void ReleaseAllKeys() {
        host.SetKeys({});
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
