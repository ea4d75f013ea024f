// Moving a sprite with the arrow keys.
//
// A program hands its settings, its window title and its main routine to ProgramMain, which opens the
// window and runs the routine. The routine loops for ever: read the keys, move, draw, PresentFrame.
// PresentFrame shows the frame, waits for the next one (60 a second) and ends the program on Escape, so a
// game needs no code of its own to quit.
#include <korvane/korvane.h>

#include <algorithm>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Colours are written 0x00BBGGRR.
constexpr int kSky = 0x402010;
constexpr int kYellow = 0x00FFFF;
constexpr int kOrange = 0x0080FF;

// A sprite lives in a numbered slot (0..65503; the fonts have the last 32).
constexpr int kBallSlot = 1;
constexpr int kBallSize = 32;
constexpr int kSpeed = 4;  // pixels a frame

// The picture is drawn by the program itself: a render target sends drawing into a sprite slot, which
// starts out transparent. A yellow disc with an orange stripe, one line per row.
void MakeBall() {
    CreateRenderTarget(0, kBallSlot, kBallSize, kBallSize);
    UseRenderTarget(0);
    const RtNumber r = kBallSize / 2.0;
    for (int y = 0; y < kBallSize; ++y) {
        const RtNumber dy = y + 0.5 - r;  // from the disc's centre to the row's middle
        const int half = static_cast<int>(SquareRoot(r * r - dy * dy) + 0.5);
        DrawLine(r - half, y, r + half - 1, y, y / 4 == 3 ? kOrange : kYellow);
    }
    UseRenderTarget(-1);  // back to the window
}

}  // namespace

[[noreturn]] void GameMain() {
    MakeBall();
    RtNumber x = (kWidth - kBallSize) / 2;
    RtNumber y = (kHeight - kBallSize) / 2;
    for (;;) {
        // IsKeyDown takes a key code (kKeyLeft and the rest, named by the key's place whatever the
        // layout). It is 1 while the key is held, and also once after a tap that began and ended between
        // two frames: a quick tap still moves the ball one step.
        if (IsKeyDown(kKeyLeft)) x -= kSpeed;
        if (IsKeyDown(kKeyRight)) x += kSpeed;
        if (IsKeyDown(kKeyUp)) y -= kSpeed;
        if (IsKeyDown(kKeyDown)) y += kSpeed;
        // Keep it on the screen.
        x = std::clamp<RtNumber>(x, 0, kWidth - kBallSize);
        y = std::clamp<RtNumber>(y, 0, kHeight - kBallSize);

        // Nothing clears the window between frames: paint the background first, then what stands on it.
        DrawRect(0, 0, kWidth, kHeight, kSky);
        DrawSprite(kBallSlot, x, y);
        PrintText("Arrow keys move the ball. Escape ends.", 8, 8);
        PresentFrame();
    }
}

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    ProgramMain(argc, argv, settings, "Example: Moving sprite", GameMain);
}
