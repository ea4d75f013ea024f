// Movies: the pictures of a movie file decoded in order, converted to RGBA, and its sound track decoded
// along the way into the mixer's sample format.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// The largest movie width or height taken; a file that claims more is refused.
constexpr int kLargestMovieSide = 8192;

// The byte order of a converted pixel.
enum class PixelOrder { Rgba, Bgra };

// One picture: 4 bytes a pixel in the decoder's pixel order, top row first, rows without padding. `pixels`
// stays valid until the next call of the decoder. Null when the picture was decoded but not converted.
struct VideoPicture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    double timeMs = 0;  // when it is due, from the start of the movie
};

class VideoDecoder {
  public:
    // Opens the movie at `path` with the runtime's file rules. The sound track is decoded to interleaved
    // signed 16-bit samples at `soundRate` with `soundChannels` channels; 0 leaves it out, as does a
    // movie without one. Pictures are converted to `order`. Null when the file is no movie with a picture
    // stream it can decode.
    static std::unique_ptr<VideoDecoder> Open(std::string_view path, int soundRate, int soundChannels,
                                              PixelOrder order = PixelOrder::Rgba);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int Width() const;
    int Height() const;
    // The length the file tells, in milliseconds; 0 when it tells none.
    double DurationMs() const;

    // Decodes up to the next picture, converting it when `convert` is set. False at the end of the movie
    // (a read error ends it too).
    bool NextPicture(VideoPicture& picture, bool convert = true);
    // Swaps the latest converted picture's pixels with `buffer`, whose memory the decoder then reuses for
    // the next picture, so a reader keeping pictures needs no copy.
    void TakePixels(std::vector<uint8_t>& buffer);
    // The sound decoded so far; the caller takes it out.
    std::vector<int16_t>& Sound();
    // Back to the start. False when the file cannot seek.
    bool Rewind();

  private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
