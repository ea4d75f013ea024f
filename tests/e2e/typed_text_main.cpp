// A program that writes every character typed as "typed <byte>" on standard output, presenting frames
// in between; Escape ends it.
#include <cstdio>

#include "entry/entry.h"
#include "input/input_commands.h"
#include "korvane.h"

[[noreturn]] void GameMain() {
    for (;;) {
        const RtString typed = GetTypedCharacter();
        if (typed.Length() != 0) {
            std::printf("typed %d\n", static_cast<unsigned char>(typed.CStr()[0]));
            std::fflush(stdout);
        }
        PresentFrame();
    }
}

int main(int argc, char** argv) { ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain); }
