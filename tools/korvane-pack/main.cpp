// korvane-pack: packs media files into the archive the runtime's media lookup reads, as a file of its own
// or appended to a program, lists an archive and extracts from it through the runtime's own lookup.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/archive_source.h"
#include "files/media_archive.h"
#include "files/media_archive_writer.h"
#include "files/media_lookup.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: korvane-pack create ARCHIVE FILE...     pack FILEs into a new archive (or over an old one)\n"
    "       korvane-pack append PROGRAM FILE...     append an archive of FILEs to PROGRAM, found from its "
    "end\n"
    "       korvane-pack list ARCHIVE               show the directory: offset, stored size, unpacked size, "
    "name\n"
    "       korvane-pack extract ARCHIVE NAME OUT   write what a game gets for NAME from ARCHIVE to OUT\n"
    "Entries are named by the files' base names; a game finds them by the base name of what it asks for,\n"
    "ignoring case.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "korvane-pack: %s\n", message.c_str());
    return 1;
}

// Why `path` is no file to read, or empty when it is one.
std::string NotARegularFile(const std::string& path) {
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (!fs::exists(status)) return path + ": no such file";
    if (!fs::is_regular_file(status)) return path + ": not a regular file";
    return std::string();
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    error = NotARegularFile(path);
    if (!error.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}

// Opens `path` and finds its trailer; false, with `error` set, when it is no archive.
bool OpenArchive(const std::string& path, platform::File& file, int32_t& directoryOffset,
                 std::string& error) {
    error = NotARegularFile(path);
    if (!error.empty()) return false;
    file = platform::File::Open(path, {.access = platform::FileAccess::Read,
                                       .disposition = platform::FileDisposition::OpenExisting,
                                       .sharing = platform::FileSharing::Read});
    if (!file.IsOpen()) {
        error = path + ": cannot be opened";
        return false;
    }
    FileArchiveSource source(file);
    switch (ReadArchiveTrailer(source, directoryOffset)) {
        case ArchiveTrailer::ShortRead:
            error = path + ": too short to be an archive";
            return false;
        case ArchiveTrailer::WrongTag:
            error = path + ": no archive at its end (the trailer tag \"sbX\" is missing)";
            return false;
        case ArchiveTrailer::Found:
            break;
    }
    return true;
}

// The archive of `files`, each entry named by its file's base name.
bool BuildFromFiles(const std::vector<std::string>& files, ArchiveOffsets offsets, std::string& archive,
                    std::string& error) {
    std::vector<std::string> contents(files.size());
    std::vector<MediaArchiveFile> entries;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ReadWholeFile(files[i], contents[i], error)) return false;
        entries.push_back({fs::path(files[i]).filename().string(), contents[i]});
    }
    if (!BuildMediaArchive(entries, offsets, archive, error)) return false;
    return true;
}

// An existing file is replaced only by a new version of an archive of its own, so that a file named by
// mistake in the archive's place (create ball.png paddle.png, or a program that carries its media) is not
// lost. An empty file has nothing to lose.
bool MayReplace(const std::string& path) {
    std::error_code code;
    if (!fs::is_regular_file(path, code) || fs::file_size(path, code) == 0) return true;
    platform::File file;
    int32_t directoryOffset = 0;
    std::string error;
    return OpenArchive(path, file, directoryOffset, error) && directoryOffset >= 0;
}

int Create(const std::string& archivePath, const std::vector<std::string>& files) {
    if (!MayReplace(archivePath)) {
        return Fail(archivePath + ": exists and is no archive made by create; it is left as it is");
    }
    std::string archive, error;
    if (!BuildFromFiles(files, ArchiveOffsets::FromStart, archive, error)) return Fail(error);
    if (!platform::ReplaceFileContents(archivePath, archive))
        return Fail(archivePath + ": cannot be written");
    return 0;
}

int Append(const std::string& programPath, const std::vector<std::string>& files) {
    std::error_code code;
    if (const std::string why = NotARegularFile(programPath); !why.empty()) return Fail(why);
    std::string archive, error;
    if (!BuildFromFiles(files, ArchiveOffsets::FromEnd, archive, error)) return Fail(error);

    const uintmax_t originalSize = fs::file_size(programPath, code);
    if (code) return Fail(programPath + ": cannot be read");
    if (!platform::AppendToFile(programPath, archive)) {
        // Whatever part of the archive got in goes again, so the program stays as it was.
        fs::resize_file(programPath, originalSize, code);
        return Fail(programPath + ": cannot be written");
    }
    return 0;
}

int List(const std::string& archivePath) {
    platform::File file;
    int32_t directoryOffset = 0;
    std::string error;
    if (!OpenArchive(archivePath, file, directoryOffset, error)) return Fail(error);
    FileArchiveSource source(file);

    std::vector<ArchiveEntry> entries;
    ArchiveDirectoryReader directory(source, directoryOffset);
    for (ArchiveEntry entry; directory.Next(entry);) entries.push_back(entry);

    std::printf("%11s %10s %10s %s\n", "offset", "stored", "unpacked", "name");
    for (const ArchiveEntry& entry : entries) {
        uint32_t unpacked = 0;
        const std::string unpackedText = ReadUnpackedSize(source, entry, directory.FromEnd(), unpacked)
                                             ? std::to_string(unpacked)
                                             : std::string("?");
        std::printf("%11" PRId32 " %10" PRIu32 " %10s %s%s\n", entry.offset, entry.storedSize,
                    unpackedText.c_str(), entry.name.c_str(),
                    IsValidEntryName(entry.name) ? "" : "  (never found: not a valid entry name)");
    }
    return 0;
}

// Why the lookup found nothing for `name`, for the message.
std::string WhyNotFound(const std::string& archivePath, const std::string& name) {
    platform::File file;
    int32_t directoryOffset = 0;
    std::string error;
    if (!OpenArchive(archivePath, file, directoryOffset, error)) return error;
    FileArchiveSource source(file);
    ArchiveEntry entry;
    if (!FindArchiveEntry(source, directoryOffset, RequestedBaseName(name), entry)) {
        return name + ": not in " + archivePath;
    }
    UnpackedEntry unpacked;
    std::string problem;
    if (!UnpackArchiveEntry(source, entry, directoryOffset < 0, unpacked, &problem)) {
        return name + ": " + archivePath + " is damaged: " + problem;
    }
    return name + ": the unpacked copy cannot be written in " + platform::TempFolder();
}

// NAME is taken as a game gives it, folders included: the archive answers for its base name alone.
int Extract(const std::string& archivePath, const std::string& name, const std::string& outPath) {
    // Only an archive file is read from: the lookup below would also take a file from a folder of that name.
    {
        platform::File file;
        int32_t directoryOffset = 0;
        std::string error;
        if (!OpenArchive(archivePath, file, directoryOffset, error)) return Fail(error);
    }
    std::error_code code;
    const std::string archive = fs::absolute(archivePath, code).string();
    MediaLookupContext* context = new MediaLookupContext();
    if (!SetMediaArchive(context, archive)) {
        ReleaseMediaLookup(context);
        return Fail(archivePath + ": path too long");
    }
    // The base name inside the archive file as if it were a folder: no file on disk can have that path, so
    // the lookup goes to the archive.
    std::string resolved;
    int status = 0;
    if (!ResolveMediaFile(context, (archive + "/" + std::string(RequestedBaseName(name))).c_str(),
                          resolved)) {
        status = Fail(WhyNotFound(archive, name));
    } else {
        std::string bytes, error;
        if (!ReadWholeFile(resolved, bytes, error)) {
            status = Fail(error);
        } else if (!platform::ReplaceFileContents(outPath, bytes)) {
            status = Fail(outPath + ": cannot be written");
        }
    }
    ReleaseMediaLookup(context);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::string& command = args[0];
    const std::vector<std::string> files(args.begin() + std::min<size_t>(2, args.size()), args.end());
    if (command == "create" && args.size() >= 3) return Create(args[1], files);
    if (command == "append" && args.size() >= 3) return Append(args[1], files);
    if (command == "list" && args.size() == 2) return List(args[1]);
    if (command == "extract" && args.size() == 4) return Extract(args[1], args[2], args[3]);
    if (command == "create" || command == "append" || command == "list" || command == "extract") {
        std::fprintf(stderr, "korvane-pack: wrong number of arguments for %s\n", command.c_str());
    } else {
        std::fprintf(stderr, "korvane-pack: unknown command \"%s\"\n", command.c_str());
    }
    std::fputs(kUsage, stderr);
    return 2;
}
