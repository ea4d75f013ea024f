// The procedure the game window's messages are dispatched to.
#pragma once

#include <cstdint>

#include "platform/window.h"

intptr_t WindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
