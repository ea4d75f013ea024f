// Every command game code may call.
#pragma once

#include "core/end_program.h"
#include "core/error_state.h"
#include "core/frame.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/trace_line.h"
#include "core/window_commands.h"
#include "gfx2d/renderer.h"
#include "input/input_state.h"
#include "lang/number.h"
