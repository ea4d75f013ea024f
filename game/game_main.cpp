// Until the game itself lands, the main routine only presents frames.
#include "korvane.h"

void GameMain() {
    for (;;) PresentFrame();
}
