/*
 * Reads a media file whole. The name is resolved through the media lookup, and the size is checked
 * against the caller's limit before any allocation. The bytes are then read in a loop until the
 * file ends.
 */
#include "gfx3d/model_media.h"

#include <string>

#include "files/media_lookup.h"
#include "platform/files.h"

MediaBytesResult ReadMediaBytes(std::string_view name, std::vector<uint8_t>& bytes, int64_t most) {
    bytes.clear();
    std::string path;
    const std::string requested(name);
    if (!ResolveMediaFile(mediaLookup, requested.c_str(), path)) return MediaBytesResult::Missing;
    platform::File file = platform::File::Open(path, platform::FileOpenOptions{});
    if (!file.IsOpen()) return MediaBytesResult::Missing;
    const int64_t size = file.Size();
    if (size < 0) return MediaBytesResult::Missing;
    if (size > most) return MediaBytesResult::TooLarge;
    bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    // A read may return fewer bytes than asked for, so the loop carries on from `done`. A return
    // of 0 means the file ended early.
    while (done < bytes.size()) {
        const int64_t got = file.Read(bytes.data() + done, static_cast<int64_t>(bytes.size() - done));
        if (got < 0) {
            bytes.clear();
            return MediaBytesResult::Missing;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    // A file cut short since its size was taken reads as far as it goes.
    bytes.resize(done);
    return MediaBytesResult::Read;
}
