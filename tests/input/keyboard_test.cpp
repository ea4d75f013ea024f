#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_state.h"
#include "base/settings.h"
#include "core/frame.h"
#include "core/window_commands.h"
#include "input/input_commands.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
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

// Key events and reads in order: d and u put the key down and up, F presents a frame (which reads the
// keyboard but tests only its own keys), 1 and 0 are IsKeyDown calls and what they must give.
TEST_F(InputTest, AKeyPressedSinceItsLastTestIsDownOnceHoweverShortThePress) {
    Start(true);
    escapeEndsProgram = 0;
    const struct {
        int code;
        const char* script;
        const char* what;
    } cases[] = {
        {30, "00du10", "a tap between two reads"},
        {30, "d111u00", "held: down at every read, up after the release"},
        {30, "d1ud1u0", "pressed again after a read"},
        {30, "dudu10", "two taps between two reads count once"},
        {30, "d1uF0", "a release seen by a frame's read"},
        {30, "dFu10", "a frame's read does not use up a press it did not test"},
        {30, "duFFF10", "nor do several"},
        {1, "duF10", "Escape, when it does not end the program"},
        {62, "duF10", "F4 without Alt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.SetKeys({});
        IsKeyDown(c.code);  // whatever an earlier case left pending
        std::string got;
        for (const char step : std::string_view(c.script)) {
            if (step == 'd') {
                host.Press(c.code);
            } else if (step == 'u') {
                host.Release(c.code);
            } else if (step == 'F') {
                PresentFrame();
            } else {
                got += IsKeyDown(c.code) != 0 ? '1' : '0';
                continue;
            }
            got += step;
        }
        EXPECT_EQ(got, c.script);
    }
    escapeEndsProgram = 1;
}

// Taps shorter than a frame still end the program at the next frame, with the end report of a clean end,
// whatever game code read of the keyboard in between.
TEST_F(InputTest, TappedEscapeOrAQuickAltF4EndsTheProgramAtTheNextFrame) {
    auto tap = [this](std::initializer_list<int> keys) {
        for (int code : keys) host.Press(code);
        for (int code : keys) host.Release(code);
    };
    const struct {
        const char* what;
        std::function<void()> keys;
    } cases[] = {
        {"Escape", [&] { tap({kKeyEscape}); }},
        {"the other Escape code", [&] { tap({kKeyEscapeAlternative}); }},
        {"Alt+F4",
         [&] {
             tap({kKeyLeftAlt, kKeyF4});
         }},
        {"Escape, then the game tests it",
         [&] {
             tap({kKeyEscape});
             IsKeyDown(kKeyEscape);
         }},
        {"Escape, then a typed-text scan",
         [&] {
             tap({kKeyEscape});
             GetTypedCharacter();
         }},
        {"Alt held at a frame, then F4 tapped and Alt let go",
         [&] {
             host.Press(kKeyLeftAlt);
             PresentFrame();
             tap({kKeyF4});
             host.Release(kKeyLeftAlt);
         }},
    };
    Start(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                projectSettings.debugMode = 1;
                errorState = {};
                errorState.currentLine = 12;
                c.keys();
                PresentFrame();
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(Log(), "-End On Line\r\n0\r\n11\r\n12\r\n0\r\n");
        std::remove((temp.Path() + "/ErrorLog.txt").c_str());
    }

    // A frame sees a tap once, and leaves it to the game's own test; a key let go is up two frames later.
    escapeEndsProgram = 0;
    tap({kKeyEscape});
    host.Press(kKeyLeftAlt);
    PresentFrame();
    host.Release(kKeyLeftAlt);
    escapeEndsProgram = 1;
    ReadKeyboard(state);
    EXPECT_FALSE(KeyDownInFrame(state, kKeyEscape));
    EXPECT_EQ(IsKeyDown(kKeyEscape), 1);
    EXPECT_TRUE(KeyDownInFrame(state, kKeyLeftAlt));
    PresentFrame();
    EXPECT_FALSE(KeyDownInFrame(state, kKeyLeftAlt));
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
