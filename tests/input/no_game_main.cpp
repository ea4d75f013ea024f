// The runtime library brings its start-up code, which names the game's main routine; these tests never
// start the runtime.
#include <cstdlib>

#include "core/startup.h"

void GameMain() {
    std::abort();
}
