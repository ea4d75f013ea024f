// A program that plays the looping movie its argument names, says on standard output when the movie
// starts and what it returned, then runs frames.
#include <cstdio>

#include "entry/entry.h"
#include "korvane.h"

namespace {

const char* moviePath = "";

[[noreturn]] void GameMain() {
    std::printf("movie starting\n");
    std::fflush(stdout);
    const RtNumber result = PlayVideoLooped(moviePath);
    std::printf("movie returned %g\n", result);
    std::fflush(stdout);
    for (;;) PresentFrame();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) moviePath = argv[1];
    ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain);
}
