// The commands that let the player type a text or a number on the game screen.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// A line editor at (x, y) in the current font over the screen as it is now: typed characters are appended,
// backspace drops the last one, Enter ends the editing. A "_" blinks after the text while nothing is typed.
// `text` is the starting content and receives the result. Frames are presented meanwhile, so Escape and
// the window's close end the program as in the game's own frames. Without a renderer or input it returns
// at once and leaves the text alone.
void InputText(RtString& text, RtNumber x, RtNumber y);
// InputText on an empty text, then the text read as a number (the language's reading: leading white
// space, sign, digits, point, exponent; 0 when it starts with none). Without a renderer or input: 0.
void InputNumber(RtNumber& out, RtNumber x, RtNumber y);
