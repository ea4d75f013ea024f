// Until the game itself lands, the main routine only presents frames.
#include "game_main.h"

#include "korvane.h"

void GameMain() {
    for (;;) PresentFrame();
}
