/*
 * Reads files packed into an archive that ends in a fixed-size trailer holding a tag and a
 * directory offset. ReadArchiveTrailer yields the offset. ArchiveDirectoryReader walks the
 * directory's records (a length byte, the name, a 4-byte offset and a 4-byte stored size), and a
 * zero length byte ends them. FindArchiveEntry matches a name without regard to ASCII case.
 * UnpackArchiveEntry reads the entry's 4-byte unpacked size and then inflates its LZO1X stream. A
 * negative directory offset makes the directory and every entry offset count back from the end of
 * the file.
 */
#include "files/media_archive.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/ascii_case.h"

namespace {

// Directory reads come in pieces of this size; a record is at most 264 bytes.
constexpr size_t kDirectoryPiece = 256 * 1024;

// Little-endian: the bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t LoadUint32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// A position given by an offset that counts from the start, or back from the end of a file of `size`
// bytes; -1 before the start.
int64_t PositionIn(int64_t size, int32_t offset, bool fromEnd) {
    // Example: with size 1000, offset -200 from the end gives 800, while -1200 gives -1. An
    // unknown (negative) size also gives -1.
    if (!fromEnd) return offset;
    if (size < 0) return -1;
    const int64_t position = size + offset;
    return position >= 0 ? position : -1;
}

// The static local runs lzo_init once and keeps its result for every later call.
bool LzoReady() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

std::string EntryText(const ArchiveEntry& entry) { return "the entry " + QuotedForMessage(entry.name); }

}  // namespace

ArchiveTrailer ReadArchiveTrailer(ArchiveSource& source, int32_t& directoryOffset, std::string* tag) {
    const int64_t size = source.Size();
    uint8_t trailer[kArchiveTrailerSize];
    if (size < kArchiveTrailerSize || !source.Seek(size - kArchiveTrailerSize) ||
        !source.ReadExactly(trailer, sizeof trailer)) {
        return ArchiveTrailer::ShortRead;
    }
    // The offset and tag are filled in before the tag is compared, so a caller gets both even when
    // the result is WrongTag.
    directoryOffset = static_cast<int32_t>(LoadUint32(trailer + 3));
    if (tag) tag->assign(reinterpret_cast<const char*>(trailer), sizeof kArchiveTag);
    if (std::memcmp(trailer, kArchiveTag, sizeof kArchiveTag) != 0) return ArchiveTrailer::WrongTag;
    return ArchiveTrailer::Found;
}

bool IsValidEntryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxEntryNameLength || name == "." || name == "..") return false;
    // One pass: this runs for every record of every directory read.
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

bool EntryNamesMatch(std::string_view a, std::string_view b) { return EqualIgnoringAsciiCase(a, b); }

// Example: the text a"b becomes "a\x22b". The buffer holds four characters plus the terminator.
std::string QuotedForMessage(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            quoted += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        }
    }
    return quoted + "\"";
}

ArchiveDirectoryReader::ArchiveDirectoryReader(ArchiveSource& source, int32_t directoryOffset)
    : source_(source), fromEnd_(directoryOffset < 0) {
    const int64_t size = source.Size();
    const int64_t position = PositionIn(size, directoryOffset, fromEnd_);
    // A position equal to the size is refused because at least the terminating zero byte must lie
    // there.
    if (position < 0 || position >= size) {
        Stop("its directory offset " + std::to_string(directoryOffset) + " points outside the file");
        return;
    }
    nextRead_ = position_ = position;
}

void ArchiveDirectoryReader::Stop(std::string problem) {
    ended_ = true;
    if (problem_.empty()) problem_ = std::move(problem);
}

// pending_ indexes the first unconsumed byte of buffer_. Consumed bytes are erased before each
// growth, so the buffer holds at most the kept bytes plus one piece. A read of zero bytes means
// the records run past the end of the file.
bool ArchiveDirectoryReader::Fill(size_t count) {
    while (buffer_.size() - pending_ < count) {
        buffer_.erase(0, pending_);
        pending_ = 0;
        const size_t kept = buffer_.size();
        buffer_.resize(kept + kDirectoryPiece);
        const int64_t got =
            source_.Seek(nextRead_) ? source_.Read(buffer_.data() + kept, kDirectoryPiece) : -1;
        buffer_.resize(kept + static_cast<size_t>(std::max<int64_t>(got, 0)));
        if (got <= 0) {
            Stop(got < 0 ? "its directory cannot be read" : "its directory runs past the end of the file");
            return false;
        }
        nextRead_ += got;
    }
    return true;
}

bool ArchiveDirectoryReader::Next(ArchiveEntry& entry) {
    if (ended_ || !Fill(1)) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer_.data());
    const uint8_t length = bytes[pending_];
    if (length == 0) {
        ended_ = true;
        // The end position is one past the zero byte. EndsInArchiveDirectory compares it with the
        // trailer's start.
        endPosition_ = position_ + 1;
        return false;
    }
    // Example: a name length of 5 gives 1 + 5 + 8 = 14 bytes.
    const size_t recordSize = 1 + length + 8;
    if (!Fill(recordSize)) return false;
    bytes = reinterpret_cast<const uint8_t*>(buffer_.data()) + pending_;
    entry.name.assign(reinterpret_cast<const char*>(bytes + 1), length);
    entry.offset = static_cast<int32_t>(LoadUint32(bytes + 1 + length));
    entry.storedSize = LoadUint32(bytes + 1 + length + 4);
    pending_ += recordSize;
    position_ += static_cast<int64_t>(recordSize);
    return true;
}

// An empty result means no problem. A stored size below 4 cannot hold the unpacked-size prefix.
// Example: size 1000, offset 900 and stored size 200 reach 1100, so the entry is reported.
std::string ArchiveEntryProblem(const ArchiveEntry& entry, int64_t fileSize, bool fromEnd) {
    if (!IsValidEntryName(entry.name)) {
        return "its directory holds " + QuotedForMessage(entry.name) + ", which cannot be an entry name";
    }
    const int64_t position = PositionIn(fileSize, entry.offset, fromEnd);
    if (position < 0 || entry.storedSize < 4 || position + entry.storedSize > fileSize) {
        return EntryText(entry) + " does not lie within the file";
    }
    return std::string();
}

bool FindArchiveEntry(ArchiveSource& source, int32_t directoryOffset, std::string_view baseName,
                      ArchiveEntry& found, std::string* problem) {
    ArchiveDirectoryReader directory(source, directoryOffset);
    // The file size is only fetched when a problem is to be reported.
    const int64_t size = problem ? source.Size() : 0;
    while (directory.Next(found)) {
        // Only the first problem is kept, even when a later record matches. A matching record with
        // an invalid name is passed over.
        if (problem && problem->empty()) *problem = ArchiveEntryProblem(found, size, directory.FromEnd());
        if (EntryNamesMatch(found.name, baseName) && IsValidEntryName(found.name)) return true;
    }
    if (problem && problem->empty()) *problem = directory.Problem();
    return false;
}

bool EndsInArchiveDirectory(ArchiveSource& source) {
    int32_t directoryOffset = 0;
    if (ReadArchiveTrailer(source, directoryOffset) == ArchiveTrailer::ShortRead) return false;
    const int64_t size = source.Size();
    ArchiveDirectoryReader directory(source, directoryOffset);
    ArchiveEntry entry;
    bool records = false;
    while (directory.Next(entry)) {
        if (!ArchiveEntryProblem(entry, size, directory.FromEnd()).empty()) return false;
        records = true;
    }
    // The result is true only when there is at least one record, every record lies within the
    // file, and the zero byte is the last byte before the trailer.
    return records && directory.EndPosition() == size - kArchiveTrailerSize;
}

int64_t ArchiveEntryPosition(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd) {
    // For offsets counted from the start, the size passed in is ignored, so 0 is used.
    return PositionIn(fromEnd ? source.Size() : 0, entry.offset, fromEnd);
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
                        UnpackedEntry& unpacked, std::string* problem) {
    unpacked = {};
    std::string ignored;
    std::string& why = problem ? *problem : ignored;
    uint32_t declared = 0;
    if (!ReadUnpackedSize(source, entry, fromEnd, declared)) {
        why = EntryText(entry) + " does not lie within the file";
        return false;
    }
    // The declared size is capped before anything of that size is allocated.
    if (declared > kMaxUnpackedSize) {
        why = EntryText(entry) + " claims " + std::to_string(declared) + " bytes, more than the 256 MiB a " +
              "lookup unpacks";
        return false;
    }
    // If initialisation failed, the call returns false and leaves the problem text untouched.
    if (!LzoReady()) return false;
    // The stored size is checked against what the file holds before anything that size is allocated.
    const int64_t streamSize = static_cast<int64_t>(entry.storedSize) - 4;
    const int64_t position = ArchiveEntryPosition(source, entry, fromEnd) + 4;
    if (source.Size() - position < streamSize) {
        why = EntryText(entry) + " does not lie within the file";
        return false;
    }
    std::vector<uint8_t> stream(static_cast<size_t>(streamSize));
    // No seek is made here: ReadUnpackedSize left the source just after the prefix, which is where
    // the stream starts.
    if (!source.ReadExactly(stream.data(), streamSize)) {
        why = EntryText(entry) + " cannot be read";
        return false;
    }

    // The output room is the declared size, so a stream that runs on past it is an overrun.
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(declared);
    lzo_uint length = declared;
    // The safe decoder stops at the output room instead of writing past it. A stream that fills
    // less than the declared size is also refused by the length check.
    const int result = lzo1x_decompress_safe(stream.data(), stream.size(), bytes.get(), &length, nullptr);
    if (result != LZO_E_OK || length != declared) {
        why = EntryText(entry) + " does not unpack to the " + std::to_string(declared) + " bytes it declares";
        return false;
    }
    unpacked.bytes = std::move(bytes);
    unpacked.size = declared;
    return true;
}
