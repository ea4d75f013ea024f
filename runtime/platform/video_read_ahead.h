// Movie pictures decoded and converted ahead on a worker thread, so decoding overlaps the drawing of the
// pictures before them. A few pictures are kept ready; the worker waits while they are all unread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video_decoder.h"

namespace platform {

class VideoReadAhead {
  public:
    // Starts reading `decoder`, which the reader then owns in use until it is destroyed: nothing else may
    // call the decoder meanwhile. Where no thread can be started, pictures are decoded on each call.
    explicit VideoReadAhead(VideoDecoder& decoder);
    // Stops the worker after the picture it is decoding, if any, and waits for it.
    ~VideoReadAhead();
    // The same, ahead of destruction: the movie then reads as ended, and the decoder is free again.
    void Stop();
    VideoReadAhead(const VideoReadAhead&) = delete;
    VideoReadAhead& operator=(const VideoReadAhead&) = delete;

    // The next picture, waiting for it if it is not ready, as VideoDecoder::NextPicture with conversion.
    // The picture's pixels stay valid until the next call. False at the end of the movie.
    bool NextPicture(VideoPicture& picture);
    // The sound decoded along with the latest picture (or with the end); the caller may take it out.
    std::vector<int16_t>& Sound();
    // Back to the start, dropping the pictures read ahead. False when the file cannot seek; the movie then
    // stays at its end.
    bool Rewind();

  private:
    // Pictures ready ahead, plus the one the caller holds.
    static constexpr int kSlots = 4;
    struct Slot {
        VideoPicture picture;
        std::vector<uint8_t> pixels;
        std::vector<int16_t> sound;
        bool end = false;  // no picture: the movie ended here
    };

    void Work();
    // Decodes the next picture into `slot`.
    void Decode(Slot& slot);
    int FreeSlots() const { return kSlots - ready_ - (holding_ ? 1 : 0); }

    VideoDecoder& decoder_;
    std::array<Slot, kSlots> slots_;
    std::mutex mutex_;
    std::condition_variable workerWake_;  // a slot came free, or the worker is told to stop or pause
    std::condition_variable readerWake_;  // a slot was filled, or the worker went idle
    // All below under mutex_. The ready slots start at first_; the one the caller holds is just before it.
    int first_ = 0;
    int ready_ = 0;
    bool holding_ = false;
    bool ended_ = false;     // the worker has queued the end of the movie
    bool paused_ = false;    // the reader is rewinding: the worker must not start a picture
    bool decoding_ = false;  // the worker is decoding outside the lock
    bool stop_ = false;
    // The caller's slot where there is no worker; with one, it stands in (empty) before the first picture.
    Slot current_;
    std::thread worker_;  // last: started once everything above is set up
};

}  // namespace platform
