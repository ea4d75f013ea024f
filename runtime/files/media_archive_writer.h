// Writing packed media archives (the format is described in files/media_archive.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MediaArchiveFile {
    std::string name;  // the entry name, as the lookup matches it
    std::string_view bytes;
};

enum class ArchiveOffsets {
    FromStart,  // an archive that is a file of its own
    FromEnd,    // an archive appended to another file, found from the end whatever stands before it
};

// The stored bytes of one entry: its unpacked size, then the bytes packed with LZO1X-1.
std::string PackArchiveEntry(std::string_view bytes);

// Builds an archive of `files`, in the order given: entry data, directory, trailer. False, with `error`
// saying why, when a name is no valid entry name or repeats an earlier one ignoring case (the lookup could
// never find it), a file is larger than the lookup unpacks, or the archive outgrows its 32-bit offsets.
bool BuildMediaArchive(const std::vector<MediaArchiveFile>& files, ArchiveOffsets offsets,
                       std::string& archive, std::string& error);
