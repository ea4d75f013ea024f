// Example: drawing into a render target, then showing what was drawn repeated and scaled up, and saving
// a screenshot.
//     Space   draws the picture again in the next colours
//     S       saves what the window shows as screenshot.bmp beside the program
//     Escape  ends
#include <korvane/korvane.h>

namespace {

// A render target (0..31) draws into a sprite slot: whatever is drawn while it is in use lands in the
// slot's picture, which is then drawn like any loaded sprite.
constexpr int kTarget = 0;
constexpr int kTileSlot = 1;
constexpr int kTileSize = 64;

// Colours are 0x00BBGGRR.
constexpr RtNumber kGrey = 0x404040;
constexpr RtNumber kPalette[] = {0x0000D0, 0x00C000, 0xD00000, 0x00D0D0, 0xD000D0};
constexpr int kPaletteSize = 5;

// The picture: four quarters, each in the palette colour `shift` places on from its own. It is drawn
// once, not every frame: the target keeps it.
void DrawTile(int shift) {
    UseRenderTarget(kTarget);  // from here on (0, 0) is the picture's top-left corner
    const int half = kTileSize / 2;
    for (int quarter = 0; quarter < 4; ++quarter) {
        DrawRect((quarter % 2) * half, (quarter / 2) * half, half, half,
                 kPalette[(quarter + shift) % kPaletteSize]);
    }
    UseRenderTarget(-1);  // back to the window
}

[[noreturn]] void GameMain() {
    CreateRenderTarget(kTarget, kTileSlot, kTileSize, kTileSize);
    int shift = 0;
    DrawTile(shift);
    RtString message = "Space: new colours   S: save a screenshot";

    for (;;) {
        DrawRect(0, 0, 640, 480, kGrey);
        // Repeated along the top at its own size, and once more scaled up four times.
        for (int i = 0; i < 8; ++i) DrawSprite(kTileSlot, 16 + i * 78, 16);
        DrawStretchedSprite(kTileSlot, 192, 112, 4 * kTileSize, 4 * kTileSize);

        // Typed characters queue up, so a key tapped between two frames is not missed.
        for (RtString typed = GetTypedCharacter(); typed.Length() != 0; typed = GetTypedCharacter()) {
            if (typed == "s" || typed == "S") {
                // The screenshot is the window as drawn so far in this frame, written as a whole file.
                message = SaveScreen("screenshot.bmp") != 0 ? "Saved screenshot.bmp" : "Could not save";
            } else if (typed == " ") {
                shift = (shift + 1) % kPaletteSize;
                DrawTile(shift);
            }
        }
        PrintText(message, 16, 440);
        PresentFrame();
    }
}

}  // namespace

// The entry starts the runtime with these settings and runs GameMain.
int main(int argc, char** argv) {
    ProjectSettings settings;  // the rest keep their defaults
    settings.screenWidth = 640;
    settings.screenHeight = 480;
    settings.hideMousePointer = 0;
    ProgramMain(argc, argv, settings, "Example: Render target", GameMain);
}
