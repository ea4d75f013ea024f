/*
 * Game-facing wrappers over the single renderer2d instance, each doing nothing, or reporting
 * zeros, while that instance is null.
 */
#include "gfx2d/renderer_commands.h"

#include <GL/gl.h>

#include "gfx2d/gl_state_claim.h"
#include "gfx2d/renderer.h"

void SetFrameRate(RtNumber fps) {
    // The rate is truncated before conversion, so 59.9 frames per second becomes 59.
    if (renderer2d) renderer2d->framePeriod = FramePeriodFor(TruncateToInt(fps));
}

RtNumber IsFullScreen() { return renderer2d && renderer2d->fullScreen ? 1 : 0; }

void GetScreenSize(RtNumber& width, RtNumber& height) {
    width = renderer2d ? renderer2d->width : 0;
    height = renderer2d ? renderer2d->height : 0;
}

void ClearScreen() {
    Claim2DGlState();
    if (!renderer2d) return;
    renderer2d->ClearBackgroundSet(0);
    // Only the colour buffer is cleared here, after background set 0 has been emptied.
    glClear(GL_COLOR_BUFFER_BIT);
}
