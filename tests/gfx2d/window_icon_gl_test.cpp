// The window icon: pictures that can be one, and what is refused before it reaches the desktop.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gfx2d/image_buffer.h"
#include "gfx2d/image_file_writer.h"
#include "gfx2d/window_icon.h"
#include "gl_test_support.h"
#include "platform/window_icon.h"
#include "support/temp_folder.h"

namespace {

// Six cases around the size limit: 16 and 512 square are taken, while 513 on either side, a zero
// width and a handle 1000 past the live window's are refused. The 513 × 513 × 4 buffer covers
// every size tried, so a refusal comes from the size or the handle, not the data.
TEST(WindowIcon, TheWindowTakesAnIconUpToTheLargestSide) {
    RendererPtr renderer = MakeRenderer(32, 32);
    const std::vector<uint8_t> pixels(4 * 513 * 513, 200);
    const struct {
        platform::WindowHandle window;
        int32_t width, height;
        bool taken;
    } cases[] = {
        {renderer->Window(), 16, 16, true},   {renderer->Window(), 512, 512, true},
        {renderer->Window(), 513, 16, false}, {renderer->Window(), 16, 513, false},
        {renderer->Window(), 0, 16, false},   {renderer->Window() + 1000, 16, 16, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SetWindowIcon(c.window, c.width, c.height, pixels.data()), c.taken)
            << c.window << " " << c.width << " x " << c.height;
    }
}

TEST(WindowIcon, OnlyAPictureFileOfAnIconsSizeBecomesTheIcon) {
    RendererPtr renderer = MakeRenderer(32, 32);
    ScopedTempFolder folder;
    // Writes a uniform grey picture of three bytes per pixel into the temporary folder and returns
    // its path; a failed write is recorded, but the case still runs.
    const auto picture = [&](const std::string& name, int32_t width, int32_t height) {
        const std::vector<uint8_t> pixels(3 * width * height, 90);
        const std::string path = folder.Path() + "/" + name;
        EXPECT_TRUE(WriteImageFile(path, pixels.data(), width, height, width, true, kNoColourKey));
        return path;
    };
    const std::string text = folder.Path() + "/icon.txt";
    // The file exists but is not a picture, so it is refused for its content rather than for being
    // missing.
    std::ofstream(text) << "no picture";
    const struct {
        const char* what;
        std::string path;
        RtNumber answer;
    } cases[] = {
        {"a PNG", picture("icon.png", 48, 48), 1},      {"a BMP", picture("icon.bmp", 16, 32), 1},
        {"missing", folder.Path() + "/missing.png", 0}, {"no picture", text, 0},
        {"too wide", picture("wide.png", 600, 8), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SetWindowIcon(c.path.c_str()), c.answer) << c.what;
}

}  // namespace
