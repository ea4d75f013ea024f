#include "gfx2d/viewport.h"

#include "gfx2d/renderer.h"

void SetViewport(RtNumber x, RtNumber y, RtNumber width, RtNumber height) {
    if (!renderer2d) return;
    renderer2d->SetupProjection(TruncateToInt(x), TruncateToInt(y), TruncateToInt(width),
                                TruncateToInt(height));
}
