// The game commands that read and write numbered lines of small data files through the line file cache.
// None of them ends the program: a line number outside 0..255 records error 7 and the readers answer
// "NO_DATA", a file that cannot be read answers "NO_FILE".
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// The line's number value; the marker answers read as 0.
void ReadDataLineNumber(const RtString& fileName, RtNumber line, RtNumber& out);
void ReadDataLineText(const RtString& fileName, RtNumber line, RtString& out);
// The number as its text: at most ten significant digits, no trailing point.
void WriteDataLineNumber(const RtString& fileName, RtNumber line, RtNumber value);
// Text longer than 1023 characters is cut there.
void WriteDataLineText(const RtString& fileName, RtNumber line, const RtString& value);
