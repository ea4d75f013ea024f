/*
 * Carries out the disk commands directly on platform calls: testing for a file, deleting, copying,
 * the current and temporary folders, and listing. CopyFile streams the source in blocks into a
 * platform::FileReplacement and commits only after the last block. ListDirectory splits the
 * current folder's entries into folders and files that match MatchWildcard, then packs both counts
 * into one number.
 */
#include "files/file_system.h"

#include <string>
#include <vector>

#include "files/ascii_case.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/folder_listing.h"

namespace {

constexpr int64_t kCopyBlockSize = 4096;

platform::File OpenForReading(const char* name) {
    return platform::File::Open(name, {.access = platform::FileAccess::Read,
                                       .disposition = platform::FileDisposition::OpenExisting,
                                       .sharing = platform::FileSharing::None});
}

// Whether a writer could have the file to itself now: no other open, reading or writing, holds it.
bool CanBeWritten(const char* name) {
    // The probe handle is a temporary, so none is kept once the test is made.
    return platform::File::Open(name, {.access = platform::FileAccess::ReadWrite,
                                       .disposition = platform::FileDisposition::OpenExisting,
                                       .sharing = platform::FileSharing::None})
        .IsOpen();
}

}  // namespace

RtNumber DoesFileExist(const RtString& name) { return OpenForReading(name.CStr()).IsOpen() ? 1 : 0; }

RtNumber DeleteFile(const RtString& name) { return platform::DeleteFile(name.CStr()) ? 1 : 0; }

void CopyFile(const RtString& source, const RtString& destination) {
    platform::File in = OpenForReading(source.CStr());
    if (!in.IsOpen()) return;
    // A destination another open holds (the source itself among them) is left alone, as creating it
    // would fail.
    if (platform::FileExists(destination.CStr()) && !CanBeWritten(destination.CStr())) return;
    platform::FileReplacement out(destination.CStr());
    if (!out.IsOpen()) return;
    char block[kCopyBlockSize];
    for (;;) {
        // A short block is written as it is; only a read of 0 bytes ends the copy.
        const int64_t got = in.Read(block, kCopyBlockSize);
        if (got < 0) return;  // the replacement is discarded: the destination stays as it was
        if (got == 0) break;
        if (!out.Write(block, got)) return;
    }
    out.Commit();
}

RtString GetCurrentDir() {
    std::string folder = platform::CurrentFolder();
    // This also keeps folder.back() below from reading an empty string.
    if (folder.empty()) return RtString();
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    // Example: C:\games becomes C:/games/.
    if (folder.back() != '/') folder += '/';
    return RtString(folder.c_str());
}

RtString GetTempDir() { return RtString(platform::TempFolder().c_str()); }

RtNumber SetCurrentDir(const RtString& path) { return platform::SetCurrentFolder(path.CStr()) ? 1 : 0; }

RtNumber ListDirectory(const RtString& pattern, RtArray<RtString>& names) {
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(".", entries);
    std::vector<const std::string*> folders;
    std::vector<const std::string*> files;
    for (const platform::FolderEntry& entry : entries) {
        // Folders are kept whatever the pattern; only files are tested against it.
        if (entry.isFolder) {
            folders.push_back(&entry.name);
        } else if (MatchWildcard(pattern.CStr(), entry.name.c_str())) {
            files.push_back(&entry.name);
        }
    }
    const auto folderCount = static_cast<int32_t>(folders.size());
    const auto fileCount = static_cast<int32_t>(files.size());
    RedimArray(names, folderCount + fileCount);
    // The pointers stay valid because entries is not changed after they were taken.
    for (int32_t i = 0; i < folderCount; ++i) ArrayElement(names, i) = folders[i]->c_str();
    for (int32_t i = 0; i < fileCount; ++i) ArrayElement(names, folderCount + i) = files[i]->c_str();
    // Example: 3 folders and 5 files give 3 * 65536 + 5 = 196613.
    return static_cast<RtNumber>(folderCount) * 65536 + fileCount;
}

bool MatchWildcard(const char* pattern, const char* name) {
    // Greedy with a return to the last star: on a mismatch that star takes one more character.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            while (*pattern == '*') ++pattern;
            if (*pattern == '\0') return true;
            starPattern = pattern;
            starName = name;
        } else if (*pattern != '\0' &&
                   (*pattern == '?' ? *name != '.' : FoldAsciiCase(*pattern) == FoldAsciiCase(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            // Example: "*b" against "abab": the star first takes nothing, the mismatch at "a"
            // retries from "bab", which matches "b" with "ab" left, and the retries from "ab" and
            // then "b" go on until the pattern and the name end together.
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

RtString& ToForwardSlashes(RtString& text) {
    for (RtInt i = 0; i < static_cast<RtInt>(text.Length()); ++i) {
        if (text.CharCodeAt(i) == '\\') text.SetCharAt(i, '/');
    }
    return text;
}
