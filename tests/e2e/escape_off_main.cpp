// A program whose main routine switches Escape off and then only presents frames.
#include "entry/entry.h"
#include "korvane.h"

[[noreturn]] void GameMain() {
    SetEscapeEndsProgram(0);
    for (;;) PresentFrame();
}

int main(int argc, char** argv) { ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain); }
