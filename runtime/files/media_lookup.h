// Finding media files: a name the game gives resolves to that file on disk or, failing that, to an
// entry of the packed media archive unpacked into a temporary file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct MediaLookupContext {
    uint8_t archiveEnabled = 1;
    char archivePath[1024] = {};
    char lastExtractedPath[1024] = {};
};

// The runtime's lookup context: created by start-up, released by shutdown, null outside that time.
extern MediaLookupContext* mediaLookup;

// Gives in `resolvedPath` the path a loader should open for `requestedName` and returns true when that
// names a readable file. On failure `resolvedPath` is emptied or left as it was. `requestedName` may
// point into `resolvedPath`. A null context searches the disk only. An extracted file stays until the
// next call, so a loader reads it completely before it resolves another name.
bool ResolveMediaFile(MediaLookupContext* context, const char* requestedName, std::string& resolvedPath);

// Deletes the last extracted file, allows archive lookups again and makes `path` the archive. A path too
// long for the context is refused: the archive path is left empty and the result is false.
bool SetMediaArchive(MediaLookupContext* context, std::string_view path);

// Start-up: creates `mediaLookup` with the program file itself as the archive, so that a game can ship
// as one file with its media appended (see korvane-pack). A program without an archive loses nothing:
// the archive is switched off at the first name not found on disk.
void CreateMediaLookup();

// Deletes the last extracted file and frees the context; `context` is null afterwards. Safe on null.
void ReleaseMediaLookup(MediaLookupContext*& context);
