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

// Reads the trailer at the end of `source`. `directoryOffset` gets the last four bytes whenever they could
// be read, and `tag` (when given) the first three, so that a damaged tag can be told and named.
ArchiveTrailer ReadArchiveTrailer(ArchiveSource& source, int32_t& directoryOffset,
                                  std::string* tag = nullptr);

// A name an entry may have: what a base name can be and what, put after the temporary folder, stays a
// file in it. Empty names, names holding a separator or a zero byte, "." and ".." are none.
bool IsValidEntryName(std::string_view name);

// Names compared the way the lookup matches them: equal ignoring ASCII case.
bool EntryNamesMatch(std::string_view a, std::string_view b);

// Text for a message: `text` in double quotes, bytes that are no printable ASCII as \xNN.
std::string QuotedForMessage(std::string_view text);

// Reads the directory record by record, taking the file in large pieces: one read per field would cost a
// system call each, seconds for a directory of a million records.
class ArchiveDirectoryReader {
  public:
    // Finds the directory that `directoryOffset` names in `source`.
    ArchiveDirectoryReader(ArchiveSource& source, int32_t directoryOffset);

    // The next record; false at the end mark, or where a read fails or comes back short.
    bool Next(ArchiveEntry& entry);
    // Entry offsets count back from the end of the file.
    bool FromEnd() const { return fromEnd_; }
    // What stops the directory short of its end mark (it starts outside the file, or runs past its end),
    // as far as it has been read; empty while nothing does.
    const std::string& Problem() const { return problem_; }
    // The position just past the end mark; -1 until that has been read.
    int64_t EndPosition() const { return endPosition_; }

  private:
    // Makes `count` unread bytes available at `pending_`; false when the file ends or fails before.
    bool Fill(size_t count);
    void Stop(std::string problem);

    ArchiveSource& source_;
    bool fromEnd_;
    bool ended_ = false;
    std::string problem_;
    int64_t endPosition_ = -1;
    std::string buffer_;
    size_t pending_ = 0;    // the first unread byte in `buffer_`
    int64_t nextRead_ = 0;  // where in the file the byte after `buffer_` lies
    int64_t position_ = 0;  // where in the file the byte at `pending_` lies
};

// The first record whose name equals `baseName` ignoring ASCII case, passing over records whose names
// are not valid entry names. Leaves the source anywhere. `problem`, when given, gets what is wrong with
// the records read on the way, or with the directory when no record matched (see ArchiveEntryProblem and
// ArchiveDirectoryReader::Problem); it stays empty when nothing is.
bool FindArchiveEntry(ArchiveSource& source, int32_t directoryOffset, std::string_view baseName,
                      ArchiveEntry& found, std::string* problem = nullptr);

// What makes a record no entry a lookup can give, in a file of `fileSize` bytes: a name that cannot be an
// entry name, or stored bytes that do not lie within the file. Empty when nothing does.
std::string ArchiveEntryProblem(const ArchiveEntry& entry, int64_t fileSize, bool fromEnd);

// True when `source`, whatever its trailer tag says, ends in the directory of a packed archive: the
// trailer's offset leads to at least one sound record, and the directory's end mark stands right before
// the trailer. A program that carries no archive practically never does.
bool EndsInArchiveDirectory(ArchiveSource& source);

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
// declared one: a loader never gets a damaged file. `problem`, when given, then says which of these it was.
bool UnpackArchiveEntry(ArchiveSource& source, const ArchiveEntry& entry, bool fromEnd,
                        UnpackedEntry& unpacked, std::string* problem = nullptr);
