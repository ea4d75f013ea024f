#include "gfx2d/viewport.h"

#include "gfx2d/renderer.h"

void SetViewport(RtNumber x, RtNumber y, RtNumber width, RtNumber height) {
    if (!renderer2d) return;
    const int32_t w = TruncateToInt(width);
    const int32_t h = TruncateToInt(height);
    // An empty size means the whole window, not a window-sized area moved partly off the screen.
    if (w <= 0 || h <= 0) {
        renderer2d->SetupProjection(0, 0, 0, 0);
        return;
    }
    renderer2d->SetupProjection(TruncateToInt(x), TruncateToInt(y), w, h);
}
