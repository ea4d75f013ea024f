#include "files/media_lookup.h"

#include <cstring>

#include "files/archive_source.h"
#include "files/media_archive.h"
#include "platform/files.h"

MediaLookupContext* mediaLookup = nullptr;

namespace {

constexpr size_t kPathFieldSize = sizeof(MediaLookupContext::archivePath);

platform::File OpenForReading(const char* name, platform::FileSharing sharing) {
    return platform::File::Open(name, {.access = platform::FileAccess::Read,
                                       .disposition = platform::FileDisposition::OpenExisting,
                                       .sharing = sharing});
}

void DeleteLastExtracted(MediaLookupContext* context) {
    if (context->lastExtractedPath[0] == '\0') return;
    platform::DeleteFile(context->lastExtractedPath);
    context->lastExtractedPath[0] = '\0';
}

// Copies `text` into a path field; false (the field emptied) when it does not fit.
bool StorePath(char (&field)[kPathFieldSize], std::string_view text) {
    if (text.size() >= kPathFieldSize) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

std::string_view BaseName(std::string_view name) {
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The temporary folder, "sbx", two letters from the entry's offset and stored size, and the entry name as
// the directory spells it, so that a loader choosing its decoder by extension still works.
std::string TemporaryNameFor(const ArchiveEntry& entry) {
    std::string name = platform::TempFolder() + "sbx";
    name += static_cast<char>('A' + static_cast<uint32_t>(entry.offset) % 26);
    name += static_cast<char>('A' + entry.storedSize % 26);
    name += entry.name;
    return name;
}

// The file is made anew: whatever stands under the name, a link planted there included, is removed, and
// the exclusive create refuses anything that appears in between. Only its owner may read it. A failed
// write removes the part written.
bool WriteTemporaryFile(const std::string& path, const UnpackedEntry& unpacked) {
    platform::DeleteFile(path);
    platform::File file = platform::File::Open(path, {.access = platform::FileAccess::ReadWrite,
                                                      .disposition = platform::FileDisposition::CreateNew,
                                                      .sharing = platform::FileSharing::None,
                                                      .noFollow = true,
                                                      .ownerOnly = true});
    if (!file.IsOpen()) return false;
    const int64_t size = static_cast<int64_t>(unpacked.size);
    if (file.Write(unpacked.bytes.get(), size) != size) {
        file.Close();
        platform::DeleteFile(path);
        return false;
    }
    return true;
}

}  // namespace

bool ResolveMediaFile(MediaLookupContext* context, const char* requestedName, std::string& resolvedPath) {
    if (context) DeleteLastExtracted(context);
    if (!requestedName || requestedName[0] == '\0') {
        resolvedPath.clear();
        return false;
    }
    // A copy, since the name may live in `resolvedPath`. Existence is tested by opening without sharing:
    // a file another process holds that way counts as missing.
    const std::string name = requestedName;
    if (OpenForReading(name.c_str(), platform::FileSharing::None).IsOpen()) {
        resolvedPath = name;
        return true;
    }

    if (!context || !context->archiveEnabled) return false;
    if (context->archivePath[0] == '\0') {
        context->archiveEnabled = 0;
        return false;
    }
    // Shared reading: two running copies of a game that carries its media must not lock each other out
    // of the archive, which would switch it off for good.
    platform::File archive = OpenForReading(context->archivePath, platform::FileSharing::Read);
    if (!archive.IsOpen()) {
        context->archiveEnabled = 0;
        return false;
    }
    FileArchiveSource source(archive);
    int32_t directoryOffset = 0;
    switch (ReadArchiveTrailer(source, directoryOffset)) {
        case ArchiveTrailer::ShortRead:
            resolvedPath.clear();
            return false;
        case ArchiveTrailer::WrongTag:
            context->archiveEnabled = 0;
            return false;
        case ArchiveTrailer::Found:
            break;
    }

    ArchiveEntry entry;
    if (!FindArchiveEntry(source, directoryOffset, BaseName(name), entry)) {
        resolvedPath.clear();
        return false;
    }
    UnpackedEntry unpacked;
    const bool complete = UnpackArchiveEntry(source, entry, directoryOffset < 0, unpacked);
    archive.Close();

    const std::string temporaryPath = TemporaryNameFor(entry);
    if (!complete || temporaryPath.size() >= kPathFieldSize || !WriteTemporaryFile(temporaryPath, unpacked)) {
        resolvedPath.clear();
        return false;
    }
    StorePath(context->lastExtractedPath, temporaryPath);
    resolvedPath = temporaryPath;
    return true;
}

bool SetMediaArchive(MediaLookupContext* context, std::string_view path) {
    if (!context) return false;
    DeleteLastExtracted(context);
    context->archiveEnabled = 1;
    return StorePath(context->archivePath, path);
}

void CreateMediaLookup() {
    ReleaseMediaLookup(mediaLookup);
    mediaLookup = new MediaLookupContext();
    SetMediaArchive(mediaLookup, platform::ProgramFile());
}

void ReleaseMediaLookup(MediaLookupContext*& context) {
    if (!context) return;
    DeleteLastExtracted(context);
    context->archivePath[0] = '\0';
    delete context;
    context = nullptr;
}
