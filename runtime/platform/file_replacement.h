// Writing a new version of a file so that it is never seen half-written: the bytes go to a temporary
// file beside the destination, which replaces the destination in one rename once every byte is on disk.
// A crash, a full disk or a write error leaves either the old file or the new one, never a truncated one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class FileReplacement {
  public:
    // Starts a replacement of `path` (runtime separators allowed). IsOpen() is false when the temporary
    // file cannot be created beside it.
    explicit FileReplacement(std::string_view path);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Discards the temporary file unless Commit() succeeded.
    ~FileReplacement();

    bool IsOpen() const { return fd_ >= 0; }
    // Appends bytes; false once any write has failed.
    bool Write(const void* bytes, int64_t count);
    // Flushes the bytes to disk and renames the temporary file over the destination. Returns false (and
    // leaves the destination as it was) when any write failed, another open holds the destination for
    // writing, or the file cannot be put in place.
    bool Commit();

  private:
    friend void DiscardUnfinishedReplacements();
    void Discard();
    // Forgets the temporary file, which is renamed or removed.
    void Unregister();

    std::string destination_;
    std::string temporary_;
    int fd_ = -1;
    bool failed_ = false;
};

// Discards every replacement begun and neither committed nor discarded yet. The end path calls it: the
// program leaves without unwinding the calls that hold them, which would leave their temporary files.
void DiscardUnfinishedReplacements();

// The whole replacement in one call: `path` holds exactly `bytes` afterwards, or is unchanged on failure.
bool ReplaceFileContents(std::string_view path, std::string_view bytes);

}  // namespace platform
