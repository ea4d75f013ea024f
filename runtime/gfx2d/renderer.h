// The 2D renderer: the game window, its GL context, the sprite table, the background sets,
// the render targets and the frame pacing clock. One instance exists, created by start-up.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "gfx2d/frame_pacing.h"
#include "platform/gl_context.h"
#include "platform/window.h"

constexpr int kSpriteSlotCount = 65536;
constexpr int kFirstFontSlot = 65504;  // fonts n = 0..31 live in slot 65504 + n
constexpr int kScratchSlot = 65503;    // holds the window contents hidden by an emulated render target
constexpr int kBackgroundSetCount = 16;
constexpr int kRenderTargetCount = 32;
constexpr int kBackgroundTiles = 64;

struct SpriteRecord {
    uint32_t texture;           // GL texture name; 0 = none
    uint32_t mipmappedTexture;  // GL name of a mipmapped copy; 0 = none
    int16_t textureWidth;       // power of two; -1 for an empty slot
    int16_t textureHeight;
    int16_t width;  // picture size in pixels; 0 for an empty slot
    int16_t height;
    int16_t frameWidth;  // animation frame size; 0 = not an animation
    int16_t frameHeight;
};
static_assert(sizeof(SpriteRecord) == 20);

// A picture larger than one texture, cut into tiles indexed [column][row]. All zero = empty.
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
    uint32_t framebuffer;  // GL framebuffer object; 0 = none
    uint32_t depthBuffer;  // GL renderbuffer with 24-bit depth; 0 = none
    int32_t width;         // texture size of the framebuffer; 0 = the target is emulated
    int32_t height;
    int32_t slot = -1;  // sprite slot that receives the drawing; -1 until the target is created
};
static_assert(sizeof(RenderTargetRecord) == 20);

class VavaDARazuruvo {
  public:
    // Needs no window or display: the window and context come with CreateRenderer.
    VavaDARazuruvo();
    virtual ~VavaDARazuruvo();
    VavaDARazuruvo(const VavaDARazuruvo&) = delete;
    VavaDARazuruvo& operator=(const VavaDARazuruvo&) = delete;

    // Creates the window (centred, caption only, shown) and makes the context current on it; the context
    // of an earlier creation is reused so its textures survive. False when the window class, the window
    // or the context cannot be had; platform::LastErrorText() then says why.
    bool CreateRenderer(void* instance, int32_t width, int32_t height, int32_t bitsPerPixel,
                        int32_t framesPerSecond, int32_t samples);
    // Refuses a negative size or one past LargestScreenSize, keeping the mode as it was.
    bool ChangeScreenMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t fullScreenWanted);
    // The largest width or height both the display and GL can take.
    int32_t LargestScreenSize() const;
    bool EnterFullScreen();
    bool RestoreWindowed();
    bool HideRenderWindow();
    bool ReleaseContext();
    // Shows the back buffer, clears the new one and waits for the next frame time, dispatching the
    // window's messages meanwhile. Returns the milliseconds waited plus 1.
    double SwapAndPace();
    int PumpMessages();
    void SetupProjection(int32_t x, int32_t y, int32_t w, int32_t h);

    void FreeSprite(int32_t slot);
    void ClearBackgroundSet(int32_t set);
    // Ends the active render target's drawing through the finisher its file gave, then draws to the whole
    // window again. Runs before every swap.
    void EndRenderTarget();
    // Makes a slot's texture current on unit 0 (and `second`'s on unit 1); a negative slot binds none.
    void BindSpriteTexture(int32_t slot, int32_t second, int32_t mipmapped, const uint32_t* textureNames);
    // Draws every tile of a set at the origin in the current colour; an empty set draws nothing.
    void DrawBackgroundSet(int32_t set);
    // The GL part of the start of a frame: blending off (enabled once first), colour factor 1, white.
    void ResetFrameState();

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
    SpriteRecord* sprites = nullptr;  // kSpriteSlotCount records
    float colourFactor = 0.0f;
    RenderTargetRecord renderTargets[kRenderTargetCount] = {};
    int32_t currentRenderTarget = -1;
    uint8_t* collisionMasks[kSpriteSlotCount] = {};  // owned, made on first use
    BackgroundSet backgroundSets[kBackgroundSetCount] = {};
    platform::WindowHandle window = 0;
    int32_t width = 0;  // client size
    int32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint8_t fullScreen = 0;
    uint32_t samples = 0;  // the multisample count the context has
    int32_t viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;
    uint32_t spriteColourKey = 0x8000FF;
    uint32_t fontColourKey = 0;
    uint8_t contextReady = 0;
    double nextFrameTime = 0;
    double framePeriod = 0;
    OversleepEstimate oversleep;  // of the frame wait's sleeps, kept from frame to frame
    double counterFrequency = 0;
    int32_t hasCounter = 0;
    void* instance = nullptr;
    platform::GLContextHandle context = nullptr;

  private:
    bool CreateWindowAndContext(int32_t requestedSamples);
    void ForgetAllTextures();
    void CheckSoftwareRenderer();
};

// The renderer of the running program; null before start-up and after shutdown.
extern VavaDARazuruvo* renderer2d;

// What puts the active render target's drawing into its slot. The render targets sit above the renderer,
// which ends their drawing before every swap: they give it this when a target first becomes active.
using RenderTargetFinisher = void (*)(VavaDARazuruvo& renderer);
void SetRenderTargetFinisher(RenderTargetFinisher finisher);

// The polygon vertex array of the drawing commands (one for the process): 8 floats per vertex.
struct PolygonVertexArray {
    float* vertices = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t growthStep = 128;
    int32_t minimumCapacity = 512;
    int32_t slot = -1;  // the slot last bound by BindSpriteTexture; negative = untextured
};
extern PolygonVertexArray polygonVertices;
