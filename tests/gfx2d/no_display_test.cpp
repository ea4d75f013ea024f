// Run with a video driver that does not exist: the machine has no display.
#include <gtest/gtest.h>

#include <memory>

#include "gfx2d/renderer.h"
#include "platform/window.h"

namespace {

TEST(RendererWithoutDisplay, CreationFailsWithACauseAndTeardownIsHarmless) {
    auto renderer = std::make_unique<VavaDARazuruvo>();
    // Creation fails without a display, and the cause is read back through
    // platform::LastErrorText.
    EXPECT_FALSE(renderer->CreateRenderer(nullptr, 800, 600, 0, 60, 0));
    EXPECT_NE(platform::LastErrorText().find("no display available"), std::string::npos)
        << platform::LastErrorText();
    EXPECT_EQ(renderer->Window(), 0u);
    EXPECT_EQ(renderer->contextReady, 0);
    // After the failed creation these calls still return without a window: restoring and hiding
    // report success, releasing the context reports failure, and PumpMessages returns 1.
    EXPECT_TRUE(renderer->RestoreWindowed());
    EXPECT_TRUE(renderer->HideRenderWindow());
    EXPECT_FALSE(renderer->ReleaseContext());
    EXPECT_EQ(renderer->PumpMessages(), 1);
    platform::WindowMessage message;
    EXPECT_FALSE(platform::PeekWindowMessage(0, message));
}

}  // namespace
