#include "platform/video_read_ahead.h"

#include <new>
#include <system_error>
#include <utility>

namespace platform {

VideoReadAhead::VideoReadAhead(VideoDecoder& decoder) : decoder_(decoder) {
    try {
        worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread to be had: the caller's own calls decode.
    }
}

VideoReadAhead::~VideoReadAhead() { Stop(); }

void VideoReadAhead::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workerWake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void VideoReadAhead::Decode(Slot& slot) {
    slot.sound.clear();
    try {
        slot.end = !decoder_.NextPicture(slot.picture);
        if (!slot.end) {
            decoder_.TakePixels(slot.pixels);
            slot.picture.pixels = slot.pixels.data();
        }
    } catch (const std::bad_alloc&) {
        // A picture too large for the memory left ends the movie rather than the program.
        slot.end = true;
    }
    slot.sound.swap(decoder_.Sound());
}

void VideoReadAhead::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workerWake_.wait(lock, [this] { return stop_ || (!ended_ && !paused_ && FreeSlots() > 0); });
        if (stop_) return;
        // The slot after the ready ones is neither read nor held, so it is the worker's alone until
        // counted as ready.
        Slot& slot = slots_[(first_ + ready_) % kSlots];
        decoding_ = true;
        lock.unlock();
        Decode(slot);
        lock.lock();
        decoding_ = false;
        ++ready_;
        ended_ = slot.end;
        readerWake_.notify_one();
    }
}

bool VideoReadAhead::NextPicture(VideoPicture& picture) {
    // Only the caller's own thread sets stop_, so it is read here without the lock.
    if (stop_) return false;
    if (!worker_.joinable()) {
        Decode(current_);
        picture = current_.picture;
        return !current_.end;
    }
    std::unique_lock lock(mutex_);
    // The held slot is kept while waiting: with none ready, the worker has room enough.
    readerWake_.wait(lock, [this] { return ready_ > 0 || (ended_ && !decoding_); });
    if (ready_ == 0) {
        // The end was read already: nothing more comes until a rewind.
        if (holding_) slots_[(first_ + kSlots - 1) % kSlots].sound.clear();
        return false;
    }
    const Slot& slot = slots_[first_];
    first_ = (first_ + 1) % kSlots;
    --ready_;
    const bool freed = holding_;
    holding_ = true;
    if (freed) workerWake_.notify_one();
    picture = slot.picture;
    return !slot.end;
}

std::vector<int16_t>& VideoReadAhead::Sound() {
    const std::lock_guard lock(mutex_);
    // The held slot is the caller's alone until its next call. Before the first picture there is none,
    // and the empty stand-in is given.
    if (!worker_.joinable() || !holding_) return current_.sound;
    return slots_[(first_ + kSlots - 1) % kSlots].sound;
}

bool VideoReadAhead::Rewind() {
    if (stop_) return false;
    if (!worker_.joinable()) return decoder_.Rewind();
    std::unique_lock lock(mutex_);
    paused_ = true;
    readerWake_.wait(lock, [this] { return !decoding_; });
    // The worker is waiting for the pause to end, so the decoder is the reader's meanwhile.
    ready_ = 0;
    const bool rewound = decoder_.Rewind();
    ended_ = !rewound;
    paused_ = false;
    workerWake_.notify_one();
    return rewound;
}

}  // namespace platform
