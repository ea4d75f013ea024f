/*
 * Builds an archive the runtime's lookup reads: each file is checked first, so a refused list
 * leaves `archive` untouched. Then each file is packed behind its size, the directory follows and
 * the trailer ends it. Positions are taken from the archive's start and shifted by the total size
 * when offsets must count back from the end.
 */
#include "files/media_archive_writer.h"

#include <lzo/lzo1x.h>

#include <cstdint>
#include <limits>

#include "files/media_archive.h"

namespace {

// Low byte first: 0x01020304 appends 04 03 02 01, and a negative int32 passed in gives its
// two's-complement bytes.
void AppendUint32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string PackArchiveEntry(std::string_view bytes) {
    // A function-local static, so lzo_init runs once, on the first call.
    static const bool ready = lzo_init() == LZO_E_OK;
    std::string stored;
    AppendUint32(stored, static_cast<uint32_t>(bytes.size()));
    if (!ready) return stored;
    // LZO1X's worst case for incompressible input.
    const size_t room = bytes.size() + bytes.size() / 16 + 64 + 3;
    stored.resize(4 + room);
    std::vector<unsigned char> workMemory(LZO1X_1_MEM_COMPRESS);
    // In, the room there is; lzo1x_1_compress sets it to the packed length, which the resize below
    // keeps.
    lzo_uint packedSize = room;
    lzo1x_1_compress(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                     reinterpret_cast<unsigned char*>(stored.data() + 4), &packedSize, workMemory.data());
    stored.resize(4 + packedSize);
    return stored;
}

bool BuildMediaArchive(const std::vector<MediaArchiveFile>& files, ArchiveOffsets offsets,
                       std::string& archive, std::string& error) {
    for (size_t i = 0; i < files.size(); ++i) {
        const MediaArchiveFile& file = files[i];
        if (!IsValidEntryName(file.name)) {
            error = "\"" + file.name +
                    "\" cannot be an entry name (1 to 255 characters, no separator, not . or ..)";
            return false;
        }
        if (file.bytes.size() > kMaxUnpackedSize) {
            error = "\"" + file.name + "\" is larger than 256 MiB";
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (EntryNamesMatch(files[j].name, file.name)) {
                error = "\"" + file.name + "\" repeats the name \"" + files[j].name + "\" (case is ignored)";
                return false;
            }
        }
    }

    archive.clear();
    std::vector<int64_t> positions;
    std::vector<uint32_t> storedSizes;
    for (const MediaArchiveFile& file : files) {
        const std::string stored = PackArchiveEntry(file.bytes);
        positions.push_back(static_cast<int64_t>(archive.size()));
        storedSizes.push_back(static_cast<uint32_t>(stored.size()));
        archive += stored;
    }
    const int64_t directoryPosition = static_cast<int64_t>(archive.size());
    // The 1 is the directory's zero end mark; each record adds its name, 8 bytes of offset and
    // size, and its length byte: data ending at 1000 and two 5-character names give 1000 + 1 + 7 +
    // 2 × 14 = 1036.
    int64_t total = directoryPosition + 1 + kArchiveTrailerSize;
    for (const MediaArchiveFile& file : files) total += static_cast<int64_t>(file.name.size()) + 8 + 1;
    if (total > std::numeric_limits<int32_t>::max()) {
        error = "the archive would be larger than 2 GiB";
        return false;
    }
    // From the end, an offset is its position minus the total: an entry at 0 of a 1036-byte
    // archive is stored as -1036.
    const int64_t base = offsets == ArchiveOffsets::FromEnd ? total : 0;
    for (size_t i = 0; i < files.size(); ++i) {
        archive += static_cast<char>(files[i].name.size());
        archive += files[i].name;
        AppendUint32(archive, static_cast<uint32_t>(positions[i] - base));
        AppendUint32(archive, storedSizes[i]);
    }
    archive += '\0';
    archive.append(kArchiveTag, sizeof kArchiveTag);
    AppendUint32(archive, static_cast<uint32_t>(directoryPosition - base));
    return true;
}
