#include "files/media_lookup.h"

#include <cstdio>
#include <cstring>

#include "base/error_log.h"
#include "files/archive_source.h"
#include "files/media_archive.h"
#include "platform/files.h"
#include "platform/private_folders.h"

MediaLookupContext* mediaLookup = nullptr;

namespace {

constexpr size_t kPathFieldSize = sizeof(MediaLookupContext::archivePath);

platform::File OpenForReading(const char* name, platform::FileSharing sharing) {
    return platform::File::Open(name, {.access = platform::FileAccess::Read,
                                       .disposition = platform::FileDisposition::OpenExisting,
                                       .sharing = sharing});
}

void DeleteLastExtracted(MediaLookupContext* context) {
    if (context->lastExtractedPath.empty()) return;
    platform::DeleteFile(context->lastExtractedPath);
    context->lastExtractedPath.clear();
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

// "sbx", two letters from the entry's offset and stored size, and the entry name as the directory spells
// it, so that a loader choosing its decoder by extension still works. A name the file system would find
// too long loses characters from its front, so that it keeps its extension: only one unpacked file stands
// in the folder at a time, so no two can meet.
std::string TemporaryNameFor(const ArchiveEntry& entry, size_t maxLength) {
    std::string name = "sbx";
    name += static_cast<char>('A' + static_cast<uint32_t>(entry.offset) % 26);
    name += static_cast<char>('A' + entry.storedSize % 26);
    const size_t room = maxLength > name.size() ? maxLength - name.size() : 0;
    name += std::string_view(entry.name).substr(entry.name.size() > room ? entry.name.size() - room : 0);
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

std::string ProgramName() {
    const std::string program = platform::ProgramFile();
    const std::string_view name = RequestedBaseName(program);
    return name.empty() ? std::string("korvane") : std::string(name);
}

// A damaged archive would otherwise only show as missing pictures: the player and the game's author learn
// what is wrong, once, and the lookup goes on as it would.
void ReportDamage(MediaLookupContext* context, const std::string& problem) {
    if (!context->reportDamage || context->damageReported || problem.empty()) return;
    context->damageReported = 1;
    const std::string line =
        ProgramName() + ": the media archive " + context->archivePath + " is damaged: " + problem;
    AppendErrorLogLine(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Steps 4 on of the lookup: the archive's entry for `name`, unpacked into the context's folder.
bool ExtractFromArchive(MediaLookupContext* context, const std::string& name, std::string& resolvedPath) {
    if (!context->archiveEnabled) return false;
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
    std::string tag;
    switch (ReadArchiveTrailer(source, directoryOffset, &tag)) {
        case ArchiveTrailer::ShortRead:
            ReportDamage(context, "it is shorter than its 7-byte trailer");
            resolvedPath.clear();
            return false;
        case ArchiveTrailer::WrongTag:
            // Any file without an archive lands here; one that ends in a directory has lost its tag.
            if (context->reportDamage && !context->damageReported && EndsInArchiveDirectory(source)) {
                ReportDamage(context,
                             "its trailer tag reads " + QuotedForMessage(tag) + " instead of \"sbX\"");
            }
            context->archiveEnabled = 0;
            return false;
        case ArchiveTrailer::Found:
            break;
    }

    ArchiveEntry entry;
    std::string problem;
    const bool found = FindArchiveEntry(source, directoryOffset, RequestedBaseName(name), entry, &problem);
    UnpackedEntry unpacked;
    bool complete = false;
    if (found) {
        std::string unpackProblem;
        complete = UnpackArchiveEntry(source, entry, directoryOffset < 0, unpacked, &unpackProblem);
        if (!unpackProblem.empty()) problem = unpackProblem;  // the entry asked for is news first
    }
    archive.Close();
    ReportDamage(context, problem);
    if (!complete) {
        resolvedPath.clear();
        return false;
    }

    const std::string folder = context->unpackFolder.Path();
    const std::string temporaryPath =
        folder.empty() ? std::string()
                       : folder + TemporaryNameFor(entry, platform::MaxFileNameLength(folder));
    if (temporaryPath.empty() || !WriteTemporaryFile(temporaryPath, unpacked)) {
        resolvedPath.clear();
        return false;
    }
    context->lastExtractedPath = temporaryPath;
    resolvedPath = temporaryPath;
    return true;
}

}  // namespace

std::string_view RequestedBaseName(std::string_view name) {
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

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
    return context && ExtractFromArchive(context, name, resolvedPath);
}

bool SetMediaArchive(MediaLookupContext* context, std::string_view path) {
    if (!context) return false;
    DeleteLastExtracted(context);
    context->archiveEnabled = 1;
    // Another archive may be damaged in its own way, which is news again.
    if (path != context->archivePath) context->damageReported = 0;
    return StorePath(context->archivePath, path);
}

void CreateMediaLookup() {
    ReleaseMediaLookup(mediaLookup);
    RemoveStaleMediaUnpackFolders();
    mediaLookup = new MediaLookupContext();
    mediaLookup->reportDamage = 1;
    SetMediaArchive(mediaLookup, platform::ProgramFile());
}

void ReleaseMediaLookup(MediaLookupContext*& context) {
    if (!context) return;
    DeleteLastExtracted(context);
    context->unpackFolder.Remove();
    context->archivePath[0] = '\0';
    delete context;
    context = nullptr;
}
