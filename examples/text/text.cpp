// Text in the built-in font and in a font loaded from a picture, which the example makes itself.
//
// A font is a picture of 16 × 8 equal cells holding the characters 0..127 in order; a picture higher than
// wide holds 16 × 16 cells, for 0..255. Pixels in the font colour key, black unless SetTransparentColour
// changes it, are transparent.
// Up to 32 fonts are loaded at once; PrintText draws with the current one, one cell a character.
#include <korvane/korvane.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Colours are written 0x00BBGGRR.
constexpr int kBackground = 0x303030;
constexpr int kTile = 0x802000;

constexpr int kCell = 12;
constexpr int kFontPicture = 1;  // the sprite slot the font picture is drawn in

// Font 1: bold glyphs on blue tiles in cells of 12 × 12 pixels, written to `file` and loaded from it.
// False when the picture could not be written.
bool MakeTileFont(const RtString& file) {
    // Render target 0 sends drawing into the slot, a transparent picture to begin with.
    CreateRenderTarget(0, kFontPicture, 16 * kCell, 8 * kCell);
    UseRenderTarget(0);
    SetFont(0);
    for (int code = 32; code < 128; ++code) {
        const int x = code % 16 * kCell;
        const int y = code / 16 * kCell;
        DrawRect(x, y, kCell - 1, kCell - 1, kTile);
        // The built-in glyph twice, a pixel apart, makes it bold.
        PrintText(CharFromCode(code), x + 1, y + 2);
        PrintText(CharFromCode(code), x + 2, y + 2);
    }
    UseRenderTarget(-1);  // back to the window
    if (SaveSprite(file, kFontPicture) == 0) return false;
    LoadFont(file, 1);  // loads font 1 and makes it current
    return true;
}

// "Its cells are 8 x 8 pixels." for the current font: text joins with numbers by +.
RtString CellSizeText() {
    RtNumber width, height;
    GetFontSize(width, height);
    return RtString("Its cells are ") + width + " x " + height + " pixels.";
}

}  // namespace

[[noreturn]] void GameMain() {
    const RtString file = GetTempDir() + "example-text-font.bmp";
    const bool made = MakeTileFont(file);
    if (made) DeleteFile(file);  // the font stays loaded; a file we did not write is not ours to delete

    for (;;) {
        // Nothing clears the window between frames: paint the background first.
        DrawRect(0, 0, kWidth, kHeight, kBackground);

        // Font 0 is loaded at start-up: "smalfont.bmp" beside the program, or else the built-in font.
        SetFont(0);
        PrintText("Font 0, loaded at start-up: the built-in font.", 20, 40);
        PrintText(CellSizeText(), 20, 56);
        PrintText("Escape ends.", 20, 440);

        if (made) {
            SetFont(1);
            PrintText("FONT 1, LOADED FROM A PICTURE", 20, 120);
            PrintText(CellSizeText(), 20, 140);
        } else {
            PrintText("The font picture could not be written, so there is no font 1.", 20, 120);
        }
        PresentFrame();
    }
}

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    ProgramMain(argc, argv, settings, "Example: Text", GameMain);
}
