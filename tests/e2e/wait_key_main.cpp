// A program that waits for a typed key again and again, saying on standard output when it starts and ends
// each wait.
#include <cstdio>

#include "entry/entry.h"
#include "korvane.h"

[[noreturn]] void GameMain() {
    for (int wait = 1;; ++wait) {
        std::printf("waiting %d\n", wait);
        std::fflush(stdout);
        WaitForKey();
        std::printf("returned %d\n", wait);
        std::fflush(stdout);
    }
}

int main(int argc, char** argv) { ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain); }
