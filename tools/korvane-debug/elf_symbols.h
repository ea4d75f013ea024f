// The data symbols of an executable image. The image comes from the program being debugged and is not
// trusted: every offset, size and count read from it is checked against the image, and a malformed image is
// refused as a whole.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

struct ElfSymbols {
    bool positionIndependent = false;  // values are offsets from the load address
    // Defined data symbols by name; where a name is in both tables, the full table's value.
    std::map<std::string, uint64_t, std::less<>> objects;

    // The value of the data symbol `name`, or 0 when there is none.
    uint64_t Value(std::string_view name) const;
};

// Reads the data symbols of a 64-bit executable in the host's byte order from its full and dynamic symbol
// tables. False, with `error` saying what is wrong, when the image is malformed; an image without symbol
// tables is read and has none.
bool ReadElfSymbols(std::string_view image, ElfSymbols& symbols, std::string& error);
