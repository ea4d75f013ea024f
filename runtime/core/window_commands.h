// The window procedure and the small window-level commands.
#pragma once

#include <cstdint>

#include "lang/number.h"
#include "platform/window.h"

intptr_t WindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

void ShowMousePointer(RtNumber on);
void SetAutoPause(RtNumber on);
void SetEscapeEndsProgram(RtNumber on);
RtNumber GetWindowHandle();
void SetScreenMode(RtNumber width, RtNumber height, RtNumber fullScreen);
