/*
 * Decodes a movie file through libavformat and libavcodec, reading it with the runtime's File via
 * a custom I/O context. Open sets up the container, the best video stream and, when asked and
 * possible, a resampled sound stream; all library objects live in State and are freed by its
 * destructor. NextPicture alternates between taking decoded frames and feeding packets. Video
 * packets go to the picture decoder, while sound packets are decoded at once into the sound
 * buffer, which grows until the caller empties it. Pictures are timed from their stamps or a
 * steady step and converted with swscale into one reused pixel buffer.
 */
#include "platform/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/files.h"

namespace platform {

namespace {

constexpr int kReadBufferSize = 64 * 1024;
// A picture without a time of its own comes this long after the one before, unless the stream tells
// its rate.
constexpr double kDefaultFrameStepMs = 40;
// Sound decoded ahead of the pictures is kept for this long at most; older samples are dropped.
constexpr int kLongestSoundAheadSeconds = 4;

// The decoder reads through the runtime's own open, which refuses pipes and devices instead of blocking
// on them.
int ReadSource(void* opaque, uint8_t* buffer, int size) {
    const int64_t done = static_cast<File*>(opaque)->Read(buffer, size);
    // libavformat expects AVERROR_EOF, not 0, at the end of the input; a read error becomes EIO.
    if (done < 0) return AVERROR(EIO);
    if (done == 0) return AVERROR_EOF;
    return static_cast<int>(done);
}

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
    File& file = *static_cast<File*>(opaque);
    // With AVSEEK_FORCE stripped, whence is a plain seek origin or AVSEEK_SIZE, the size query.
    whence &= ~AVSEEK_FORCE;
    return whence == AVSEEK_SIZE ? file.Size() : file.SeekFrom(offset, whence);
}

// A movie is one file: the files or addresses a playlist or a concatenation list names are not opened.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

bool SideInRange(int side) { return side >= 1 && side <= kLargestMovieSide; }

}  // namespace

struct VideoDecoder::State {
    File file;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // What the resampler was set up for; a sound frame in another format is skipped.
    int resamplerInputRate = 0;
    int resamplerInputChannels = 0;
    int resamplerInputFormat = -1;
    int soundChannels = 0;
    int soundRate = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_RGBA;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<uint8_t> pixels;
    std::vector<int16_t> sound;
    bool draining = false;  // the file is read to its end; the decoders give what they still hold
    double frameStepMs = kDefaultFrameStepMs;
    // One step before zero, so a first picture without a stamp is due at -40 + 40 = 0 ms.
    double lastTimeMs = -kDefaultFrameStepMs;

    ~State() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);  // leaves our own reader alone
        // The reader and its buffer belong to State, not to the format context.
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    bool OpenContainer(std::string_view path);
    bool OpenVideo();
    void OpenSound(int rate, int channels);
    void DecodeSound(const AVPacket* source);
    double PictureTime();
    bool Convert();
};

bool VideoDecoder::State::OpenContainer(std::string_view path) {
    file = File::Open(path, FileOpenOptions{});
    if (!file.IsOpen()) return false;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBufferSize));
    if (!buffer) return false;
    // Read-only (write flag 0, no write callback). The opaque pointer is the State's own File,
    // which stays at the same address while the reader lives.
    io = avio_alloc_context(buffer, kReadBufferSize, 0, &file, ReadSource, nullptr, SeekSource);
    if (!io) {
        // The buffer is not yet owned by a reader here, so it is freed by hand.
        av_free(buffer);
        return false;
    }
    format = avformat_alloc_context();
    if (!format) return false;
    format->pb = io;
    // Custom I/O: closing the input leaves io for the destructor to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = RefuseNestedOpen;
    // A failed open frees the context and clears the pointer.
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return false;
    // Reads ahead to fill in stream parameters such as the picture size checked next.
    return avformat_find_stream_info(format, nullptr) >= 0;
}

bool VideoDecoder::State::OpenVideo() {
    const AVCodec* codec = nullptr;
    videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (videoIndex < 0 || !codec) return false;
    const AVStream* stream = format->streams[videoIndex];
    // Sizes outside 1 to kLargestMovieSide are refused before a decoder is made.
    if (!SideInRange(stream->codecpar->width) || !SideInRange(stream->codecpar->height)) return false;
    video = avcodec_alloc_context3(codec);
    if (!video || avcodec_parameters_to_context(video, stream->codecpar) < 0) return false;
    // Caps the decoder at the same area, 8192 × 8192 pixels.
    video->max_pixels = static_cast<int64_t>(kLargestMovieSide) * kLargestMovieSide;
    if (avcodec_open2(video, codec, nullptr) < 0) return false;
    const AVRational rate = stream->avg_frame_rate;
    // The step follows the average rate: 25/1 gives 40 ms and 30000/1001 about 33.37 ms, kept
    // between 1 and 1000 ms.
    if (rate.num > 0 && rate.den > 0) frameStepMs = std::clamp(1000.0 * rate.den / rate.num, 1.0, 1000.0);
    // Reset to one new step before zero, for the same reason as the default.
    lastTimeMs = -frameStepMs;
    return true;
}

// A movie whose sound cannot be decoded still plays, silently.
void VideoDecoder::State::OpenSound(int rate, int channels) {
    if (rate <= 0 || channels <= 0) return;
    const AVCodec* codec = nullptr;
    // Asks for an audio stream related to the chosen picture stream.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, &codec, 0);
    if (index < 0 || !codec) return;
    audio = avcodec_alloc_context3(codec);
    if (!audio || avcodec_parameters_to_context(audio, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(audio, codec, nullptr) < 0 || audio->sample_rate <= 0 ||
        audio->ch_layout.nb_channels <= 0) {
        avcodec_free_context(&audio);
        return;
    }
    // A layout with only a channel count gets the default order for that count, so the resampler
    // is given a layout with a known order.
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&audio->ch_layout, audio->ch_layout.nb_channels);
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    if (swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        swr_free(&resampler);
        avcodec_free_context(&audio);
        return;
    }
    // Set only on success: while audioIndex stays -1, NextPicture passes sound packets over.
    audioIndex = index;
    resamplerInputRate = audio->sample_rate;
    resamplerInputChannels = audio->ch_layout.nb_channels;
    resamplerInputFormat = audio->sample_fmt;
    soundRate = rate;
    soundChannels = channels;
}

void VideoDecoder::State::DecodeSound(const AVPacket* source) {
    avcodec_send_packet(audio, source);  // a damaged packet is skipped
    while (avcodec_receive_frame(audio, frame) == 0) {
        const bool sameFormat = frame->sample_rate == resamplerInputRate &&
                                frame->ch_layout.nb_channels == resamplerInputChannels &&
                                frame->format == resamplerInputFormat;
        // swr_get_out_samples bounds what one frame can yield, including samples the resampler
        // holds back. A frame in another format gets 0 and is dropped.
        const int room = sameFormat ? swr_get_out_samples(resampler, frame->nb_samples) : 0;
        if (room > 0) {
            const size_t at = sound.size();
            // Grown to the bound, then cut to what was made: room 1024 in stereo reserves 2048
            // values, and made 1000 keeps 2000.
            sound.resize(at + static_cast<size_t>(room) * soundChannels);
            auto* out = reinterpret_cast<uint8_t*>(sound.data() + at);
            const int made = swr_convert(
                resampler, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            sound.resize(at + static_cast<size_t>(std::max(made, 0)) * soundChannels);
        }
        av_frame_unref(frame);
    }
    const size_t longest = static_cast<size_t>(soundRate) * soundChannels * kLongestSoundAheadSeconds;
    // Only the newest are kept: at 48000 Hz stereo, 48000 × 2 × 4 = 384000 values.
    if (sound.size() > longest) sound.erase(sound.begin(), sound.end() - static_cast<ptrdiff_t>(longest));
}

double VideoDecoder::State::PictureTime() {
    const AVStream* stream = format->streams[videoIndex];
    // Without a stamp, the picture comes one step after the last one.
    double ms = lastTimeMs + frameStepMs;
    const int64_t stamp = frame->best_effort_timestamp;
    if (stamp != AV_NOPTS_VALUE) {
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        const double stamped =
            (static_cast<double>(stamp) - static_cast<double>(start)) * av_q2d(stream->time_base) * 1000;
        if (std::isfinite(stamped)) ms = std::max(stamped, 0.0);
    }
    lastTimeMs = ms;
    return ms;
}

bool VideoDecoder::State::Convert() {
    const int w = frame->width;
    const int h = frame->height;
    if (!SideInRange(w) || !SideInRange(h)) return false;
    // The cached context is reused while size and input format stay the same. The output keeps the
    // size and changes only the pixel layout.
    scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h, pixelFormat,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    // 4 bytes a pixel with rows w × 4 apart: 640 × 480 needs 1228800 bytes.
    pixels.resize(static_cast<size_t>(w) * h * 4);
    uint8_t* target[4] = {pixels.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {w * 4, 0, 0, 0};
    // Succeeds only when all h rows were written.
    return sws_scale(scaler, frame->data, frame->linesize, 0, h, target, targetStride) == h;
}

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(std::string_view path, int soundRate, int soundChannels,
                                                 PixelOrder order) {
    // A damaged movie is handled by its result; the library's own complaints would only fill the log.
    av_log_set_level(AV_LOG_FATAL);
    auto state = std::make_unique<State>();
    state->pixelFormat = order == PixelOrder::Bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA;
    // On failure the State destructor frees whatever was made.
    if (!state->OpenContainer(path) || !state->OpenVideo()) return nullptr;
    state->OpenSound(soundRate, soundChannels);
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->packet || !state->frame) return nullptr;
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

int VideoDecoder::Width() const { return state_->video->width; }
int VideoDecoder::Height() const { return state_->video->height; }

double VideoDecoder::DurationMs() const {
    const AVFormatContext* format = state_->format;
    // The container's duration is in AV_TIME_BASE units (microseconds), so dividing by 1000 gives
    // ms. Otherwise the picture stream's own duration is used.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) return format->duration / 1000.0;
    const AVStream* stream = format->streams[state_->videoIndex];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base) * 1000;
    }
    return 0;
}

bool VideoDecoder::NextPicture(VideoPicture& picture, bool convert) {
    State& s = *state_;
    for (;;) {
        // Frames the decoder holds are taken first, before another packet is read.
        const int received = avcodec_receive_frame(s.video, s.frame);
        if (received == 0) {
            picture.timeMs = s.PictureTime();
            picture.width = s.frame->width;
            picture.height = s.frame->height;
            const bool shown = !convert || s.Convert();
            // Points into the decoder's reused buffer; TakePixels swaps it out.
            picture.pixels = convert ? s.pixels.data() : nullptr;
            av_frame_unref(s.frame);
            if (shown) return true;
            continue;  // a picture that cannot be converted is left out
        }
        // Any result but EAGAIN ends the movie, and so does EAGAIN once draining, since no packets
        // are left to feed.
        if (received != AVERROR(EAGAIN) || s.draining) return false;
        // Every pass reads one packet, so the end of the file is always reached.
        if (av_read_frame(s.format, s.packet) < 0) {
            s.draining = true;
            // A null packet asks each decoder for the frames it still holds.
            avcodec_send_packet(s.video, nullptr);
            if (s.audio) s.DecodeSound(nullptr);
            continue;
        }
        // Packets of other streams are dropped unread.
        if (s.packet->stream_index == s.videoIndex) {
            avcodec_send_packet(s.video, s.packet);  // a damaged packet is skipped
        } else if (s.packet->stream_index == s.audioIndex) {
            s.DecodeSound(s.packet);
        }
        av_packet_unref(s.packet);
    }
}

void VideoDecoder::TakePixels(std::vector<uint8_t>& buffer) { state_->pixels.swap(buffer); }

std::vector<int16_t>& VideoDecoder::Sound() { return state_->sound; }

bool VideoDecoder::Rewind() {
    State& s = *state_;
    const AVStream* stream = s.format->streams[s.videoIndex];
    // Seeks on the picture stream to its first time, falling back to the keyframe before it. When
    // that fails, a byte seek to the file's start is tried.
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(s.format, s.videoIndex, start, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(s.format, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        return false;
    }
    // Frames decoded before the seek are discarded, so the next picture comes from the new
    // position.
    avcodec_flush_buffers(s.video);
    if (s.audio) avcodec_flush_buffers(s.audio);
    s.draining = false;
    // Times of unstamped pictures restart from 0.
    s.lastTimeMs = -s.frameStepMs;
    return true;
}

}  // namespace platform
