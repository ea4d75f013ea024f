// The runtime started for real on SDL's offscreen display: start-up, the window procedure's pause,
// frame presentation and the screen-mode command.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <memory>

#include "audio/sound_slots.h"
#include "base/settings.h"
#include "core/frame.h"
#include "core/main_window.h"
#include "core/startup.h"
#include "core/window_commands.h"
#include "gfx2d/font_commands.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/image_buffer.h"
#include "gfx2d/renderer.h"
#include "gfx2d/renderer_commands.h"
#include "gfx2d/renderer_window.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gfx3d/rodazoro3r.h"
#include "input/input_state.h"
#include "net/network_state.h"
#include "platform/debugger.h"
#include "platform/files.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace {

constexpr double kPeriod60 = 1000.0 / 60.0;

class RuntimeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp = new ScopedTempFolder();
        platform::AppendToFile(temp->Path() + "/ErrorLog.txt", "from an earlier run\r\n");
        // Sound goes to a file, so start-up finds an audio device on any machine.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (temp->Path() + "/sound.raw").c_str(), 1);
        projectSettings = ProjectSettings{};
        InitRuntime(nullptr, nullptr, "", kShowNormal, "Zephyrine");
    }
    static void TearDownTestSuite() {
        ShutdownRuntime();
        delete temp;
    }
    void TearDown() override {
        projectSettings.debugMode = 1;
        platform::RefreshDebuggerPresent();
        platform::ShowWindow(mainWindow, true);
    }

    static void Deliver(uint32_t message, uintptr_t wParam) {
        platform::PostWindowMessage(mainWindow, message, wParam, 0);
        renderer2d->PumpMessages();
    }

    static ScopedTempFolder* temp;
};
ScopedTempFolder* RuntimeTest::temp = nullptr;

TEST_F(RuntimeTest, StartUpCreatesTheObjectsTitlesTheWindowAndStartsTheClock) {
    ASSERT_NE(renderer2d, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(renderer3d, nullptr);
    EXPECT_EQ(renderer3d->Renderer2D(), renderer2d);
    ASSERT_NE(mainWindow, 0u);
    ASSERT_NE(networkState, nullptr);
    EXPECT_FALSE(networkState->running);
    EXPECT_TRUE(networkState->players.empty());
    ASSERT_NE(soundDevice, nullptr);
    EXPECT_NE(soundDevice->mixer, nullptr);
    EXPECT_EQ(soundDevice->samplesPerSecond, 22050);
    ASSERT_NE(soundSlots, nullptr);
    EXPECT_EQ(soundSlots[kSoundSlotCount - 1].bufferCount, 0);
    EXPECT_EQ(platform::WindowTitle(mainWindow), "Zephyrine");
    EXPECT_EQ(GetWindowHandle(), mainWindow);
    EXPECT_EQ(input->window, renderer2d->Window());
    EXPECT_EQ(autoPause, 1);
    EXPECT_EQ(pauseFlag, 0);
    EXPECT_GE(GetElapsedTime(), 0);
    EXPECT_LT(GetElapsedTime(), 60'000);

    // The log of the earlier run is gone; a software GL's note of this run is kept.
    const std::string log = temp->Read("ErrorLog.txt");
    EXPECT_EQ(log.find("from an earlier run"), std::string::npos);
    if (IsSoftwareRendererName(GlRendererName())) {
        EXPECT_NE(log.find("OpenGL Software Emulation\r\n"), std::string::npos);
    }
}

TEST_F(RuntimeTest, FocusLossPausesUntilTheWindowIsActiveAgain) {
    platform::korvaneDebuggerPresent = 0;
    for (const int debugMode : {0, 1}) {
        SCOPED_TRACE(debugMode ? "debug build" : "release build");
        projectSettings.debugMode = debugMode;
        Deliver(platform::kMessageActivate, 0);
        EXPECT_EQ(platform::WindowTitle(mainWindow), "Zephyrine <pause>");
        EXPECT_EQ(pauseFlag, 1);

        // While paused, PresentFrame idles; the activation it finds in the queue lets it go on.
        platform::PostWindowMessage(mainWindow, platform::kMessageActivate, 1, 0);
        const RtNumber before = ClockNow();
        PresentFrame();
        EXPECT_GE(ClockNow() - before, 100);  // one idle pass
        EXPECT_EQ(pauseFlag, 0);
        EXPECT_EQ(platform::WindowTitle(mainWindow), "Zephyrine");
    }
}

TEST_F(RuntimeTest, ADebugBuildKeepsRunningWithoutTheFocusWhileADebuggerIsAttached) {
    projectSettings.debugMode = 1;
    platform::korvaneDebuggerPresent = 1;
    Deliver(platform::kMessageActivate, 0);
    platform::RefreshDebuggerPresent();
    EXPECT_EQ(pauseFlag, 0);
    EXPECT_EQ(platform::WindowTitle(mainWindow), "Zephyrine");
}

TEST_F(RuntimeTest, FrameEndBringsTheWindowBackOnlyForADebuggerOrAfterAStop) {
    // A debug build without a debugger leaves a hidden (or minimised) window alone.
    projectSettings.debugMode = 1;
    platform::ShowWindow(mainWindow, false);
    PresentFrame();
    PresentFrame();
    EXPECT_FALSE(platform::IsWindowShown(mainWindow));

    // A window hidden for a debugger stop comes back, though the debugger has gone since.
    platform::ShowWindow(mainWindow, true);
    HideWindowForStop();
    EXPECT_FALSE(platform::IsWindowShown(mainWindow));
    PresentFrame();
    EXPECT_TRUE(platform::IsWindowShown(mainWindow));

    // With a debugger attached, every frame end brings it back.
    platform::ShowWindow(mainWindow, false);
    platform::korvaneDebuggerPresent = 1;
    KeepWindowInFrontAtFrameEnd();
    platform::RefreshDebuggerPresent();
    EXPECT_TRUE(platform::IsWindowShown(mainWindow));
}

TEST_F(RuntimeTest, FramesAreNeverShownBeforeTheirTime) {
    PresentFrame();
    const RtNumber first = frameClock.currentFrameStart;
    RtNumber frameTimes = 0;
    for (int i = 0; i < 10; ++i) {
        const double due = renderer2d->nextFrameTime;
        PresentFrame();
        frameTimes += GetFrameTime();
        // The wait ends only past the frame's time, and the next time is whole periods on. A frame that
        // came late drops the periods it missed instead of hurrying, so how many there are depends on the
        // machine's load and is not asserted.
        EXPECT_GT(ClockNow(), due);
        const double periods = (renderer2d->nextFrameTime - due) / kPeriod60;
        EXPECT_GE(periods, 1 - 1e-9);
        EXPECT_NEAR(periods, std::round(periods), 1e-6);
    }
    // The frame times the game reads add up to the span of the frame starts.
    EXPECT_NEAR(frameTimes, frameClock.currentFrameStart - first, 1e-9);
}

TEST_F(RuntimeTest, EachPresentedFrameIsFinishedAndStartedAgainByThe3DRendererToo) {
    const uint64_t finished = renderer3d->FinishedFrames(), started = renderer3d->StartedFrames();
    PresentFrame();
    PresentFrame();
    EXPECT_EQ(renderer3d->FinishedFrames(), finished + 2);
    EXPECT_EQ(renderer3d->StartedFrames(), started + 2);
}

// Red, green, blue of the back buffer at (x, y) from the top-left of the window.
std::array<int, 3> BackBufferPixel(int x, int y) {
    uint8_t rgba[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, renderer2d->height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

TEST_F(RuntimeTest, EachFrameStartsOpaqueWithTheBackdropBehind) {
    // A 3 x 2 red backdrop as a single tile of background set 0.
    ImageBuffer image;
    ASSERT_TRUE(PrepareImage(image, 3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = image.Pixel(x, y);
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    }
    uint32_t texture = 0;
    ASSERT_TRUE(UploadTexture(image, 0, 0, 0, 0, texture, nullptr, false, true));
    BackgroundSet& set = renderer2d->backgroundSets[0];
    set.tileTexture[0][0] = static_cast<int32_t>(texture);
    set.tileWidth[0][0] = 3, set.tileHeight[0][0] = 2;
    set.tileTextureWidth[0][0] = 4, set.tileTextureHeight[0][0] = 2;
    set.tilesAcross = 1, set.tilesDown = 1;

    // A mode in which textures vanish must not reach the next frame's backdrop.
    SetAlphaMode(-0.1);
    PresentFrame();
    EXPECT_EQ(BackBufferPixel(0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(BackBufferPixel(2, 1), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(BackBufferPixel(3, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(renderer2d->colourFactor, 1.0f);

    // Cleared, the next frame starts black.
    ClearScreen();
    PresentFrame();
    EXPECT_EQ(BackBufferPixel(0, 0), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(RuntimeTest, SetScreenModeResizesAndPresentsFiveFrames) {
    const RtNumber before = frameClock.currentFrameStart;
    SetScreenMode(640.9, 480, 0);
    RtNumber width = 0, height = 0;
    GetScreenSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(input->window, renderer2d->Window());
    // Five paced frames: the last starts at least three periods after the first one's deadline.
    EXPECT_GE(frameClock.currentFrameStart - before, 3 * kPeriod60);

    SetScreenMode(800, 600, 0);
    GetScreenSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(RuntimeTest, EveryHolderOfTheMainWindowFollowsAFullScreenSwitch) {
    const platform::WindowHandle windowed = mainWindow;
    int desktopWidth = 0, desktopHeight = 0;
    ASSERT_TRUE(platform::GetDesktopSize(desktopWidth, desktopHeight));
    SetScreenMode(desktopWidth, desktopHeight, 1);
    ASSERT_EQ(IsFullScreen(), 1) << platform::LastErrorText();
    ASSERT_NE(renderer2d->Window(), windowed);
    EXPECT_EQ(mainWindow, renderer2d->Window());
    EXPECT_EQ(input->window, mainWindow);
    EXPECT_EQ(GetWindowHandle(), mainWindow);
    EXPECT_EQ(platform::WindowTitle(mainWindow), "Zephyrine");

    SetScreenMode(800, 600, 0);
    EXPECT_EQ(IsFullScreen(), 0);
    EXPECT_EQ(mainWindow, renderer2d->Window());
}

TEST_F(RuntimeTest, ASizeTheDisplayCannotTakeIsRefusedAndTheModeStays) {
    for (const RtNumber size : {-5.0, 40000.0, 1e12}) {
        SetScreenMode(size, 600, 0);
        RtNumber width = 0, height = 0;
        GetScreenSize(width, height);
        EXPECT_EQ(width, 800) << size;
        EXPECT_EQ(height, 600) << size;
    }
    EXPECT_LE(renderer2d->LargestScreenSize(), platform::kLargestWindowSize);
    EXPECT_GT(renderer2d->LargestScreenSize(), 800);
}

TEST_F(RuntimeTest, StartUpLeavesTheBuiltInFontCurrentWithoutAFontFile) {
    const SpriteRecord& font = renderer2d->sprites[kFirstFontSlot];
    EXPECT_NE(font.texture, 0u);
    EXPECT_EQ(font.width, 128);
    EXPECT_EQ(font.height, 64);
    EXPECT_EQ(currentFont, 0);
    RtNumber w = 0, h = 0;
    GetFontSize(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
}

}  // namespace
