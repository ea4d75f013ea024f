// The GL state this library shares with the 3D renderer above it. The 3D renderer leaves its own state in
// place after a draw, so that a run of model draws sets only what changes between them, and registers here
// what puts the 2D state back. Every 2D use of GL claims the state first; while nothing is owed the claim
// is one test.
#pragma once

using GlStateGiveBack = void (*)(void* holder);

struct OwedGlState {
    GlStateGiveBack giveBack = nullptr;  // null while GL holds the 2D state
    void* holder = nullptr;
};
extern OwedGlState owedGlState;

// Records that GL holds another library's state until `giveBack(holder)` puts the 2D state back.
void Owe2DGlState(GlStateGiveBack giveBack, void* holder);
// Puts the owed 2D state back; out of line, as it is the rare path.
void Give2DGlStateBack();
// Forgets what is owed without GL calls, for a context that is gone or a holder that goes.
void ForgetOwed2DGlState(const void* holder);

// Before every 2D use of GL that depends on the state: drawing, reads, uploads, target switches.
inline void Claim2DGlState() {
    if (owedGlState.giveBack) Give2DGlStateBack();
}
