// Quick clicks on the system's input host: SDL button events pushed into its queue, so the platform's own
// event handling runs. A click whose press and release both come before the next read of the mouse is
// down at no read of SDL's button state; it must still count, once.
#include <SDL.h>
#include <gtest/gtest.h>

#include "input/input_state.h"
#include "input/mouse.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace {

class MouseClickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::RegisterWindowClass("MouseClickTest", nullptr));
        window = platform::CreateWindow("MouseClickTest", "clicks", platform::WindowStyle::CaptionOnly, 0, 0,
                                        64, 48);
        ASSERT_NE(window, 0u) << platform::LastErrorText();
        ClearInput(state);
        input = &state;
    }
    void TearDown() override {
        ReleaseInput(state);
        input = nullptr;
        platform::DestroyWindow(window);
    }

    void PushButton(Uint32 type, Uint8 button) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void Click(Uint8 button) {
        PushButton(SDL_MOUSEBUTTONDOWN, button);
        PushButton(SDL_MOUSEBUTTONUP, button);
    }
    MouseSample Read() {
        MouseSample sample{};
        EXPECT_EQ(ReadMouse(state, sample), 1);
        return sample;
    }

    ScopedTempFolder temp;
    platform::WindowHandle window = 0;
    InputState state;
};

TEST_F(MouseClickTest, AClickBetweenTwoReadsCountsOnceForItsButtonInEveryMouseMode) {
    // The mouse device is made only for a pointer hidden at start-up. Showing the pointer keeps it, with a
    // level this driver can take: the offscreen driver has no relative mouse mode, so a hidden pointer's
    // device is never acquired here (the end-to-end cases click on it).
    for (const bool withDevice : {true, false}) {
        SCOPED_TRACE(withDevice ? "mouse device" : "desktop");
        ReleaseInput(state);
        ClearInput(state);
        InitInput(state, window, nullptr, withDevice);
        SetPointerShown(state, true);
        ASSERT_EQ(state.mouseDevice != nullptr, withDevice);
        Read();  // nothing from before this case

        Click(SDL_BUTTON_LEFT);
        MouseSample sample = Read();
        EXPECT_NE(sample.left, 0);
        EXPECT_EQ(sample.right, 0);
        EXPECT_EQ(sample.middle, 0);
        EXPECT_EQ(Read().left, 0) << "counted twice";

        Click(SDL_BUTTON_RIGHT);
        Click(SDL_BUTTON_MIDDLE);
        sample = Read();
        EXPECT_EQ(sample.left, 0);
        EXPECT_NE(sample.right, 0);
        EXPECT_NE(sample.middle, 0);
        EXPECT_EQ(AnyMouseButtonDown(state), 0);

        // Two clicks with a read between them are two clicks.
        Click(SDL_BUTTON_LEFT);
        EXPECT_EQ(AnyMouseButtonDown(state), 1);
        Click(SDL_BUTTON_LEFT);
        EXPECT_EQ(AnyMouseButtonDown(state), 1);
        EXPECT_EQ(AnyMouseButtonDown(state), 0);
    }
}

}  // namespace
