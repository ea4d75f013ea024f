#include "files/media_archive.h"

#include <lzo/lzo1x.h>

#include <cstring>
#include <vector>

#include "files/ascii_case.h"

namespace {

uint32_t LoadUint32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// A position given by an offset that counts from the start, or back from the end; -1 before the start.
int64_t PositionOf(ArchiveSource& source, int32_t offset, bool fromEnd) {
    if (!fromEnd) return offset;
    const int64_t size = source.Size();
    if (size < 0) return -1;
    const int64_t position = size + offset;
    return position >= 0 ? position : -1;
}

bool LzoReady() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

}  // namespace

ArchiveTrailer ReadArchiveTrailer(ArchiveSource& source, int32_t& directoryOffset) {
    const int64_t size = source.Size();
    uint8_t trailer[kArchiveTrailerSize];
    if (size < kArchiveTrailerSize || !source.Seek(size - kArchiveTrailerSize) ||
        !source.ReadExactly(trailer, sizeof trailer)) {
        return ArchiveTrailer::ShortRead;
    }
    if (std::memcmp(trailer, kArchiveTag, sizeof kArchiveTag) != 0) return ArchiveTrailer::WrongTag;
    directoryOffset = static_cast<int32_t>(LoadUint32(trailer + 3));
    return ArchiveTrailer::Found;
}

bool IsValidEntryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxEntryNameLength || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool EntryNamesMatch(std::string_view a, std::string_view b) { return EqualIgnoringAsciiCase(a, b); }

ArchiveDirectoryReader::ArchiveDirectoryReader(ArchiveSource& source, int32_t directoryOffset)
    : source_(source), fromEnd_(directoryOffset < 0) {
    const int64_t position = PositionOf(source, directoryOffset, fromEnd_);
    ended_ = position < 0 || !source_.Seek(position);
}

bool ArchiveDirectoryReader::Next(ArchiveEntry& entry) {
    if (ended_) return false;
    uint8_t length = 0;
    char name[kMaxEntryNameLength];
    uint8_t fields[8];
    if (!source_.ReadExactly(&length, 1) || length == 0 || !source_.ReadExactly(name, length) ||
        !source_.ReadExactly(fields, sizeof fields)) {
        ended_ = true;
        return false;
    }
    entry.name.assign(name, length);
    entry.offset = static_cast<int32_t>(LoadUint32(fields));
    entry.storedSize = LoadUint32(fields + 4);
    return true;
}

bool FindArchiveEntry(ArchiveSource& source, int32_t directoryOffset, std::string_view baseName,
                      ArchiveEntry& found) {
    ArchiveDirectoryReader directory(source, directoryOffset);
    while (directory.Next(found)) {
        if (IsValidEntryName(found.name) && EntryNamesMatch(found.name, baseName)) return true;
    }
    return false;
}

int64_t ArchiveEntryPosition(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd) {
    return PositionOf(source, entry.offset, fromEnd);
}

bool ReadUnpackedSize(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd,
                      uint32_t& unpackedSize) {
    uint8_t prefix[4];
    const int64_t position = ArchiveEntryPosition(source, entry, fromEnd);
    if (entry.storedSize < sizeof prefix || position < 0 || !source.Seek(position) ||
        !source.ReadExactly(prefix, sizeof prefix)) {
        return false;
    }
    unpackedSize = LoadUint32(prefix);
    return true;
}

bool UnpackArchiveEntry(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd,
                        UnpackedEntry& unpacked) {
    unpacked = {};
    uint32_t declared = 0;
    if (!ReadUnpackedSize(source, entry, fromEnd, declared) || declared > kMaxUnpackedSize || !LzoReady()) {
        return false;
    }
    // The stored size is checked against what the file holds before anything that size is allocated.
    const int64_t streamSize = static_cast<int64_t>(entry.storedSize) - 4;
    const int64_t position = ArchiveEntryPosition(source, entry, fromEnd) + 4;
    if (source.Size() - position < streamSize) return false;
    std::vector<uint8_t> stream(static_cast<size_t>(streamSize));
    if (!source.ReadExactly(stream.data(), streamSize)) return false;

    // The output room is the declared size, so a stream that runs on past it is an overrun.
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(declared);
    lzo_uint length = declared;
    const int result = lzo1x_decompress_safe(stream.data(), stream.size(), bytes.get(), &length, nullptr);
    if (result != LZO_E_OK || length != declared) return false;
    unpacked.bytes = std::move(bytes);
    unpacked.size = declared;
    return true;
}
