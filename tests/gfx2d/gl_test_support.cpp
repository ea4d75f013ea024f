/*
 * Shared helpers for the GL tests. A global test environment gives each process its own temporary
 * folder through TMPDIR, and installs a window procedure that records every message. MakeRenderer
 * creates a renderer and publishes it as renderer2d; the RendererPtr deleter withdraws it again.
 * ReadPixel reads the back buffer using top-left coordinates.
 */
#include "gl_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base/error_log.h"
#include "gfx2d/renderer_window.h"

std::vector<platform::WindowMessage> receivedMessages;

intptr_t RecordingWindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) {
    // Messages accumulate across tests in the process, and nothing here clears the vector.
    receivedMessages.push_back({window, message, wParam, lParam});
    return 0;
}

namespace {

// Each test process gets its own temporary folder, so the error logs of parallel runs stay apart.
class TempFolderEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvane-gfx2d-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        setenv("TMPDIR", folder_.c_str(), 1);
        SetRendererWindowProcedure(RecordingWindowProcedure);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

  private:
    std::filesystem::path folder_;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new TempFolderEnvironment());

}  // namespace

void RendererDeleter::operator()(VavaDARazuruvo* renderer) const {
    // The global is cleared only while it still points at this renderer, so deleting an older
    // renderer leaves a newer one published.
    if (renderer2d == renderer) renderer2d = nullptr;
    delete renderer;
}

RendererPtr MakeRenderer(int32_t width, int32_t height, int32_t fps, int32_t samples) {
    RendererPtr renderer(new VavaDARazuruvo());
    // EXPECT rather than ASSERT: even after a failed creation, the renderer is still published and
    // returned.
    EXPECT_TRUE(renderer->CreateRenderer(nullptr, width, height, 0, fps, samples))
        << platform::LastErrorText();
    renderer2d = renderer.get();
    return renderer;
}

void DesktopSize(int& width, int& height) { ASSERT_TRUE(platform::GetDesktopSize(width, height)); }

std::string ReadErrorLog() {
    std::ifstream file(ErrorLogPath(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int CountOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Each search resumes after the whole match, so overlapping matches are not counted: "aa"
    // occurs twice in "aaaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

Rgb ReadPixel(const VavaDARazuruvo& renderer, int x, int y) {
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so with height 48, y 0 reads GL row 47. The alpha channel is
    // dropped.
    glReadPixels(x, renderer.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}
