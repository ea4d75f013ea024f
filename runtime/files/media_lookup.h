// Finding media files: a name the game gives resolves to that file on disk or, failing that, to an
// entry of the packed media archive unpacked into a temporary file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/media_unpack_folder.h"

struct MediaLookupContext {
    uint8_t archiveEnabled = 1;
    char archivePath[1024] = {};
    // The file the last lookup unpacked. It grows as needed: the temporary folder, the unpack folder and an
    // entry name of 255 characters do not fit a fixed field.
    std::string lastExtractedPath;
    // Say what is wrong with a damaged archive, once, in the error log and on standard error. The
    // runtime's own lookup does; tools that read archives give their own messages.
    uint8_t reportDamage = 0;
    uint8_t damageReported = 0;
    // This context's own folder in the temporary folder, which every unpacked file goes into.
    MediaUnpackFolder unpackFolder;
};

// The runtime's lookup context: created by start-up, released by shutdown, null outside that time.
extern MediaLookupContext* mediaLookup;

// Gives in `resolvedPath` the path a loader should open for `requestedName` and returns true when that
// names a readable file. On failure `resolvedPath` is emptied or left as it was. `requestedName` may
// point into `resolvedPath`. A null context searches the disk only. An extracted file stays until the
// next call, so a loader reads it completely before it resolves another name.
bool ResolveMediaFile(MediaLookupContext* context, const char* requestedName, std::string& resolvedPath);

// The part of a requested name the archive is searched for: what follows its last "/" or "\".
std::string_view RequestedBaseName(std::string_view name);

// Deletes the last extracted file, allows archive lookups again and makes `path` the archive. A path too
// long for the context is refused: the archive path is left empty and the result is false.
bool SetMediaArchive(MediaLookupContext* context, std::string_view path);

// Start-up: removes the unpack folders that runs which have ended left behind, and creates `mediaLookup`
// with the program file itself as the archive, so that a game can ship as one file with its media
// appended (see korvane-pack). A program without an archive loses nothing: the archive is switched off at
// the first name not found on disk.
void CreateMediaLookup();

// Deletes the last extracted file and its folder and frees the context; `context` is null afterwards.
// Safe on null.
void ReleaseMediaLookup(MediaLookupContext*& context);
