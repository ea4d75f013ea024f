// These test programs never start the runtime, so its main routine never runs; the linker still wants it
// because the start-up code comes along with the runtime library.
#include <cstdlib>

#include "core/startup.h"

void GameMain() {
    std::abort();
}
