// A program that asks for a number again and again on the game screen, saying on standard output when it
// starts asking and what it read.
#include <cstdio>

#include "entry/entry.h"
#include "korvane.h"

[[noreturn]] void GameMain() {
    for (int ask = 1;; ++ask) {
        std::printf("typing %d\n", ask);
        std::fflush(stdout);
        RtNumber number = 0;
        InputNumber(number, 10, 10);
        std::printf("number %.17g\n", number);
        std::fflush(stdout);
    }
}

int main(int argc, char** argv) { ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain); }
