#include "core/frame.h"

#include "base/end_program.h"
#include "base/error_state.h"
#include "core/main_window.h"
#include "core/window_commands.h"
#include "gfx2d/renderer.h"
#include "gfx3d/rodazoro3r.h"
#include "input/input_state.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/debugger.h"

FrameClock frameClock;
uint8_t pauseFlag = 0;

namespace {

constexpr int kPausedIdleMs = 100;

// Escape and Alt+F4 end the program between frames, so the end report names the line of the game's
// PresentFrame statement.
[[noreturn]] void EndAtFrameEnd() {
    errorState.errorCode = 0;
    errorState.errorLine = errorState.currentLine;
    EndProgram();
}

// A tap shorter than a frame counts too, even when game code read the keyboard since it happened.
bool EndRequested(const InputState& state) {
    if (escapeEndsProgram &&
        (KeyDownInFrame(state, kKeyEscapeAlternative) || KeyDownInFrame(state, kKeyEscape)))
        return true;
    return KeyDownInFrame(state, kKeyLeftAlt) && KeyDownInFrame(state, kKeyF4);
}

}  // namespace

RtNumber ClockNow() { return renderer2d ? renderer2d->Now() : platform::NowMs(); }

void PresentFrame() {
    VavaDARazuruvo* renderer = renderer2d;
    // Once a frame is cheap enough to notice a debugger that attached or went away.
    platform::RefreshDebuggerPresent();
    KeepWindowInFrontAtFrameEnd();

    frameClock.previousFrameStart = frameClock.currentFrameStart;
    frameClock.currentFrameStart = ClockNow();

    // The window procedure clears the flag when the window is activated again.
    while (pauseFlag && renderer) {
        renderer->PumpMessages();
        platform::SleepMs(kPausedIdleMs);
    }

    if (input) {
        ReadKeyboard(*input);
        input->mouseSampleDue = 1;
        if (EndRequested(*input)) EndAtFrameEnd();
        EndKeyFrame(*input);
    }

    if (renderer3d) renderer3d->FinishFrame();
    if (!renderer) return;
    renderer->SwapAndPace();

    // Start the next frame: plain colour, no blending, the backdrop behind everything.
    renderer->ResetFrameState();
    renderer->DrawBackgroundSet(0);
    renderer->SetupProjection(0, 0, 0, 0);
    if (renderer3d) renderer3d->ResetFrameState();
}

RtNumber GetElapsedTime() { return ClockNow() - frameClock.baseTime; }

RtNumber FrameTimeBetween(RtNumber previousFrameStart, RtNumber currentFrameStart) {
    const RtNumber difference = currentFrameStart - previousFrameStart;
    return difference > 0 ? difference : 1;
}

RtNumber GetFrameTime() {
    return FrameTimeBetween(frameClock.previousFrameStart, frameClock.currentFrameStart);
}

void SleepMilliseconds(RtNumber ms) { platform::SleepMs(TruncateToInt(ms)); }
