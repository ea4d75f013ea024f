// A program that asks for the screen modes its arguments name, as "width height fullScreen" triples,
// and prints the size it has after each; with "x-error" it first makes the display report an error, with
// "icon FILE" it first sets the window's icon.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "entry/entry.h"
#include "korvane.h"

namespace {

int argumentCount = 0;
char** arguments = nullptr;

// A request the X server refuses, sent on a connection of our own: the runtime's error handler sees it.
void ProvokeDisplayError() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XMapWindow(display, 0x3FFFFFF);
    XSync(display, False);
}

[[noreturn]] void GameMain() {
    int first = 1;
    if (argumentCount > 1 && std::string_view(arguments[1]) == "x-error") {
        ProvokeDisplayError();
        first = 2;
    }
    if (argumentCount > first + 1 && std::string_view(arguments[first]) == "icon") {
        std::printf("icon %g\n", SetWindowIcon(arguments[first + 1]));
        first += 2;
    }
    for (int i = first; i + 2 < argumentCount; i += 3) {
        SetScreenMode(std::atof(arguments[i]), std::atof(arguments[i + 1]), std::atof(arguments[i + 2]));
        RtNumber width = 0, height = 0;
        GetScreenSize(width, height);
        std::printf("mode %g %g\n", width, height);
        std::fflush(stdout);
    }
    for (;;) PresentFrame();
}

}  // namespace

int main(int argc, char** argv) {
    argumentCount = argc;
    arguments = argv;
    ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain);
}
