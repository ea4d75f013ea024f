// The text line reader shared by file channels, line files and INI files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

// Longest line one read gives; a longer line comes back in parts of this size.
constexpr int kLineReadBudget = 1024;

// Reads one line at the file's position: pieces of at most 64 bytes, at most kLineReadBudget bytes in all.
// A line feed ends the line and the file pointer is moved back to just after it; a carriage return right
// before the line feed is dropped. A piece that ends early (the end of the file) ends the line as a line
// feed after its last byte would, which leaves the pointer one byte past the end. The text stops at its
// first zero byte. `consumed` receives how far the pointer moved (the reader's position count).
// Returns false at the end of the file (nothing left to read) and on a read error, even when earlier
// pieces of this line had arrived.
bool ReadTextLine(platform::File& file, std::string& line, int64_t& consumed);

// A file's bytes already in memory, read with the same rules as the file itself: a whole file is read in
// one call and then split here, without a system call per line.
struct TextBytes {
    std::string_view bytes;
    int64_t at = 0;  // the pointer; one past the end after a last line without a line feed

    int64_t Read(void* buffer, int64_t count);
    int64_t Skip(int64_t delta) { return at += delta; }
};

bool ReadTextLine(TextBytes& source, std::string& line, int64_t& consumed);
