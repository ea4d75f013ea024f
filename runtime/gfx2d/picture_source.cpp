/*
 * Hands out a picture's bytes from a platform file or a memory span, checked against the size
 * taken at open. A short file read closes the source by setting the size to -1.
 */
#include "gfx2d/picture_source.h"

#include <cstring>

PictureSource::PictureSource(const char* path) : fromFile_(true) {
    if (!path) return;
    file_ = platform::File::Open(path, platform::FileOpenOptions{});
    if (file_.IsOpen()) size_ = file_.Size();
}

bool PictureSource::Read(void* out, size_t count) {
    // Checked against the bytes left, so a read past the end fails before the file is touched.
    if (!IsOpen() || count > static_cast<uint64_t>(size_ - position_)) return false;
    if (fromFile_) {
        if (file_.Read(out, static_cast<int64_t>(count)) != static_cast<int64_t>(count)) {
            size_ = -1;  // the file shrank under us; its position is unknown now
            return false;
        }
    } else if (count > 0) {
        std::memcpy(out, bytes_.data() + position_, count);
    }
    position_ += static_cast<int64_t>(count);
    return true;
}

bool PictureSource::Seek(int64_t position) {
    if (!IsOpen() || position < 0 || position > size_) return false;
    if (fromFile_ && file_.Seek(position) != position) return false;
    position_ = position;
    return true;
}
