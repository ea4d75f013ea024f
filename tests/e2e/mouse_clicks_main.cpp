// A program with the pointer hidden that writes "left" on standard output for every frame in which the
// left mouse button reads down.
#include <cstdio>

#include "entry/entry.h"
#include "input/input_commands.h"
#include "korvane.h"

[[noreturn]] void GameMain() {
    std::printf("reading\n");
    std::fflush(stdout);
    for (;;) {
        if (GetMouseAxis(3) != 0) {
            std::printf("left\n");
            std::fflush(stdout);
        }
        PresentFrame();
    }
}

int main(int argc, char** argv) { ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain); }
