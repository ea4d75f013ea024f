// 2D drawing against SDL's own renderer, in alternating rounds so both sides see the same machine load:
//   sprites_per_frame   how many 32 × 32 alpha-tested DrawSprite quads fit in a 16.7 ms frame at 800 × 600,
//                       swap included; baseline: the same with SDL_RenderCopy of the same picture in a
//                       window and renderer of SDL's own, its texture filtered linearly as sprite textures
//                       are (SDL's default, nearest filtering, is measured too and printed for reference)
// Frame time is taken at two sprite counts and the line through them solved for 16.7 ms, so a fixed
// per-frame cost (clear, swap) is counted once. Each frame ends with a one-pixel read, so the time covers
// the drawing itself and not only its queueing.
//   bench-gfx2d                 runs under SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise
//   KORVANE_BENCH_QUICK=1       a brief run for CI
#include <GL/gl.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "gfx2d/renderer.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "platform/clock.h"
#include "platform/gl_context.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kSpriteSide = 32;
constexpr int kSpriteSlot = 1;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kFewSprites = 250;
constexpr int kManySprites = 3000;

// A ball: opaque inside the circle, transparent outside, so the alpha test has work to do.
ImageBuffer BallPicture() {
    ImageBuffer image;
    PrepareImage(image, kSpriteSide, kSpriteSide);
    for (int y = 0; y < kSpriteSide; ++y) {
        for (int x = 0; x < kSpriteSide; ++x) {
            const double dx = x - 15.5, dy = y - 15.5;
            if (dx * dx + dy * dy > 16.0 * 16.0) continue;
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(8 * x), p[1] = static_cast<uint8_t>(8 * y), p[2] = 200, p[3] = 255;
        }
    }
    return image;
}

struct Position {
    float x, y;
};

// The same scattered positions for both sides.
std::vector<Position> Positions(int count) {
    std::vector<Position> positions;
    uint32_t state = 12345;
    auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
        positions.push_back({next(kScreenWidth - kSpriteSide), next(kScreenHeight - kSpriteSide)});
    }
    return positions;
}

class RuntimeSide {
  public:
    bool Create() {
        renderer_ = new VavaDARazuruvo();
        if (!renderer_->CreateRenderer(nullptr, kScreenWidth, kScreenHeight, 0, 60, 0)) return false;
        renderer2d = renderer_;
        SpriteRecord& sprite = renderer_->sprites[kSpriteSlot];
        if (!UploadTexture(BallPicture(), 0, 0, 0, 0, sprite.texture, &sprite.mipmappedTexture, false, false))
            return false;
        sprite.textureWidth = sprite.textureHeight = sprite.width = sprite.height = kSpriteSide;
        return true;
    }
    ~RuntimeSide() {
        renderer2d = nullptr;
        delete renderer_;
    }

    double Frame(const std::vector<Position>& positions, int count) {
        platform::MakeGLContextCurrent(renderer_->Window(), renderer_->context);
        const double start = platform::NowMs();
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < count; ++i) DrawSprite(kSpriteSlot, positions[i].x, positions[i].y);
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        platform::SwapWindowBuffers(renderer_->Window());
        return platform::NowMs() - start;
    }

  private:
    VavaDARazuruvo* renderer_ = nullptr;
};

class SdlSide {
  public:
    // `scaleQuality` is SDL's hint value for the texture's filtering: "linear" or "nearest".
    bool Create(const char* scaleQuality) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaleQuality);
        window_ = SDL_CreateWindow("sdl renderer", 0, 0, kScreenWidth, kScreenHeight, 0);
        if (!window_) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) return false;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) std::printf("SDL renderer: %s\n", info.name);
        const ImageBuffer ball = BallPicture();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            ball.pixels.get(), kSpriteSide, kSpriteSide, 32, kSpriteSide * 4, SDL_PIXELFORMAT_ABGR8888);
        if (!surface) return false;
        texture_ = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        return true;
    }
    ~SdlSide() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    double Frame(const std::vector<Position>& positions, int count) {
        const double start = platform::NowMs();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (int i = 0; i < count; ++i) {
            const SDL_Rect to{static_cast<int>(positions[i].x), static_cast<int>(positions[i].y), kSpriteSide,
                              kSpriteSide};
            SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        }
        uint32_t pixel;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        SDL_RenderPresent(renderer_);
        return platform::NowMs() - start;
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

// Frame times at the two counts, collected over the rounds.
struct FrameTimes {
    std::vector<double> few, many;

    // The count whose frame takes kFrameMs on the line through the two medians.
    double SpritesPerFrame() const {
        const double a = Median(few), b = Median(many);
        const double perSprite = (b - a) / (kManySprites - kFewSprites);
        if (!(perSprite > 0)) return 0;
        return kFewSprites + (kFrameMs - a) / perSprite;
    }
};

template <typename Side>
void RunRound(Side& side, const std::vector<Position>& positions, int frames, FrameTimes& times) {
    for (int i = 0; i < frames; ++i) {
        times.few.push_back(side.Frame(positions, kFewSprites));
        times.many.push_back(side.Frame(positions, kManySprites));
    }
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool quick = Quick();
    const int rounds = quick ? 2 : 10;
    const int framesPerRound = quick ? 3 : 20;

    RuntimeSide runtime;
    if (!runtime.Create()) {
        std::fprintf(stderr, "bench-gfx2d: the runtime renderer cannot be created: %s\n", SDL_GetError());
        return 1;
    }
    SdlSide sdl, sdlNearest;
    if (!sdl.Create("linear") || !sdlNearest.Create("nearest")) {
        std::fprintf(stderr, "bench-gfx2d: SDL's renderer cannot be created: %s\n", SDL_GetError());
        return 1;
    }
    const std::vector<Position> positions = Positions(kManySprites);

    // One warm-up round each, not counted.
    FrameTimes runtimeTimes, sdlTimes, sdlNearestTimes, ignored;
    RunRound(runtime, positions, 2, ignored);
    RunRound(sdl, positions, 2, ignored);
    RunRound(sdlNearest, positions, 2, ignored);
    for (int round = 0; round < rounds; ++round) {
        RunRound(runtime, positions, framesPerRound, runtimeTimes);
        RunRound(sdl, positions, framesPerRound, sdlTimes);
        RunRound(sdlNearest, positions, framesPerRound, sdlNearestTimes);
    }
    std::printf(
        "frame ms at %d / %d sprites: runtime %.3f / %.3f, SDL renderer %.3f / %.3f, nearest %.3f / %.3f\n",
        kFewSprites, kManySprites, Median(runtimeTimes.few), Median(runtimeTimes.many), Median(sdlTimes.few),
        Median(sdlTimes.many), Median(sdlNearestTimes.few), Median(sdlNearestTimes.many));
    std::printf("SDL renderer with nearest filtering: %.0f sprites per frame\n",
                sdlNearestTimes.SpritesPerFrame());
    PrintFigure("sprites_per_frame", runtimeTimes.SpritesPerFrame(), "sprites", sdlTimes.SpritesPerFrame(),
                0);
    return 0;
}
