// A program that writes every character typed as "typed <byte>" on standard output, presenting frames
// in between; Escape ends it.
#include <cstdio>

#include "korvane.h"

void GameMain() {
    for (;;) {
        const RtString typed = GetTypedCharacter();
        if (typed.Length() != 0) {
            std::printf("typed %d\n", static_cast<unsigned char>(typed.CStr()[0]));
            std::fflush(stdout);
        }
        PresentFrame();
    }
}

int main(int argc, char** argv) { RunProgram(argc, argv, ProjectSettings{}, "Zephyrine"); }
