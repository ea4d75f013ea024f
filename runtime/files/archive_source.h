// The bytes of a packed media archive, read from an open file or from an image in memory, so that the
// archive reader works the same on both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

class ArchiveSource {
  public:
    virtual ~ArchiveSource() = default;
    // Total size in bytes, or -1 when it cannot be had.
    virtual int64_t Size() const = 0;
    // Moves to an absolute position; false for a position before the start (past the end is allowed and
    // makes the next read come back short).
    virtual bool Seek(int64_t position) = 0;
    // Reads up to `count` bytes at the position and moves past them; the count read (short at the end),
    // or -1 on failure.
    virtual int64_t Read(void* buffer, int64_t count) = 0;

    // True only when all `count` bytes came.
    bool ReadExactly(void* buffer, int64_t count) { return Read(buffer, count) == count; }
};

class FileArchiveSource final : public ArchiveSource {
  public:
    explicit FileArchiveSource(platform::File& file) : file_(file) {}
    int64_t Size() const override { return file_.Size(); }
    bool Seek(int64_t position) override { return position >= 0 && file_.Seek(position) == position; }
    int64_t Read(void* buffer, int64_t count) override { return file_.Read(buffer, count); }

  private:
    platform::File& file_;
};

class MemoryArchiveSource final : public ArchiveSource {
  public:
    MemoryArchiveSource(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    int64_t Size() const override { return static_cast<int64_t>(size_); }
    bool Seek(int64_t position) override;
    int64_t Read(void* buffer, int64_t count) override;

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
