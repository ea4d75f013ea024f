// The mouse moves a ball; a ring turns red while the ball touches it.
//
// TestSpriteCollision compares the two pictures pixel by pixel: the ball inside the ring's hole, or by a
// corner of the ring's picture, lies within the ring's box without touching the ring itself. BoxesOverlap
// is the quick test of the boxes alone; both answers are shown.
#include <korvane/korvane.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Colours are written 0x00BBGGRR. Pixels drawn in the sprite colour key are transparent.
constexpr int kBackground = 0x302020;
constexpr int kYellow = 0x00FFFF;
constexpr int kBlue = 0xC08040;
constexpr int kRed = 0x2020E0;
constexpr int kTransparent = 0x8000FF;  // the sprite colour key until SetTransparentColour changes it

constexpr int kBallSlot = 1;
constexpr int kRingSlot = 2;     // the ring while nothing touches it
constexpr int kRedRingSlot = 3;  // and while the ball does
constexpr int kBallRadius = 12;
constexpr int kRingRadius = 60;
constexpr int kHoleRadius = 35;
constexpr int kRingX = kWidth / 2 - kRingRadius;  // the ring picture's top-left on the screen
constexpr int kRingY = kHeight / 2 - kRingRadius;

// A disc of radius r about (cx, cy), one line per row of pixels.
void DrawDisc(int cx, int cy, int r, int colour) {
    for (int y = cy - r; y < cy + r; ++y) {
        const RtNumber dy = y + 0.5 - cy;
        const int half = static_cast<int>(SquareRoot(r * r - dy * dy) + 0.5);
        if (half > 0) DrawLine(cx - half, y, cx + half - 1, y, colour);
    }
}

// Render target 0 sends drawing into the slot, a transparent picture of size × size to begin with.
void BeginPicture(int slot, int size) {
    CreateRenderTarget(0, slot, size, size);
    UseRenderTarget(0);
}

void MakePictures() {
    BeginPicture(kBallSlot, 2 * kBallRadius);
    DrawDisc(kBallRadius, kBallRadius, kBallRadius, kYellow);
    // A ring is a disc with a smaller one cut out of it in the transparent colour.
    BeginPicture(kRingSlot, 2 * kRingRadius);
    DrawDisc(kRingRadius, kRingRadius, kRingRadius, kBlue);
    DrawDisc(kRingRadius, kRingRadius, kHoleRadius, kTransparent);
    BeginPicture(kRedRingSlot, 2 * kRingRadius);
    DrawDisc(kRingRadius, kRingRadius, kRingRadius, kRed);
    DrawDisc(kRingRadius, kRingRadius, kHoleRadius, kTransparent);
    UseRenderTarget(-1);  // back to the window
}

const char* YesNo(RtNumber answer) { return answer != 0 ? "yes" : "no"; }

}  // namespace

[[noreturn]] void GameMain() {
    MakePictures();
    for (;;) {
        // The pointer's place in the window (its buttons are not used here).
        RtNumber mouseX, mouseY, left, right;
        GetMouseState(mouseX, mouseY, left, right);
        const RtNumber ballX = mouseX - kBallRadius;
        const RtNumber ballY = mouseY - kBallRadius;

        const int ballSize = 2 * kBallRadius;
        const int ringSize = 2 * kRingRadius;
        const RtNumber boxes =
            BoxesOverlap(ballX, ballY, ballSize, ballSize, kRingX, kRingY, ringSize, ringSize);
        const RtNumber touching = TestSpriteCollision(kBallSlot, ballX, ballY, kRingSlot, kRingX, kRingY);

        // Nothing clears the window between frames: paint the background first.
        DrawRect(0, 0, kWidth, kHeight, kBackground);
        DrawSprite(touching != 0 ? kRedRingSlot : kRingSlot, kRingX, kRingY);
        DrawSprite(kBallSlot, ballX, ballY);
        PrintText("Move the mouse. Escape ends.", 8, 8);
        PrintText(RtString("Boxes overlap: ") + YesNo(boxes), 8, 24);
        PrintText(RtString("Pixels touch:  ") + YesNo(touching), 8, 40);
        PresentFrame();
    }
}

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    settings.hideMousePointer = 0;  // the pointer stays visible, and the mouse reads where it is
    ProgramMain(argc, argv, settings, "Example: Mouse collision", GameMain);
}
