#include "gfx2d/gl_state_claim.h"

OwedGlState owedGlState;

void Owe2DGlState(GlStateGiveBack giveBack, void* holder) { owedGlState = {giveBack, holder}; }

void Give2DGlStateBack() {
    const OwedGlState owed = owedGlState;
    // Cleared first: putting the state back may pass through 2D code that claims it.
    owedGlState = {};
    if (owed.giveBack) owed.giveBack(owed.holder);
}

void ForgetOwed2DGlState(const void* holder) {
    if (owedGlState.holder == holder) owedGlState = {};
}
