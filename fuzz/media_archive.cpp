// Any bytes read as a packed media archive from memory: the trailer (and the test for a lost tag), every
// directory record and every entry's unpacking. An entry that unpacks gives exactly the size it declares,
// within the limit; nothing reads or writes outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/archive_source.h"
#include "files/media_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryArchiveSource source(data, size);
    int32_t directoryOffset = 0;
    std::string tag;
    if (ReadArchiveTrailer(source, directoryOffset, &tag) != ArchiveTrailer::Found) {
        // The lookup's test for an archive that lost its tag.
        EndsInArchiveDirectory(source);
        return 0;
    }

    // The lookup's own search, on a name the image may hold, with what is wrong on the way.
    ArchiveEntry found;
    std::string problem;
    if (FindArchiveEntry(source, directoryOffset, "ball.png", found, &problem) &&
        (!IsValidEntryName(found.name) || !EntryNamesMatch(found.name, "BALL.PNG"))) {
        std::abort();
    }

    ArchiveDirectoryReader directory(source, directoryOffset);
    ArchiveEntry entry;
    for (int records = 0; records < 64 && directory.Next(entry); ++records) {
        if (entry.name.empty() || entry.name.size() > kMaxEntryNameLength) std::abort();
        // The reader moves the source; the directory goes on from where this record ended.
        MemoryArchiveSource entrySource(data, size);
        uint32_t declared = 0;
        const bool sized = ReadUnpackedSize(entrySource, entry, directory.FromEnd(), declared);
        UnpackedEntry unpacked;
        if (!UnpackArchiveEntry(entrySource, entry, directory.FromEnd(), unpacked)) continue;
        if (!sized || unpacked.size != declared || declared > kMaxUnpackedSize) std::abort();
        if (unpacked.size > 0) {
            volatile uint8_t last = unpacked.bytes[unpacked.size - 1];  // the whole buffer is there
            (void)last;
        }
    }
    return 0;
}
