// Movie playback: pictures of a 640 × 480 movie decoded, converted and drawn to the window per second, as
// the player does it, against the decoder alone on the same movie (no conversion, no drawing, no second
// thread), in alternating rounds so both see the same machine load. The movie is made with the ffmpeg
// program in a temporary folder; the window is on SDL's offscreen video driver unless another one is
// chosen.
//   KORVANE_BENCH_QUICK=1      a brief run for CI
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gfx2d/renderer.h"
#include "gfx2d/video_frame.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/video_decoder.h"
#include "platform/video_read_ahead.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Moving, detailed pictures in H.264, as movies are usually made; MPEG-4 part 2 where the ffmpeg program
// has no H.264 encoder.
bool MakeMovie(const std::string& path, int seconds) {
    const std::string source = "-f lavfi -i testsrc2=size=" + std::to_string(kWidth) + "x" +
                               std::to_string(kHeight) + ":rate=30:duration=" + std::to_string(seconds) +
                               " -vf noise=alls=6:allf=t -pix_fmt yuv420p ";
    for (const char* codec : {"-c:v libx264 -preset veryfast -crf 23", "-c:v mpeg4 -q:v 4"}) {
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + source + codec +
                                    " '" + path + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) return true;
    }
    return false;
}

double PerSecond(int pictures, double start) {
    const double elapsed = platform::NowMs() - start;
    return elapsed > 0 ? pictures * 1000.0 / elapsed : 0;
}

// Pictures per second of one pass over the movie as the player shows it: decoded and converted ahead on
// a worker thread while the ones before are drawn.
double ShownPerSecond(const std::string& path, VavaDARazuruvo& renderer, VideoFrameTexture& texture) {
    const auto decoder = platform::VideoDecoder::Open(path, 0, 0, platform::PixelOrder::Bgra);
    if (!decoder) return 0;
    int pictures = 0;
    platform::VideoPicture picture;
    const double start = platform::NowMs();
    platform::VideoReadAhead reader(*decoder);
    while (reader.NextPicture(picture)) {
        ShowVideoFrame(renderer, texture, picture.pixels, picture.width, picture.height, 0, 0, kWidth,
                       kHeight);
        ++pictures;
    }
    return PerSecond(pictures, start);
}

// Pictures per second of one pass over the movie by the decoder alone, neither converted nor drawn.
double DecodedPerSecond(const std::string& path) {
    const auto decoder = platform::VideoDecoder::Open(path, 0, 0);
    if (!decoder) return 0;
    int pictures = 0;
    platform::VideoPicture picture;
    const double start = platform::NowMs();
    while (decoder->NextPicture(picture, false)) ++pictures;
    return PerSecond(pictures, start);
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string folder =
        platform::TempFolder() + "korvane-bench-video-" + std::to_string(platform::TickCountMs());
    std::filesystem::create_directories(folder);
    const std::string movie = folder + "/movie.mkv";
    const bool quick = Quick();
    if (!MakeMovie(movie, quick ? 1 : 10)) {
        std::fprintf(stderr, "bench-video: the ffmpeg program could not make the movie\n");
        std::filesystem::remove_all(folder);
        return 1;
    }
    auto* renderer = new VavaDARazuruvo();
    if (!renderer->CreateRenderer(nullptr, kWidth, kHeight, 0, 60, 0)) {
        std::fprintf(stderr, "bench-video: no window: %s\n", platform::LastErrorText().c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    renderer2d = renderer;
    BeginVideoFrames(*renderer);
    VideoFrameTexture texture;

    std::vector<double> shown, decoded;
    const int rounds = quick ? 2 : 7;
    for (int round = 0; round < rounds; ++round) {
        shown.push_back(ShownPerSecond(movie, *renderer, texture));
        decoded.push_back(DecodedPerSecond(movie));
    }
    std::printf("%d rounds of a %d x %d movie: decoded, converted and drawn against decoded alone\n", rounds,
                kWidth, kHeight);
    PrintFigure("video_fps", Median(shown), "fps", Median(decoded), 1);

    ReleaseVideoFrameTexture(texture);
    renderer2d = nullptr;
    delete renderer;
    std::filesystem::remove_all(folder);
    return 0;
}
