// The message pump and the window table of the platform, seen through the renderer's window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "gl_test_support.h"
#include "platform/gl_context.h"

namespace {

// Sets windowID to the handle itself, so the checks below expect the pump to report that same
// number as the message's window.
SDL_Event WindowEvent(platform::WindowHandle window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    return event;
}

// Focus gained and focus lost both become the activate message, told apart by wParam 1 and 0; a
// window close request and an application-wide quit both become the close message.
TEST(WindowPump, TurnsFocusAndCloseEventsIntoProcedureMessages) {
    RendererPtr renderer = MakeRenderer(32, 32);
    const platform::WindowHandle window = renderer->Window();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        const char* what;
        SDL_Event event;
        uint32_t message;
        uintptr_t wParam;
    };
    const std::vector<Case> cases = {
        {"focus gained", WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED), platform::kMessageActivate, 1},
        {"focus lost", WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST), platform::kMessageActivate, 0},
        {"close request", WindowEvent(window, SDL_WINDOWEVENT_CLOSE), platform::kMessageClose, 0},
        {"quit", quit, platform::kMessageClose, 0},
    };
    // Each case is taken by value because SDL_PushEvent needs a mutable event. Pumping first
    // drains whatever window creation or the previous case queued, and clearing afterwards leaves
    // exactly this event's message to be counted.
    for (Case c : cases) {
        renderer->PumpMessages();
        receivedMessages.clear();
        ASSERT_EQ(SDL_PushEvent(&c.event), 1);
        EXPECT_EQ(renderer->PumpMessages(), 1);
        ASSERT_EQ(receivedMessages.size(), 1u) << c.what;
        EXPECT_EQ(receivedMessages[0].window, window) << c.what;
        EXPECT_EQ(receivedMessages[0].message, c.message) << c.what;
        EXPECT_EQ(receivedMessages[0].wParam, c.wParam) << c.what;
    }
}

// Key and mouse events are neither turned into messages nor consumed: after a pump, both are still
// queued for the input layer.
TEST(WindowPump, LeavesKeyboardAndMouseEventsToTheInputLayer) {
    RendererPtr renderer = MakeRenderer(32, 32);
    renderer->PumpMessages();
    // Flushing leaves only the two pushed events, so each peek below can expect a count of exactly
    // one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    receivedMessages.clear();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = renderer->Window();
    key.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = renderer->Window();
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    renderer->PumpMessages();
    EXPECT_TRUE(receivedMessages.empty());
    SDL_Event left[4];
    // SDL_PEEKEVENT copies events without removing them, so the counts show that neither event was
    // taken from the queue or duplicated.
    EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 1);
}

TEST(WindowPump, DeliversPostedMessagesAndDropsThoseOfDestroyedWindows) {
    RendererPtr renderer = MakeRenderer(32, 32);
    renderer->PumpMessages();
    receivedMessages.clear();
    // wParam and lParam pass through unchanged, the negative lParam included.
    platform::PostWindowMessage(renderer->Window(), platform::kMessageMediaNotify, 7, -9);
    renderer->PumpMessages();
    ASSERT_EQ(receivedMessages.size(), 1u);
    EXPECT_EQ(receivedMessages[0].message, platform::kMessageMediaNotify);
    EXPECT_EQ(receivedMessages[0].wParam, 7u);
    EXPECT_EQ(receivedMessages[0].lParam, -9);

    receivedMessages.clear();
    const platform::WindowHandle old = renderer->Window();
    platform::PostWindowMessage(old, platform::kMessageMediaNotify, 1, 1);
    // A message posted to the old window before it is replaced must neither stay peekable nor be
    // delivered afterwards.
    ASSERT_TRUE(renderer->CreateRenderer(nullptr, 32, 32, 0, 60, 0));  // replaces the window
    platform::WindowMessage message;
    EXPECT_FALSE(platform::PeekWindowMessage(old, message));
    renderer->PumpMessages();
    // The new window may produce messages of its own, so only their window is checked, not their
    // number.
    for (const platform::WindowMessage& m : receivedMessages) {
        EXPECT_NE(m.window, old) << "message " << m.message << " reached a destroyed window";
    }
}

TEST(WindowHandles, OfDestroyedWindowsAreHarmless) {
    RendererPtr renderer = MakeRenderer(32, 32);
    const platform::WindowHandle window = renderer->Window();
    // A small popup window made only to be destroyed, giving a handle that was once valid.
    const platform::WindowHandle stale =
        platform::CreateWindow("Korvane", "stale", platform::WindowStyle::Popup, 0, 0, 8, 8);
    ASSERT_NE(stale, 0u);
    ASSERT_TRUE(platform::DestroyWindow(stale));

    EXPECT_FALSE(platform::IsWindow(stale));
    EXPECT_FALSE(platform::DestroyWindow(stale));
    // These calls return nothing; the case holds as long as each one returns without disturbing
    // anything.
    platform::ShowWindow(stale, true);
    platform::RaiseWindow(stale);
    platform::SetWindowTitle(stale, "gone");
    platform::SetWindowStyle(stale, platform::WindowStyle::Framed);
    platform::SetWindowTopMost(stale, true);
    platform::SetWindowPosition(stale, 1, 1);
    platform::SetWindowSize(stale, 9, 9);
    platform::SwapWindowBuffers(stale);
    platform::LeaveFullScreenMode(stale);
    int x = -1, y = -1;
    EXPECT_FALSE(platform::GetWindowPosition(stale, x, y));
    EXPECT_FALSE(platform::GetWindowSize(stale, x, y));
    EXPECT_FALSE(platform::EnterFullScreenMode(stale, {32, 32, 0}));
    EXPECT_FALSE(platform::MakeGLContextCurrent(stale, renderer->context));
    EXPECT_EQ(platform::DispatchWindowMessage({stale, platform::kMessageClose, 0, 0}), 0);
    // The live window is untouched, and its context still current.
    EXPECT_TRUE(platform::IsWindow(window));
    // The failed attempt on the stale handle must not have dropped the live window's context.
    EXPECT_TRUE(platform::MakeGLContextCurrent(window, renderer->context));
}

TEST(WindowClasses, AWindowOfAnUnknownClassIsRefusedWithACause) {
    // An unregistered class gives handle 0, and the error text names the class so the cause can be
    // found.
    EXPECT_EQ(platform::CreateWindow("NoSuchClass", "x", platform::WindowStyle::Framed, 0, 0, 8, 8), 0u);
    EXPECT_NE(platform::LastErrorText().find("NoSuchClass"), std::string::npos) << platform::LastErrorText();
}

}  // namespace
