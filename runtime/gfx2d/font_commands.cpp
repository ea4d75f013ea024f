/*
 * Carries out the text commands on the global 2D renderer, each doing nothing when there is none.
 * Font numbers are truncated and clamped before use, and currentFont is the state that loading and
 * choosing set and that printing and size queries read.
 */
#include "gfx2d/font_commands.h"

#include <algorithm>
#include <string>

#include "files/media_lookup.h"
#include "gfx2d/bitmap_font.h"
#include "gfx2d/renderer.h"
#include "gfx2d/sprite_store.h"
#include "lang/number_text.h"

int32_t currentFont = 0;

namespace {

// A number past the range lands on its nearer end, so 40 selects font 31 and -3 selects font 0.
int32_t FontNumber(RtNumber n) { return std::clamp<int32_t>(TruncateToInt(n), 0, kFontCount - 1); }

}  // namespace

void LoadFont(const RtString& path, RtNumber n) {
    if (!renderer2d) return;
    const int32_t font = FontNumber(n);
    // Made current before the load is tried, so the font stays current even when its file fails.
    currentFont = font;
    std::string resolved;
    if (ResolveMediaFile(mediaLookup, path.CStr(), resolved) &&
        LoadSpriteImage(*renderer2d, kFirstFontSlot + font, resolved.c_str(), renderer2d->fontColourKey,
                        false)) {
        return;
    }
    // Reached when the path does not resolve or its picture does not load into the font's slot.
    LoadBuiltInFont(*renderer2d, font);
}

void SetFont(RtNumber n) {
    if (renderer2d) currentFont = FontNumber(n);
}

void PrintText(const RtString& text, RtNumber x, RtNumber y) {
    if (!renderer2d) return;
    DrawText(*renderer2d, currentFont, {text.CStr(), text.Length()}, static_cast<float>(x),
             static_cast<float>(y), 0);
}

void PrintNumber(RtNumber number, RtNumber x, RtNumber y) {
    if (!renderer2d) return;
    char text[kNumberTextSize];
    const size_t length = FormatNumberText(number, text);
    DrawText(*renderer2d, currentFont, {text, length}, static_cast<float>(x), static_cast<float>(y), 0);
}

void GetFontSize(RtNumber& width, RtNumber& height) {
    int32_t w = 0, h = 0;
    if (renderer2d) FontCellSize(*renderer2d, currentFont, w, h);
    width = w;
    height = h;
}
