// Starts a program or binds a library function by the names a game would give, from wherever the tests
// copy it to, and prints what came of it:
//   ext-beside-probe run COMMAND             "started S exit E"
//   ext-beside-probe bind LIBRARY FUNCTION   "bound N" (N what the bound int() function returns) or "unbound"
#include <cstdio>
#include <cstring>

#include "ext/dll_functions.h"
#include "ext/programs.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "run") == 0) {
        RtNumber exitCode = -1;
        const RtNumber started = RunProgram(argv[2], 1, 0, exitCode);
        std::printf("started %g exit %g\n", started, exitCode);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "bind") == 0) {
        RtString library(argv[2]);
        void* function = nullptr;
        BindDllFunction(library, argv[3], function);
        if (function == nullptr) {
            std::printf("unbound\n");
        } else {
            std::printf("bound %d\n", reinterpret_cast<int (*)()>(function)());
        }
        return 0;
    }
    std::fprintf(stderr, "usage: ext-beside-probe run COMMAND | bind LIBRARY FUNCTION\n");
    return 2;
}
