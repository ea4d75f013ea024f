// The bytes a picture decoder reads: a file, streamed, or a buffer in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/files.h"

class PictureSource {
  public:
    explicit PictureSource(std::span<const uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
    // Opens a regular file for reading; a missing file, a folder or a pipe leaves the source closed.
    explicit PictureSource(const char* path);

    bool IsOpen() const { return size_ >= 0; }
    int64_t Size() const { return size_; }
    int64_t Position() const { return position_; }

    // Reads exactly `count` bytes at the current position; false when fewer are there.
    bool Read(void* out, size_t count);
    // Moves to `position` (0..Size()); false outside the file.
    bool Seek(int64_t position);

  private:
    platform::File file_;
    std::span<const uint8_t> bytes_;
    bool fromFile_ = false;
    int64_t size_ = -1;
    int64_t position_ = 0;
};
