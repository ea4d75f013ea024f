/*
 * Game-facing entry points that convert RtNumber arguments to floats and pass them to the shared
 * renderer3d, or to renderer2d for textures. Each does nothing when its renderer is absent. Bad
 * arguments found here, or refused by the renderer, are recorded as kErrorArgument.
 */
#include "gfx3d/draw_commands.h"

#include <cmath>

#include "base/error_state.h"
#include "gfx2d/renderer.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/model_textures.h"
#include "gfx3d/rodazoro3r.h"

namespace {

Vector3 Vector(RtNumber x, RtNumber y, RtNumber z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

uint32_t ColourArgument(RtNumber colour) { return static_cast<uint32_t>(TruncateToInt(colour)); }

}  // namespace

void DrawModel(RtNumber slot, RtNumber frame, RtNumber x, RtNumber y, RtNumber z, RtNumber turnX,
               RtNumber turnY, RtNumber turnZ, RtNumber scale) {
    ModelPlacementArguments placement;
    // The frame is not checked here, unlike the position, turns and scale; it goes to the renderer
    // as given.
    placement.frame = frame;
    placement.position = Vector(x, y, z);
    placement.turns = Vector(turnX, turnY, turnZ);
    placement.scale = static_cast<float>(scale);
    // Checked before the slot lookup, so bad arguments record the error even when the slot is
    // empty or there is no renderer.
    if (!Finite(placement.position) || !Finite(placement.turns) || !std::isfinite(placement.scale)) {
        RecordError(kErrorArgument);
        return;
    }
    Model* model = ModelInSlot(slot);
    // With no renderer or an empty slot, nothing is drawn and no error is recorded.
    if (renderer3d && model) renderer3d->DrawModel(*model, placement);
}

void SetCamera(RtNumber x, RtNumber y, RtNumber z, RtNumber lookX, RtNumber lookY, RtNumber lookZ) {
    // Validation is left to the renderer; a false return records the error.
    if (renderer3d && !renderer3d->SetCamera(Vector(x, y, z), Vector(lookX, lookY, lookZ)))
        RecordError(kErrorArgument);
}

void SetCameraLens(RtNumber fieldOfViewDegrees, RtNumber nearDistance, RtNumber farDistance) {
    const Lens lens{static_cast<float>(fieldOfViewDegrees), static_cast<float>(nearDistance),
                    static_cast<float>(farDistance)};
    if (renderer3d && !renderer3d->SetLens(lens)) RecordError(kErrorArgument);
}

void SetLight(RtNumber dirX, RtNumber dirY, RtNumber dirZ, RtNumber colour) {
    if (renderer3d && !renderer3d->SetLight(Vector(dirX, dirY, dirZ), ColourArgument(colour)))
        RecordError(kErrorArgument);
}

void SetAmbientLight(RtNumber colour) {
    if (renderer3d) renderer3d->SetAmbientLight(ColourArgument(colour));
}

void SetModelTexture(RtNumber modelSlot, RtNumber spriteSlot) {
    // Without a ready 2D context nothing happens and no error is recorded.
    if (!renderer2d || !renderer2d->contextReady) return;
    Model* model = ModelInSlot(modelSlot);
    const RtInt sprite = TruncateToInt(spriteSlot);
    // Every negative sprite slot is passed on as −1, the value that removes the texture.
    if (!model || !GiveModelSpritePicture(*model, *renderer2d, sprite < 0 ? -1 : sprite))
        RecordError(kErrorArgument);
}
