// The packed media archive: any file that ends in a 7-byte trailer, the tag "sbX" and the int32 offset of
// a directory of LZO1X-packed entries. A negative directory offset counts back from the end of the file,
// and then so does every entry offset, which lets an archive be appended to another file (a program) as
// it stands. All integers are little-endian.
//
// Directory record: name length (uint8, 0 ends the directory), the name, the entry offset (int32) and
// the stored size (uint32). An entry's stored bytes: its unpacked size (uint32), then the LZO1X stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/archive_source.h"

inline constexpr char kArchiveTag[3] = {'s', 'b', 'X'};
inline constexpr int kArchiveTrailerSize = 7;
inline constexpr int kArchiveRecordFixedSize = 1 + 4 + 4;  // length byte, offset, stored size
inline constexpr size_t kMaxEntryNameLength = 255;
// An entry that claims more than this is refused rather than allocated.
inline constexpr uint32_t kMaxUnpackedSize = 256u << 20;

struct ArchiveEntry {
    std::string name;
    int32_t offset = 0;
    uint32_t storedSize = 0;
};

enum class ArchiveTrailer { Found, ShortRead, WrongTag };

// Reads the trailer at the end of `source`.
ArchiveTrailer ReadArchiveTrailer(ArchiveSource& source, int32_t& directoryOffset);

// A name an entry may have: what a base name can be and what, put after the temporary folder, stays a
// file in it. Empty names, names holding a separator or a zero byte, "." and ".." are none.
bool IsValidEntryName(std::string_view name);

// Names compared the way the lookup matches them: equal ignoring ASCII case.
bool EntryNamesMatch(std::string_view a, std::string_view b);

// Reads the directory record by record, straight from the source.
class ArchiveDirectoryReader {
  public:
    // Moves `source` to the directory that `directoryOffset` names.
    ArchiveDirectoryReader(ArchiveSource& source, int32_t directoryOffset);

    // The next record; false at the end mark, or where a read fails or comes back short.
    bool Next(ArchiveEntry& entry);
    // Entry offsets count back from the end of the file.
    bool FromEnd() const { return fromEnd_; }

  private:
    ArchiveSource& source_;
    bool fromEnd_;
    bool ended_;
};

// The first record whose name equals `baseName` ignoring ASCII case, passing over records whose names
// are not valid entry names. Leaves the source anywhere.
bool FindArchiveEntry(ArchiveSource& source, int32_t directoryOffset, std::string_view baseName,
                      ArchiveEntry& found);

// Where an entry's stored bytes start, or -1 when that lies before the start of the file.
int64_t ArchiveEntryPosition(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd);

// The unpacked size an entry declares; false when it cannot be read.
bool ReadUnpackedSize(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd, uint32_t& unpackedSize);

struct UnpackedEntry {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

// Reads an entry's stored bytes and unpacks them. False when they cannot all be read, when the declared
// size is above kMaxUnpackedSize, or when the stream is corrupt or unpacks to any other length than the
// declared one: a loader never gets a damaged file.
bool UnpackArchiveEntry(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd,
                        UnpackedEntry& unpacked);
