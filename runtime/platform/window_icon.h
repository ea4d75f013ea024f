// The picture a window shows in its title bar and the desktop's task list.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace platform {

// The largest icon side: the desktop keeps an icon as one property of the window, which the display
// server takes only up to a few megabytes.
constexpr int32_t kLargestWindowIconSide = 512;

// Gives the window an icon of width × height pixels, 4 bytes each (red, green, blue, alpha), rows top to
// bottom. False for a handle that names no window or a side outside 1..kLargestWindowIconSide.
bool SetWindowIcon(WindowHandle window, int32_t width, int32_t height, const uint8_t* pixels);

}  // namespace platform
