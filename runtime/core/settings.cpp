/*
 * Storage for the settings and switches: escapeEndsProgram starts on, both pause flags off.
 */
#include "core/settings.h"

ProjectSettings projectSettings;
uint8_t autoPause = 0;
uint8_t pauseFlag = 0;
uint8_t escapeEndsProgram = 1;
