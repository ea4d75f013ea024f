#include "audio/video_player.h"

#include <algorithm>
#include <memory>
#include <string>

#include "files/media_lookup.h"
#include "gfx2d/render_targets.h"
#include "gfx2d/renderer.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/video_frame.h"
#include "input/input_state.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/clock.h"
#include "platform/sound_queue.h"
#include "platform/video_decoder.h"
#include "platform/video_read_ahead.h"

namespace {

// How often the player's keys and buttons and the window's messages are looked at while a picture is
// waited for.
constexpr int kPollMs = 5;
// A picture is never waited for longer than this after the one before it, whatever time a damaged file
// gives it.
constexpr double kLongestPictureGapMs = 1000;

// Escape types no character, but a player who presses it wants the movie gone; the frame that follows
// still sees the press, so where Escape ends the program it then does.
bool EscapeDown() { return KeyIsDown(*input, kKeyEscape); }

bool PlayerPressed() {
    if (!input) return false;
    // Escape first: the typed-character scan uses up the presses of keys that type nothing, and a tap
    // over between two reads would be lost there.
    ReadKeyboard(*input);
    if (EscapeDown()) return true;
    return AnyCharTyped(*input) || AnyMouseButtonDown(*input);
}

// The key or click that started the movie must not end it at once.
void WaitForRelease(VavaDARazuruvo& renderer) {
    if (!input) return;
    for (;;) {
        renderer.PumpMessages();
        if (AnyCharTyped(*input)) continue;
        if (!EscapeDown() && !AnyMouseButtonDown(*input)) return;
        platform::SleepMs(kPollMs);
    }
}

// The game's drawing goes on where it was going before the movie took the window.
class KeepDrawingTarget {
  public:
    explicit KeepDrawingTarget(VavaDARazuruvo& renderer)
        : renderer_(renderer),
          target_(renderer.currentRenderTarget),
          x_(renderer.viewportX),
          y_(renderer.viewportY),
          w_(renderer.viewportW),
          h_(renderer.viewportH) {}
    ~KeepDrawingTarget() {
        if (target_ >= 0) {
            UseRenderTarget(renderer_, target_);
        } else {
            renderer_.SetupProjection(x_, y_, w_, h_);
        }
    }
    KeepDrawingTarget(const KeepDrawingTarget&) = delete;
    KeepDrawingTarget& operator=(const KeepDrawingTarget&) = delete;

  private:
    VavaDARazuruvo& renderer_;
    const int32_t target_;
    const int32_t x_, y_, w_, h_;
};

enum class Wait { Due, Pressed, AtEnd };

// The reader of the movie playing, stopped by the end path when the program ends during it.
platform::VideoReadAhead* playingReader = nullptr;

class Playback {
  public:
    Playback(VavaDARazuruvo& renderer, platform::VideoDecoder& decoder, bool loop, bool withSound)
        : renderer_(renderer),
          loop_(loop),
          withSound_(withSound),
          endMs_(decoder.DurationMs()),
          placement_(FitVideo(decoder.Width(), decoder.Height(), renderer.width, renderer.height)),
          reader_(decoder) {
        playingReader = &reader_;
    }
    ~Playback() {
        playingReader = nullptr;
        ReleaseVideoFrameTexture(texture_);
    }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    void Run() {
        BeginVideoFrames(renderer_);
        StartPass();
        for (;;) {
            platform::VideoPicture picture;
            const bool more = reader_.NextPicture(picture);
            PassOnSound();
            // After the last picture the movie still lasts until its end position.
            const double due = more
                                   ? std::clamp(picture.timeMs, lastDueMs_, lastDueMs_ + kLongestPictureGapMs)
                                   : std::min(endMs_, lastDueMs_ + kLongestPictureGapMs);
            const Wait wait = WaitUntil(due);
            if (wait == Wait::Pressed) return;
            if (more && wait == Wait::Due) {
                ShowVideoFrame(renderer_, texture_, picture.pixels, picture.width, picture.height,
                               placement_.x, placement_.y, placement_.width, placement_.height);
                lastDueMs_ = due;
                ++picturesThisPass_;
                continue;
            }
            // The end: once, or again from the start. A pass without a picture ends a loop too, since
            // the next one would show nothing either.
            if (!loop_ || picturesThisPass_ == 0 || !reader_.Rewind()) return;
            StartPass();
        }
    }

  private:
    void StartPass() {
        passStartMs_ = platform::NowMs();
        lastDueMs_ = 0;
        picturesThisPass_ = 0;
    }

    void PassOnSound() {
        std::vector<int16_t>& sound = reader_.Sound();
        if (withSound_) platform::QueueSound(sound.data(), sound.size());
        sound.clear();
    }

    // Waits until the pass reaches `dueMs`, looking at the player's input and the window meanwhile.
    Wait WaitUntil(double dueMs) {
        for (;;) {
            const double position = platform::NowMs() - passStartMs_;
            if (PlayerPressed()) return Wait::Pressed;
            renderer_.PumpMessages();
            if (endMs_ > 0 && position >= endMs_) return Wait::AtEnd;
            if (position >= dueMs) return Wait::Due;
            platform::SleepMs(static_cast<int>(std::clamp(dueMs - position, 1.0, double{kPollMs})));
        }
    }

    VavaDARazuruvo& renderer_;
    const bool loop_;
    const bool withSound_;
    const double endMs_;  // 0 when the file tells no length: its last picture is the end
    const VideoPlacement placement_;
    VideoFrameTexture texture_;
    double passStartMs_ = 0;
    double lastDueMs_ = 0;
    int picturesThisPass_ = 0;
    // Decodes ahead while pictures wait and are drawn. Last, so its worker starts once the movie's size
    // and length are read, and it is the first to stop.
    platform::VideoReadAhead reader_;
};

RtNumber PlayMovie(const RtString& file, bool loop) {
    if (!renderer2d) return kVideoNotPlayable;
    std::string path;
    if (!ResolveMediaFile(mediaLookup, file.CStr(), path)) return kVideoNotPlayable;
    platform::MixerFormat format;
    const bool withSound = platform::OpenSoundQueue(format);
    const std::unique_ptr<platform::VideoDecoder> decoder =
        platform::VideoDecoder::Open(path, withSound ? format.samplesPerSecond : 0,
                                     withSound ? format.channels : 0, platform::PixelOrder::Bgra);
    const int32_t largest = MaxTextureSize();
    const bool playable = decoder && decoder->Width() <= largest && decoder->Height() <= largest;
    if (playable) {
        WaitForRelease(*renderer2d);
        const KeepDrawingTarget keep(*renderer2d);
        Playback(*renderer2d, *decoder, loop, withSound).Run();
    }
    if (withSound) platform::CloseSoundQueue();
    return playable ? 0 : kVideoNotPlayable;
}

}  // namespace

VideoPlacement FitVideo(int32_t movieWidth, int32_t movieHeight, int32_t clientWidth, int32_t clientHeight) {
    if (movieWidth <= 0 || movieHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return {};
    // The scale is the smaller of the two side ratios, worked out exactly: in floating point a ratio
    // without an exact binary fraction could leave the side it limits a pixel short of the client.
    const int64_t byWidth = int64_t{clientWidth} * movieHeight;
    const int64_t byHeight = int64_t{clientHeight} * movieWidth;
    VideoPlacement placement;
    if (byWidth <= byHeight) {
        placement.width = clientWidth;
        placement.height = static_cast<int32_t>(byWidth / movieWidth);
    } else {
        placement.width = static_cast<int32_t>(byHeight / movieHeight);
        placement.height = clientHeight;
    }
    placement.x = (clientWidth - placement.width) / 2;
    placement.y = (clientHeight - placement.height) / 2;
    return placement;
}

RtNumber PlayVideo(const RtString& file) { return PlayMovie(file, false); }

RtNumber PlayVideoLooped(const RtString& file) { return PlayMovie(file, true); }

void StopVideo() {
    if (playingReader) playingReader->Stop();
    platform::CloseSoundQueue();
}
