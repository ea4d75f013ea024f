// The open/save file dialog, shown by the desktop's dialog program.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// The game's screen is left while the dialog is up and entered again after it. Start-up installs the two
// steps (the renderer lives above this library); unset, they do nothing.
using ScreenModeStep = void (*)();
void SetFileDialogScreenSteps(ScreenModeStep leave, ScreenModeStep reenter);

// Lets the player pick a file to open (openFlag not 0) or to save. `filter` pairs descriptions with
// patterns, all separated by "|": "Images|*.png;*.bmp|All|*.*". Gives the chosen path with "/" separators,
// or "NO_FILE" when the dialog was cancelled or cannot be shown.
RtString ChooseFile(RtNumber openFlag, const RtString& filter);
