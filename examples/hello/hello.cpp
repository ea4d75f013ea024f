// Hello: the smallest game to start from. It opens a window, writes a line in the built-in font and
// fills a box; Escape, Alt+F4 or closing the window ends it.
#include <korvane/korvane.h>

namespace {

// The main routine never returns: each pass draws one frame and presents it. PresentFrame also paces the
// frames, reads the keyboard and ends the program on Escape.
[[noreturn]] void GameMain() {
    for (;;) {
        ClearScreen();
        PrintText("Hello from Korvane! Escape ends.", 32, 32);
        // Colours are 0x00BBGGRR: this orange is red 255, green 128, blue 0.
        DrawRect(220, 180, 200, 120, 0x0080FF);
        PresentFrame();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = 640;
    settings.screenHeight = 480;
    settings.hideMousePointer = 0;
    ProgramMain(argc, argv, settings, "Example: hello", GameMain);
}
