// The 2D renderer: the game window, its GL context, the sprite table, the background sets,
// the render targets and the frame pacing clock. One instance exists, created by start-up.
#pragma once

#include <cstdint>

#include "lang/number.h"
#include "platform/window.h"

constexpr int kSpriteSlotCount = 65536;
constexpr int kFirstFontSlot = 65504;    // fonts n = 0..31 live in slot 65504 + n
constexpr int kScratchSlot = 65503;      // holds the window contents hidden by an emulated render target
constexpr int kBackgroundSetCount = 16;
constexpr int kRenderTargetCount = 32;
constexpr int kBackgroundTiles = 64;

struct SpriteRecord {
    uint32_t texture;            // GL texture name; 0 = none
    uint32_t mipmappedTexture;   // GL name of a mipmapped copy; 0 = none
    int16_t textureWidth;        // power of two; -1 for an empty slot
    int16_t textureHeight;
    int16_t width;               // picture size in pixels; 0 for an empty slot
    int16_t height;
    int16_t frameWidth;          // animation frame size; 0 = not an animation
    int16_t frameHeight;
};

// A picture larger than one texture, cut into tiles indexed [column][row].
struct BackgroundSet {
    int32_t tileTexture[kBackgroundTiles][kBackgroundTiles];
    int32_t tileTextureWidth[kBackgroundTiles][kBackgroundTiles];
    int32_t tileTextureHeight[kBackgroundTiles][kBackgroundTiles];
    int32_t tileWidth[kBackgroundTiles][kBackgroundTiles];
    int32_t tileHeight[kBackgroundTiles][kBackgroundTiles];
    int32_t tilesAcross;
    int32_t tilesDown;
};

struct RenderTargetRecord {
    uint32_t framebuffer;   // GL framebuffer object; 0 = none
    uint32_t depthBuffer;   // GL renderbuffer with 24-bit depth; 0 = none
    int32_t width;          // texture size of the framebuffer; 0 = the target is emulated
    int32_t height;
    int32_t slot;           // sprite slot that receives the drawing
};

class VavaDARazuruvo {
public:
    VavaDARazuruvo();
    virtual ~VavaDARazuruvo();
    VavaDARazuruvo(const VavaDARazuruvo&) = delete;
    VavaDARazuruvo& operator=(const VavaDARazuruvo&) = delete;

    bool CreateRenderer(void* instance, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t framesPerSecond,
                        int32_t samples);
    bool ChangeScreenMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t fullScreenWanted);
    bool EnterFullScreen();
    bool RestoreWindowed();
    bool HideRenderWindow();
    bool ReleaseContext();
    double SwapAndPace();
    int PumpMessages();
    void SetupProjection(int32_t x, int32_t y, int32_t w, int32_t h);

    void FreeSprite(int32_t slot);
    void ClearBackgroundSet(int32_t set);
    void EndRenderTarget();

    // The renderer clock in milliseconds: the high-resolution counter when present, else the tick count.
    double Now() const;

    platform::WindowHandle Window() const { return window; }

    // Fields, in declaration order.
    float* textVertices = nullptr;  // 5 floats per vertex: x, y, z, s, t
    int32_t textVertexCount = 0;
    int32_t textVertexCapacity = 0;
    int32_t textGrowthStep = 128;
    int32_t textMinimumCapacity = 512;
    int32_t boundSlot = -1;
    int32_t secondUnitSlot = -1;
    int32_t boundMipmapped = 0;
    SpriteRecord* sprites = nullptr;
    float colourFactor = 0.0f;
    RenderTargetRecord renderTargets[kRenderTargetCount] = {};
    int32_t currentRenderTarget = -1;
    uint8_t** collisionMasks = nullptr;
    BackgroundSet* backgroundSets = nullptr;  // kBackgroundSetCount sets
    platform::WindowHandle window = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint8_t fullScreen = 0;
    uint32_t samples = 0;
    int32_t viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;
    uint32_t spriteColourKey = 0x8000FF;
    uint32_t fontColourKey = 0;
    uint8_t contextReady = 0;
    double nextFrameTime = 0;
    double framePeriod = 0;
    double counterFrequency = 0;
    int32_t hasCounter = 0;
    void* instance = nullptr;
    uintptr_t context = 0;
};

// The renderer of the running program; null before start-up and after shutdown.
extern VavaDARazuruvo* renderer2d;

// The procedure the renderer's window class is registered with (start-up sets it before creation).
void SetRendererWindowProcedure(platform::WindowProc procedure);

// Frame pacing: the next frame time after a frame shown at `now`. It advances by one period and then skips
// every period already missed, so a late frame is never followed by a burst of short ones.
double AdvanceFrameTime(double nextFrameTime, double framePeriod, double now);

// 1000 / fps milliseconds, or 2 ms when fps <= 0.
double FramePeriodFor(int32_t framesPerSecond);

// Commands.
void SetFrameRate(RtNumber fps);
RtNumber IsFullScreen();
void GetScreenSize(RtNumber& width, RtNumber& height);
