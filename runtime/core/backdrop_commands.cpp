#include "core/backdrop_commands.h"

#include <GL/gl.h>

#include <string>

#include "core/frame.h"
#include "files/media_lookup.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/renderer.h"
#include "gfx2d/screen_grabs.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"

namespace {

constexpr double kFadeMs = 1500;
constexpr int32_t kIncomingSet = 1;
constexpr int32_t kOutgoingSet = 2;

}  // namespace

RtNumber CrossfadeBackground(const RtString& path) {
    Claim2DGlState();
    if (!renderer2d) return 0;
    std::string resolved;
    if (!ResolveMediaFile(mediaLookup, path.CStr(), resolved)) return 0;
    VavaDARazuruvo& renderer = *renderer2d;

    CopyScreenToSet(renderer, kOutgoingSet);
    // A file that is no picture would fade the screen to black and lose the backdrop.
    if (!LoadBackgroundSet(renderer, kIncomingSet, resolved.c_str())) {
        renderer.ClearBackgroundSet(kOutgoingSet);
        return 0;
    }
    renderer.ClearBackgroundSet(0);
    glClear(GL_COLOR_BUFFER_BIT);

    // The two pictures are added with weights c and 1 − c; c falls from 1 to 0 over the fade.
    const double start = renderer.Now();
    double c = 0.9;
    do {
        SetAlphaMode(c);
        renderer.DrawBackgroundSet(kOutgoingSet);
        SetAlphaMode(1 - c);
        renderer.DrawBackgroundSet(kIncomingSet);
        PresentFrame();
        c = (start + kFadeMs - renderer.Now()) / kFadeMs;
    } while (c > 0 && c < 1);

    renderer.ClearBackgroundSet(kIncomingSet);
    renderer.ClearBackgroundSet(kOutgoingSet);
    LoadBackgroundSet(renderer, 0, resolved.c_str());
    SetAlphaMode(0);
    renderer.DrawBackgroundSet(0);
    PresentFrame();
    return 1;
}
