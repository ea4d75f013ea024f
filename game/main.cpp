// Zephyrine's entry: the settings the game is built with.
#include "entry/entry.h"
#include "game_main.h"
#include "korvane.h"

// Builds an 800 × 600 windowed, 60-frame configuration with debugging on and the pointer hidden,
// then hands control to ProgramMain with GameMain.
int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = 800;
    settings.screenHeight = 600;
    settings.fullScreen = 0;
    settings.frameRate = 60;
    settings.multisampleSamples = 0;
    settings.debugMode = 1;
    settings.hideMousePointer = 1;
    settings.windowIcon = "zephyrine.png";
    ProgramMain(argc, argv, settings, "Zephyrine", GameMain);
}
