// Zephyrine's entry: the settings the game is built with.
#include "korvane.h"

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = 800;
    settings.screenHeight = 600;
    settings.fullScreen = 0;
    settings.frameRate = 60;
    settings.multisampleSamples = 0;
    settings.debugMode = 1;
    settings.hideMousePointer = 1;
    RunProgram(argc, argv, settings, "Zephyrine");
}
