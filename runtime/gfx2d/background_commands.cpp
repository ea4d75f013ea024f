/*
 * Shows a backdrop found through the media lookup: a resolved and loaded picture fills background
 * set 0 and is drawn; any failure empties the set and clears the screen.
 */
#include "gfx2d/background_commands.h"

#include <GL/gl.h>

#include <string>

#include "files/media_lookup.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/renderer.h"
#include "gfx2d/sprite_store.h"

void LoadBackground(const RtString& path) {
    // Claimed before the renderer check, so the GL state is set even without a renderer.
    Claim2DGlState();
    if (!renderer2d) return;
    std::string resolved;
    if (ResolveMediaFile(mediaLookup, path.CStr(), resolved) &&
        LoadBackgroundSet(*renderer2d, 0, resolved.c_str())) {
        renderer2d->DrawBackgroundSet(0);
        return;
    }
    renderer2d->ClearBackgroundSet(0);
    glClear(GL_COLOR_BUFFER_BIT);
}
