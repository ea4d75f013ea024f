#include <vector>

#include "input_fixture.h"

namespace {

TEST_F(InputTest, WithoutAKeyboardDeviceCodesTestTheirVirtualKeys) {
    host.hasDeviceLayer = false;
    Start(true);
    const struct {
        RtNumber code;
        int virtualKey;
    } cases[] = {
        {16, 81},  {21, 90},   {44, 89},  {300, 89},  // Q, Z in the QWERTZ position, Y, and 300 acts as 44
        {0, 13},   {1, 27},    {11, 48},  {28, 13},   {42, 16},   {54, 16},   {58, 0},
        {86, 226}, {156, 28},  {157, 17}, {181, 111}, {184, 18},  {200, 38},  {211, 46},
        {221, 93}, {16.9, 81}, {84, 255}, {129, 255}, {255, 255}, {222, 255},  // unlisted codes test nothing
    };
    for (const auto& c : cases) {
        host.asyncQueries.clear();
        IsKeyDown(c.code);
        EXPECT_EQ(host.asyncQueries, std::vector<int>{c.virtualKey}) << "code " << c.code;
    }
}

TEST_F(InputTest, WithoutAKeyboardDeviceAKeyPressedSinceTheLastQueryCountsOnce) {
    host.hasDeviceLayer = false;
    Start(true);
    host.virtualKeyDown[81] = true;
    EXPECT_EQ(IsKeyDown(16), 1);
    host.virtualKeyDown[81] = false;
    EXPECT_EQ(IsKeyDown(16), 0);

    host.virtualKeyPressedSinceQuery[81] = true;  // pressed and released between two frames
    EXPECT_EQ(IsKeyDown(16), 1);
    EXPECT_EQ(IsKeyDown(16), 0);
}

TEST_F(InputTest, WithAKeyboardDeviceCodesIndexTheSnapshot) {
    Start(true);
    for (int code = 0; code < 256; ++code) ASSERT_EQ(state.keyMap[code], code);

    host.SetKeys({44});
    EXPECT_EQ(IsKeyDown(44), 1);
    EXPECT_EQ(IsKeyDown(300), 1);
    EXPECT_EQ(IsKeyDown(45), 0);
    EXPECT_TRUE(host.asyncQueries.empty());

    // The frame's test looks at the snapshot already taken, not at the keyboard.
    host.SetKeys({1});
    EXPECT_FALSE(KeyIsDown(state, 1));
    ReadKeyboard(state);
    EXPECT_TRUE(KeyIsDown(state, 1));
    EXPECT_TRUE(KeyIsDown(state, 1 + 256));
}

TEST_F(InputTest, ALostKeyboardIsAcquiredAgainAtTheExclusiveLevel) {
    Start(true);
    host.SetKeys({30});
    ReadKeyboard(state);
    ASSERT_TRUE(KeyIsDown(state, 30));

    // Lost, and the first attempts to get it back fail: no key may stay down from the old snapshot.
    host.keyboard.acquired = false;
    host.keyboard.acquireSucceeds = false;
    ReadKeyboard(state);
    EXPECT_FALSE(KeyIsDown(state, 30));
    EXPECT_EQ(host.keyboard.levels.back(),
              platform::kCooperativeExclusive | platform::kCooperativeForeground);

    host.keyboard.acquireSucceeds = true;
    ReadKeyboard(state);
    EXPECT_TRUE(KeyIsDown(state, 30));
}

}  // namespace
