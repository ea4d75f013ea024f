#include <gtest/gtest.h>

#include <string>

#include "lang/platform_info.h"
#include "platform/gl_context.h"
#include "platform/window.h"

namespace {

std::string Text(const RtString& s) { return std::string(s.CStr(), s.Length()); }

TEST(PlatformInfo, AsksTheCurrentContextForEntryPoints) {
    ASSERT_TRUE(platform::RequestPixelFormat({}));
    ASSERT_TRUE(platform::RegisterWindowClass("PlatformInfoTest", nullptr));
    const platform::WindowHandle window =
        platform::CreateWindow("PlatformInfoTest", "gl", platform::WindowStyle::Popup, 0, 0, 16, 16);
    ASSERT_NE(window, 0u) << platform::LastErrorText();
    const platform::GLContextHandle context = platform::CreateGLContext(window);
    ASSERT_NE(context, nullptr) << platform::LastErrorText();

    struct Case {
        const char* key;
        const char* answer;
    };
    const Case cases[] = {
        {"glext:glBindBufferARB", "1"},
        {"GLEXT:glBindTexture", "1"},
        {"GlExt:glGenFramebuffersEXT", "1"},
        // The name keeps the caller's case, and a made-up name is not an entry point even though the
        // lookup hands out a stub for it.
        {"GLEXT:glbindbufferarb", "0"},
        {"GLEXT:GLBINDBUFFERARB", "0"},
        {"GLEXT:glKorvaneMadeUpEntryPoint", "0"},
        {"GLEXT:NotAnEntryPoint", "0"},
        {"GLEXT:", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(PlatformInfo(c.key)), c.answer) << c.key;

    // Without a current context there is nothing to ask.
    ASSERT_TRUE(platform::MakeGLContextCurrent(0, nullptr));
    EXPECT_EQ(Text(PlatformInfo("GLEXT:glBindBufferARB")), "0");

    platform::DeleteGLContext(context);
    platform::DestroyWindow(window);
}

}  // namespace
