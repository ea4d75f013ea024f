/*
 * Loads a picture file as the game window's icon into one process-wide buffer. SetWindowIcon
 * replaces that buffer only once the file has been read and fits the platform's size limit, then
 * applies it to the current window; ApplyWindowIcon gives the same buffer to windows made later.
 */
#include "gfx2d/window_icon.h"

#include <string>

#include "files/media_lookup.h"
#include "gfx2d/bmp_image.h"
#include "gfx2d/png_image.h"
#include "gfx2d/renderer.h"
#include "platform/window_icon.h"

namespace {

// Kept for the process, as a window class keeps its icon for every window made from it.
ImageBuffer windowIcon;

}  // namespace

RtNumber SetWindowIcon(const RtString& fileName) {
    std::string path;
    if (!ResolveMediaFile(mediaLookup, fileName.CStr(), path)) return 0;
    const uint32_t colourKey = renderer2d ? renderer2d->spriteColourKey : kNoColourKey;
    ImageBuffer icon;
    // The BMP reader is tried first; the PNG reader is tried only when the BMP reader refuses the
    // file.
    if (!ReadBmpImage(icon, path.c_str(), colourKey) && !ReadPngImage(icon, path.c_str(), colourKey))
        return 0;
    if (icon.width > platform::kLargestWindowIconSide || icon.height > platform::kLargestWindowIconSide)
        return 0;
    windowIcon = std::move(icon);
    if (renderer2d) ApplyWindowIcon(renderer2d->Window());
    return 1;
}

void ApplyWindowIcon(platform::WindowHandle window) {
    if (windowIcon.pixels)
        platform::SetWindowIcon(window, windowIcon.width, windowIcon.height, windowIcon.pixels.get());
}
