// Raw bytes for hand-made media archives, hostile ones included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/media_archive_writer.h"

inline std::string Uint32Bytes(uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

// One directory record.
inline std::string DirectoryRecord(std::string_view name, int32_t offset, uint32_t storedSize) {
    return static_cast<char>(name.size()) + std::string(name) + Uint32Bytes(static_cast<uint32_t>(offset)) +
           Uint32Bytes(storedSize);
}

inline std::string Trailer(std::string_view tag, int32_t directoryOffset) {
    return std::string(tag) + Uint32Bytes(static_cast<uint32_t>(directoryOffset));
}

// An archive of one entry at offset 0 whose stored bytes are `stored` as given.
inline std::string OneEntryArchive(std::string_view name, const std::string& stored) {
    return stored + DirectoryRecord(name, 0, static_cast<uint32_t>(stored.size())) + '\0' +
           Trailer("sbX", static_cast<int32_t>(stored.size()));
}

// An LZO1X stream that carries `bytes` (at least 4) as one run of literals, byte for byte as written
// here, so a test controls its exact length.
inline std::string LiteralLzoStream(std::string_view bytes) {
    std::string stream;
    if (bytes.size() <= 238) {
        stream += static_cast<char>(17 + bytes.size());
    } else {
        stream += '\0';
        size_t rest = bytes.size() - 3 - 15;
        for (; rest > 255; rest -= 255) stream += '\0';
        stream += static_cast<char>(rest);
    }
    stream += bytes;
    return stream + std::string("\x11\0\0", 3);  // end of stream
}

// An LZO1X stream of "abcd" and then one match repeating the "d" up to `length` bytes in all (at least
// 38): a few bytes that unpack to as many as asked.
inline std::string RepeatLzoStream(size_t length) {
    std::string stream =
        "\x15"
        "abcd";
    stream += '\x20';  // a match of the 3-byte kind whose length follows
    size_t rest = length - 4 - 2 - 31;
    for (; rest > 255; rest -= 255) stream += '\0';
    stream += static_cast<char>(rest);
    stream += std::string("\0\0", 2);  // distance 1
    return stream + std::string("\x11\0\0", 3);
}
