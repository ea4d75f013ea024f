// 2D drawing and sprite collision, each against a baseline timed in the same run, in alternating rounds so
// both sides see the same machine load:
//   sprites_per_frame   how many 32 × 32 alpha-tested DrawSprite quads fit in a 16.7 ms frame at 800 × 600,
//                       swap included; baseline: the same with SDL_RenderCopy of the same picture in a
//                       window and renderer of SDL's own, its texture filtered linearly as sprite textures
//                       are (SDL's default, nearest filtering, is measured too and printed for reference)
//   grid_frame_cpu_ms   a frame of the game.s grid: 720 DrawSprite calls (85 bricks, the other cells an empty slot) and
//                       1440 TestSpriteCollision calls of a 16 × 16 ball against 48 × 16 bricks, in CPU time
//                       of the drawing thread (the swap and the driver's rasterising threads not counted);
//                       baseline: the same frame written plainly in this file, frame about frame with it:
//                       a bind and an immediate-mode quad per cell, and the plain box and mask test below
//                       over the same masks (the 16.7 ms a frame lasts is printed for reference)
//   collision_disjoint_ns, collision_overlap_ns
//                       TestSpriteCollision of boxes apart, and of boxes whose masks overlap; baseline: the
//                       same answer written plainly in this file over the same data, a bare box test for
//                       boxes apart, and the box test with a row-by-row scan of the runtime's own masks for
//                       the overlap
// For sprites_per_frame, frame time is taken at two sprite counts and the line through them solved for 16.7
// ms, so a fixed per-frame cost (clear, swap) is counted once. Each frame ends with a one-pixel read, so the
// time covers the drawing itself and not only its queueing.
//   bench-gfx2d                 runs under SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise
//   KORVANE_BENCH_QUICK=1       a brief run for CI
#include <GL/gl.h>
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "gfx2d/renderer.h"
#include "gfx2d/sprite_collision.h"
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
ImageBuffer BallPicture(int side) {
    ImageBuffer image;
    PrepareImage(image, side, side);
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
            if (dx * dx + dy * dy > radius * radius) continue;
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(8 * x), p[1] = static_cast<uint8_t>(8 * y), p[2] = 200, p[3] = 255;
        }
    }
    return image;
}

// An opaque brick.
ImageBuffer BrickPicture(int width, int height) {
    ImageBuffer image;
    PrepareImage(image, width, height);
    for (int i = 0; i < width * height; ++i) {
        uint8_t* p = image.pixels.get() + static_cast<size_t>(i) * 4;
        p[0] = 40, p[1] = 160, p[2] = 220, p[3] = 255;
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
        return PutImageInSlot(*renderer_, kSpriteSlot, BallPicture(kSpriteSide), false);
    }
    VavaDARazuruvo& Renderer() { return *renderer_; }
    void MakeCurrent() { platform::MakeGLContextCurrent(renderer_->Window(), renderer_->context); }
    ~RuntimeSide() {
        renderer2d = nullptr;
        delete renderer_;
    }

    double Frame(const std::vector<Position>& positions, int count) {
        MakeCurrent();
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
        const ImageBuffer ball = BallPicture(kSpriteSide);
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

// The game's scene: the ball in slot 3, bricks of five colours in slots 101..105, slot 100 empty.
constexpr int kBallSlot = 3;
constexpr int kEmptyBrickSlot = 100;
constexpr int kColumns = 36;
constexpr int kRows = 20;
constexpr int kBricks = 85;

struct Cell {
    float x, y;  // 0, 0 for an empty cell, as the game's grid holds it
    int slot;
};

std::vector<Cell> BrickGrid() {
    std::vector<Cell> cells(kColumns * kRows, Cell{0, 0, kEmptyBrickSlot});
    uint32_t state = 777;
    for (int placed = 0; placed < kBricks;) {
        state = state * 1664525u + 1013904223u;
        const int index = static_cast<int>((state >> 8) % cells.size());
        if (cells[index].slot != kEmptyBrickSlot) continue;
        const int column = index / kRows, row = index % kRows;
        cells[index] = {16.0f + 16 * column, 16.0f + 16 * row, kEmptyBrickSlot + 1 + placed % 5};
        ++placed;
    }
    return cells;
}

bool LoadGameScene(VavaDARazuruvo& renderer) {
    if (!PutImageInSlot(renderer, kBallSlot, BallPicture(16), false)) return false;
    for (int colour = 1; colour <= 5; ++colour) {
        if (!PutImageInSlot(renderer, kEmptyBrickSlot + colour, BrickPicture(48, 16), false)) return false;
    }
    return true;
}

// The plain answers the collision figures are held against, over the same boxes and masks.
struct Box {
    int64_t x, y, w, h;
};

bool BoxesOverlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Row by row over the shared area; masks are one byte per texel, bottom row first, `stride` a row.
bool PlainMasksCollide(const Box& a, const uint8_t* maskA, int strideA, const Box& b, const uint8_t* maskB,
                       int strideB) {
    if (!BoxesOverlap(a, b)) return false;
    const int64_t left = std::max(a.x, b.x), right = std::min(a.x + a.w, b.x + b.w);
    const int64_t top = std::max(a.y, b.y), bottom = std::min(a.y + a.h, b.y + b.h);
    for (int64_t y = top; y < bottom; ++y) {
        const uint8_t* rowA = maskA + (a.h - 1 - (y - a.y)) * strideA - a.x;
        const uint8_t* rowB = maskB + (b.h - 1 - (y - b.y)) * strideB - b.x;
        for (int64_t x = left; x < right; ++x) {
            if (rowA[x] && rowB[x]) return true;
        }
    }
    return false;
}

// One frame of the game's runtime calls, with the ball at `frame`'s point of its path over the bricks;
// the swap after it is not counted.
double GameFrameCpuMs(RuntimeSide& runtime, const std::vector<Cell>& cells, int frame, int& hits) {
    runtime.MakeCurrent();
    const RtNumber ballX = 16 + (frame * 7) % 560, ballY = 16 + (frame * 3) % 320;
    const double start = ThreadCpuMs();
    // The two collision scans, horizontal then vertical, then drawing the grid.
    for (int scan = 0; scan < 2; ++scan) {
        for (const Cell& cell : cells) {
            hits += static_cast<int>(TestSpriteCollision(kBallSlot, ballX, ballY, cell.slot, cell.x, cell.y));
        }
    }
    for (const Cell& cell : cells) DrawSprite(cell.slot, cell.x, cell.y);
    const double spent = ThreadCpuMs() - start;
    glClear(GL_COLOR_BUFFER_BIT);
    platform::SwapWindowBuffers(runtime.Renderer().Window());
    return spent;
}

// The same frame without the runtime's commands: each cell's box test and, where boxes meet, a scan of the
// masks the runtime has already made; then a bind and a quad per cell, the empty slot's texture 0 included.
double PlainGameFrameCpuMs(RuntimeSide& runtime, const std::vector<Cell>& cells, int frame, int& hits) {
    runtime.MakeCurrent();
    VavaDARazuruvo& renderer = runtime.Renderer();
    const int64_t ballX = 16 + (frame * 7) % 560, ballY = 16 + (frame * 3) % 320;
    const SpriteRecord& ball = renderer.sprites[kBallSlot];
    const double start = ThreadCpuMs();
    for (int scan = 0; scan < 2; ++scan) {
        for (const Cell& cell : cells) {
            const SpriteRecord& brick = renderer.sprites[cell.slot];
            if (brick.width <= 0) continue;
            const Box ballBox{ballX, ballY, ball.width, ball.height};
            const Box brickBox{static_cast<int64_t>(cell.x), static_cast<int64_t>(cell.y), brick.width,
                               brick.height};
            hits += PlainMasksCollide(ballBox, renderer.collisionMasks[kBallSlot], ball.textureWidth,
                                      brickBox, renderer.collisionMasks[cell.slot], brick.textureWidth);
        }
    }
    glEnable(GL_TEXTURE_2D);
    for (const Cell& cell : cells) {
        const SpriteRecord& sprite = renderer.sprites[cell.slot];
        glBindTexture(GL_TEXTURE_2D, sprite.texture);
        if (sprite.width <= 0) continue;
        const float w = sprite.width, h = sprite.height;
        const float s = w / sprite.textureWidth, t = h / sprite.textureHeight;
        glBegin(GL_QUADS);
        glTexCoord2f(s, t), glVertex2f(cell.x + w, cell.y);
        glTexCoord2f(0, t), glVertex2f(cell.x, cell.y);
        glTexCoord2f(0, 0), glVertex2f(cell.x, cell.y + h);
        glTexCoord2f(s, 0), glVertex2f(cell.x + w, cell.y + h);
        glEnd();
    }
    const double spent = ThreadCpuMs() - start;
    glClear(GL_COLOR_BUFFER_BIT);
    platform::SwapWindowBuffers(renderer.Window());
    return spent;
}

struct CollisionCase {
    RtNumber ballX, ballY, brickX, brickY;
    bool collides;
};

// Nanoseconds per call of the runtime's test and of the plain one, over `calls` calls each, alternating.
void TimeCollisionCase(VavaDARazuruvo& renderer, const CollisionCase& c, int calls,
                       std::vector<double>& runtimeNs, std::vector<double>& plainNs) {
    const int brickSlot = kEmptyBrickSlot + 1;
    // The first test makes both masks.
    if ((TestSpriteCollision(kBallSlot, c.ballX, c.ballY, brickSlot, c.brickX, c.brickY) != 0) !=
        c.collides) {
        std::fprintf(stderr, "bench-gfx2d: the collision case gives the wrong answer\n");
        std::exit(1);
    }
    const SpriteRecord& ball = renderer.sprites[kBallSlot];
    const SpriteRecord& brick = renderer.sprites[brickSlot];
    const uint8_t* ballMask = renderer.collisionMasks[kBallSlot];
    const uint8_t* brickMask = renderer.collisionMasks[brickSlot];
    const Box ballBox{static_cast<int64_t>(c.ballX), static_cast<int64_t>(c.ballY), ball.width, ball.height};
    const Box brickBox{static_cast<int64_t>(c.brickX), static_cast<int64_t>(c.brickY), brick.width,
                       brick.height};
    if (c.collides && (!ballMask || !brickMask)) {
        std::fprintf(stderr, "bench-gfx2d: no collision masks were made\n");
        std::exit(1);
    }

    double start = platform::NowMs();
    for (int i = 0; i < calls; ++i) {
        benchmark::DoNotOptimize(
            TestSpriteCollision(kBallSlot, c.ballX, c.ballY, brickSlot, c.brickX, c.brickY));
    }
    runtimeNs.push_back((platform::NowMs() - start) * 1e6 / calls);

    start = platform::NowMs();
    for (int i = 0; i < calls; ++i) {
        Box a = ballBox;
        benchmark::DoNotOptimize(a);
        const bool hit = c.collides ? PlainMasksCollide(a, ballMask, ball.textureWidth, brickBox, brickMask,
                                                        brick.textureWidth)
                                    : BoxesOverlap(a, brickBox);
        benchmark::DoNotOptimize(hit);
    }
    plainNs.push_back((platform::NowMs() - start) * 1e6 / calls);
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

    // The game's frame. SDL's frames leave their own context current.
    runtime.MakeCurrent();
    if (!LoadGameScene(runtime.Renderer())) {
        std::fprintf(stderr, "bench-gfx2d: the game's pictures cannot be uploaded\n");
        return 1;
    }
    const std::vector<Cell> cells = BrickGrid();
    std::vector<double> gameFrameMs, plainFrameMs;
    int hits = 0, plainHits = 0;
    const int gameFrames = quick ? 20 : 600;
    // A first frame, not counted, warms up. Each plain frame follows the runtime frame of the same ball
    // position, whose collision tests have made the masks it reads.
    GameFrameCpuMs(runtime, cells, 0, hits);
    hits = 0;
    for (int frame = 0; frame < gameFrames; ++frame) {
        gameFrameMs.push_back(GameFrameCpuMs(runtime, cells, frame, hits));
        plainFrameMs.push_back(PlainGameFrameCpuMs(runtime, cells, frame, plainHits));
    }
    std::printf("game frames: %d, ball hits on bricks: %d; frame budget at 60 fps: %.3f ms\n", gameFrames,
                hits, kFrameMs);
    if (hits != plainHits) {
        std::fprintf(stderr, "bench-gfx2d: the plain game frame finds %d hits, the runtime %d\n", plainHits,
                     hits);
        return 1;
    }

    // Collision calls: a ball far from the brick, and a ball over the brick's top-right corner, where its
    // circle and the brick share pixels.
    const CollisionCase disjoint{100, 100, 300, 100, false};
    const CollisionCase overlap{340, 92, 300, 100, true};
    std::vector<double> disjointNs, disjointPlainNs, overlapNs, overlapPlainNs;
    const int calls = quick ? 2000 : 200000;
    for (int round = 0; round < rounds; ++round) {
        TimeCollisionCase(runtime.Renderer(), disjoint, calls, disjointNs, disjointPlainNs);
        TimeCollisionCase(runtime.Renderer(), overlap, calls, overlapNs, overlapPlainNs);
    }

    PrintFigure("sprites_per_frame", runtimeTimes.SpritesPerFrame(), "sprites", sdlTimes.SpritesPerFrame(),
                0);
    PrintFigure("grid_frame_cpu_ms", Median(gameFrameMs), "ms", Median(plainFrameMs));
    PrintFigure("collision_disjoint_ns", Median(disjointNs), "ns", Median(disjointPlainNs), 1);
    PrintFigure("collision_overlap_ns", Median(overlapNs), "ns", Median(overlapPlainNs), 1);
    return 0;
}
