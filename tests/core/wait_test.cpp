// The wait commands on the fake input host: the input is scripted by the keyboard reads the waits make.
#include <chrono>
#include <cstdlib>

#include "base/settings.h"
#include "core/wait_commands.h"
#include "core/window_commands.h"
#include "input/input_fixture.h"
#include "input/key_codes.h"
#include "input/keyboard.h"

namespace {

constexpr int kKeyA = 30;
constexpr int kKeyB = 48;
constexpr int kLeftButton = platform::kVirtualKeyLeftButton;

class WaitTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        Start(false);  // pointer shown: the mouse is the desktop's
        // The last look is this one: the mouse as it is now.
        InputArrived(state);
        host.keyboardReads = 0;
    }

    void SetButton(bool down) {
        host.virtualKeyDown[kLeftButton] = down;
        if (down) host.virtualKeyPressedSinceQuery[kLeftButton] = true;
    }
};
using WaitDeathTest = WaitTest;

TEST_F(WaitTest, ALookFindsKeysTapsMouseMovesAndButtons) {
    EXPECT_FALSE(InputArrived(state));

    host.Press(kKeyA);
    EXPECT_TRUE(InputArrived(state));
    host.Release(kKeyA);
    // The press is still pending for the reader that acts on it.
    EXPECT_TRUE(InputArrived(state));
    ReadKeyboard(state);
    EXPECT_TRUE(KeyIsDown(state, kKeyA));
    EXPECT_FALSE(InputArrived(state));

    host.cursor.x += 3;
    EXPECT_TRUE(InputArrived(state));
    EXPECT_FALSE(InputArrived(state));

    SetButton(true);
    EXPECT_TRUE(InputArrived(state));
    EXPECT_FALSE(InputArrived(state));
    SetButton(false);
    EXPECT_TRUE(InputArrived(state));
}

TEST_F(WaitTest, WithNothingHappeningTheWaitEndsAfterFifteenPassesOfFiveMilliseconds) {
    const auto start = std::chrono::steady_clock::now();
    WaitForAnyInput();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(75));
    EXPECT_EQ(host.keyboardReads, 15);
}

TEST_F(WaitTest, WaitForKeyReturnsAfterAKeyThatTypesEvenATapBetweenTwoReads) {
    // A tap pressed at one read and let go at the next: each of the two readers (the wait's look and the
    // typed-character scan) must leave it to the other. B, much later, ends a wait that lost it.
    for (const int pressAt : {6, 7}) {
        SCOPED_TRACE(pressAt);
        host.keyboardReads = 0;
        host.onKeyboardRead = [&](int read) {
            if (read == 2) host.Press(kKeyLeftShift);  // types nothing
            if (read == 3) host.Release(kKeyLeftShift);
            if (read == pressAt) host.Press(kKeyA);
            if (read == pressAt + 1) host.Release(kKeyA);
            if (read == 300) host.Press(kKeyB);
        };
        WaitForKey();
        EXPECT_GT(host.keyboardReads, pressAt);
        EXPECT_LT(host.keyboardReads, pressAt + 5);
        host.onKeyboardRead = nullptr;
    }
}

TEST_F(WaitTest, WaitForMouseButtonWaitsOutAHeldButtonThenForAFreshPress) {
    SetButton(true);
    host.onKeyboardRead = [&](int read) {
        if (read == 5) SetButton(false);
        if (read == 20) SetButton(true);
    };
    WaitForMouseButton();
    EXPECT_EQ(host.keyboardReads, 20);
}

TEST_F(WaitTest, WaitForMouseButtonSeesAClickOverWithinOnePumpButNotOneFromBefore) {
    // A click whose press and release came in one pump (a touchpad tap) is down at no read; the mouse
    // device (pointer hidden) and the desktop (pointer shown) report it once instead.
    for (const bool pointerHidden : {true, false}) {
        SCOPED_TRACE(pointerHidden);
        ReleaseInput(state);
        ClearInput(state);
        Start(pointerHidden);
        InputArrived(state);
        host.keyboardReads = 0;
        const auto click = [&] {
            if (pointerHidden) {
                host.buttonPressedSinceRead[0] = true;
            } else {
                host.virtualKeyPressedSinceQuery[kLeftButton] = true;
            }
        };
        click();  // before the wait
        host.onKeyboardRead = [&](int read) {
            if (read == 10) click();
            // A held press much later, so a wait that misses the click still ends.
            if (read == 300) {
                host.pendingMouse.buttons[0] = platform::kKeyHeld;
                SetButton(true);
            }
        };
        WaitForMouseButton();
        // Within the wait for input under way when the click came.
        EXPECT_GE(host.keyboardReads, 10);
        EXPECT_LE(host.keyboardReads, 25);
        host.onKeyboardRead = nullptr;
        host.pendingMouse.buttons[0] = 0;
        SetButton(false);
    }
}

TEST_F(WaitDeathTest, EscapeDuringAWaitEndsTheProgramWhenSwitchedOn) {
    const struct {
        int key;
        uint8_t escapeEnds;
        int exitCode;
    } cases[] = {
        {kKeyEscape, 1, 0}, {kKeyEscapeAlternative, 1, 0}, {kKeyEscape, 0, 5},  // the wait only returns
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                escapeEndsProgram = c.escapeEnds;
                host.Press(c.key);
                host.Release(c.key);
                WaitForAnyInput();
                std::exit(5);
            },
            ::testing::ExitedWithCode(c.exitCode), "")
            << c.key << " " << int(c.escapeEnds);
    }
}

TEST(WaitWithoutInput, WaitsReturnWithoutAnInputObject) {
    ASSERT_EQ(input, nullptr);
    WaitForKey();
    WaitForMouseButton();
}

}  // namespace
