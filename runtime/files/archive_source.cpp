/*
 * Reads an archive held in memory, keeping a position that never passes the end.
 */
#include "files/archive_source.h"

#include <algorithm>
#include <cstring>

bool MemoryArchiveSource::Seek(int64_t position) {
    if (position < 0) return false;
    // A position past the end is clamped to the size, so the next Read returns 0.
    position_ = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(position), size_));
    return true;
}

int64_t MemoryArchiveSource::Read(void* buffer, int64_t count) {
    if (count < 0) return -1;
    // Size 10, position 8, count 5: 2 bytes are copied.
    const size_t n = std::min(static_cast<size_t>(count), size_ - position_);
    if (n > 0) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<int64_t>(n);
}
