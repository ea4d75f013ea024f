// Shared by the renderer tests that need a display (SDL's offscreen driver).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx2d/renderer.h"
#include "platform/window.h"

// Every message the renderer's window procedure received.
extern std::vector<platform::WindowMessage> receivedMessages;
intptr_t RecordingWindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam);

// A created renderer that is also the global renderer2d until it is destroyed.
struct RendererDeleter {
    void operator()(VavaDARazuruvo* renderer) const;
};
using RendererPtr = std::unique_ptr<VavaDARazuruvo, RendererDeleter>;
RendererPtr MakeRenderer(int32_t width, int32_t height, int32_t fps = 60, int32_t samples = 0);

// The desktop size of the offscreen display.
void DesktopSize(int& width, int& height);

// The error log of this test process (TMPDIR points at a folder of its own).
std::string ReadErrorLog();
int CountOccurrences(const std::string& text, const std::string& part);

// Red, green, blue of the back buffer's pixel at (x, y) counted from the top-left of the client area.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb ReadPixel(const VavaDARazuruvo& renderer, int x, int y);
