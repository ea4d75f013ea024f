// Restricting drawing to a rectangle of the window.
#pragma once

#include "base/number.h"

// Later drawing lands in the rectangle with its top-left at (x, y), its own origin there; a width or
// height of 0 or less selects the whole window again.
void SetViewport(RtNumber x, RtNumber y, RtNumber width, RtNumber height);
