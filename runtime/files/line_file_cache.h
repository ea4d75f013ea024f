// Text files as arrays of up to 256 lines: one file at a time is held in memory, read whole when it is
// selected and written back when another file is selected and at program exit.
#pragma once

#include <cstdint>
#include <string>

#include "base/number.h"
#include "lang/rt_string.h"

constexpr int kLineFileLines = 256;
constexpr int kLineFileLineSize = 1024;  // a line holds at most 1023 characters and its terminator

struct LineFileCache {
    std::string fileName;  // exactly as the game gave it; empty when nothing is cached
    char lines[kLineFileLines][kLineFileLineSize] = {};
    int32_t lastLine = 0;  // highest line index in use; every line above it is empty
    uint8_t changed = 0;   // lines were written since the file was loaded or written back
    uint8_t loaded = 0;    // the file was read from disk (or an archive), not merely named
    // A file stands under the name that could not be read (whole): the player's file is never written
    // over with what little the cache holds of it.
    uint8_t unreadable = 0;

    // What the game does not see is kept for the write-back: the file's bytes as read, where each line
    // read from them lies (with its line end), and the bytes past the last line that fits the cache, so
    // that every line the game did not write goes back byte for byte.
    std::string fileBytes;
    int32_t linesRead = 0;
    uint32_t lineStart[kLineFileLines] = {};
    uint32_t lineBytes[kLineFileLines] = {};
    uint8_t written[kLineFileLines] = {};  // the game wrote the line: it goes back as the cache holds it
};

extern LineFileCache lineFileCache;

// Makes the cache hold the named file: a changed cache is written back under its name first, then the
// file is read. The same name again keeps the cache as it is; a name found missing or unreadable is not
// looked for again until another name was selected in between. A null name only writes back and empties
// the cache (program exit). Returns 0, or 3 (also recorded as the error code) when the file cannot be
// found or read; the name stays selected with no lines, so writes to a missing file make a new one.
int SelectLineFile(const char* fileName);

// Line `index` of the file without its trailing control characters (bytes 0..31; letters above 127
// stay), or "NO_DATA" when that leaves nothing. "NO_DATA" and code 7 (recorded) for an index outside
// 0..255; "NO_FILE" and code 3 when the file cannot be read. Returns the code, 0 when the line was read.
int GetFileLine(const char* fileName, RtInt index, RtString& out);

// The cached text of line `index` as stored, or null with the code GetFileLine would give.
const char* FindFileLine(const char* fileName, RtInt index, int& code);

// Stores `text` as line `index` (cut to 1023 characters) of the named file, which becomes the cached
// file even when it does not exist yet. An index outside 0..255 records code 7 and stores nothing.
void PutFileLine(const char* fileName, RtInt index, const char* text);
