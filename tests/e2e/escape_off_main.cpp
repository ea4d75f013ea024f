// A program whose main routine switches Escape off and then only presents frames.
#include "korvane.h"

void GameMain() {
    SetEscapeEndsProgram(0);
    for (;;) PresentFrame();
}

int main(int argc, char** argv) { RunProgram(argc, argv, ProjectSettings{}, "Zephyrine"); }
