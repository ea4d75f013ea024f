// The eight numbered file channels of game code: typed values and text lines read and written one after
// another at a file's position.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// Every command but IsEndOfFile ends the program with error 7 for a channel outside 0..7 (after truncation
// toward zero), and reads and writes end it with error 3 when they fail or the channel is closed.

// Opens for reading an existing file (readFlag not 0), shared with other readers only, or creates the file
// anew for writing, held alone. 1 on success, 0 when the file cannot be opened or created.
RtNumber OpenFileChannel(RtNumber channel, const RtString& fileName, RtNumber readFlag);
void CloseFileChannel(RtNumber channel);
// 1 when the reads have consumed the size the file had at opening; also 1 for a channel outside 0..7.
RtNumber IsEndOfFile(RtNumber channel);
// The size of a file in bytes, 0 when it cannot be opened.
RtNumber GetFileLength(const RtString& fileName);

// Little-endian unsigned values and IEEE doubles. Each read counts its width into the position before it
// reads, so a failed read has still moved the position.
void ReadFileByte(RtNumber channel, RtNumber& out);
void ReadFileWord(RtNumber channel, RtNumber& out);
void ReadFileLong(RtNumber channel, RtNumber& out);
void ReadFileDouble(RtNumber channel, RtNumber& out);
// Exactly count bytes; the text ends at the first zero among them. A count of 0 or less gives the empty
// text without looking at the channel.
void ReadFileString(RtNumber channel, RtString& out, RtNumber count);
// One text line (see ReadTextLine); lines longer than 1024 bytes come back in parts.
void ReadFileLine(RtNumber channel, RtString& out);
// One text line read as a number.
void ReadFileNumber(RtNumber channel, RtNumber& out);

// Writes leave the position and size alone.
void WriteFileByte(RtNumber channel, RtNumber value);    // one byte: the whole value's low 8 bits
void WriteFileWord(RtNumber channel, RtNumber value);    // two bytes: the whole value's low 16 bits
void WriteFileLong(RtNumber channel, RtNumber value);    // four: low 32 bits, 0..4294967295 and negatives alike
void WriteFileDouble(RtNumber channel, RtNumber value);  // the 8 bytes of the double
void WriteFileString(RtNumber channel, const RtString& text);  // the bytes only, no terminator or line end
void WriteFileLine(RtNumber channel, const RtString& text);    // the text and "\r\n"
void WriteFileNumber(RtNumber channel, RtNumber value);        // the number's text and "\r\n"

// Program exit: closes every channel still open, from 7 down to 0.
void CloseAllFileChannels();
