// Every kind of 2D GL use right after model draws, which leave their own GL state in place: its pixels must
// be byte-identical to the same drawing without the models, wherever the models do not cover, on both
// drawing paths. A 2D use that forgets to claim the 2D state back draws through the models' program,
// depth test and culling, and shows here.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx2d/background_commands.h"
#include "gfx2d/bitmap_font.h"
#include "gfx2d/font_commands.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/picture_fixtures.h"
#include "gfx2d/polygon_drawing.h"
#include "gfx2d/primitives.h"
#include "gfx2d/render_targets.h"
#include "gfx2d/renderer_commands.h"
#include "gfx2d/screen_grabs.h"
#include "gfx2d/sprite_collision.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/video_frame.h"
#include "gfx2d/viewport.h"
#include "gfx3d/draw_commands.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/rodazoro3r.h"
#include "model_window.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// Each frame is read back whole through WindowPixels, so every comparison below covers 96 × 72 =
// 6912 pixels.
constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr int kSprite = 1;      // 16 × 16, four colour bands
constexpr int kTargetSlot = 3;  // receives render target 0
// Loaded from the same banded file as kSprite, so the sprite-frame case draws a part of the same
// picture.
constexpr int kAnimation = 6;   // the same picture in 8 × 8 frames

// A 16 × 16 picture of four colour bands.
Bytes BandedBmp() {
    // Each band is four rows tall, because y / 4 picks the band: row 9 takes bands[2]. Each row
    // appends 16 pixels of 3 bytes, so 48 bytes.
    BmpFixture bmp;
    bmp.width = bmp.height = 16;
    const uint8_t bands[4][3] = {{40, 90, 250}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) bmp.rows.insert(bmp.rows.end(), bands[y / 4], bands[y / 4] + 3);
    }
    return bmp.Build();
}

// A square of side 1 facing the camera, at the right edge of the view, where no case draws.
void LoadSquare() {
    WrittenFrame square;
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // Two triangles, corners 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2 and
    // together fill the square. Every vertex carries the same normal.
    for (int k : {0, 1, 2, 0, 2, 3}) square.push_back({{corners[k][0], corners[k][1], 0}, {0, 0, -1}});
    StoreBinaryModel(1, {square});
}

// Two draws, so the second finds the first's state in place.
void DrawModels() {
    // Both draws use model slot 1. The second runs on whatever GL state the first left, so a leak
    // that only appears on a repeated model draw also reaches the 2D use.
    DrawModel(1, 0, 7, 3, 0, 0, 0, 0, 1);
    DrawModel(1, 0, 7, -3, 0, 0, 0, 20, 1);
}

// The name only labels failure messages. The draw runs inside Frame, after the models when they
// are drawn.
struct TwoDUse {
    const char* name;
    std::function<void()> draw;
};

// The bool parameter goes to UseFixedFunction: true runs the fixed-function path, false the shader
// path.
class TwoDAfterModels : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Opened first, since it also creates the global renderer3d that the later calls use.
        renderer = OpenModelWindow(kWidth, kHeight);
        renderer3d->UseFixedFunction(GetParam());
        picture = temp.Path() + "/bands.bmp";
        const Bytes bmp = BandedBmp();
        // The bitmap bytes go through a string into a file in the test's own temporary folder.
        // Later cases load that file again by path.
        WriteText(picture, std::string(bmp.begin(), bmp.end()));
        ASSERT_EQ(LoadSprite(picture.c_str(), kSprite), 1);
        LoadAnimSprite(picture.c_str(), kAnimation, 8, 8);
        ASSERT_TRUE(LoadBuiltInFont(*renderer, 0));
        CreateRenderTarget(0, kTargetSlot, 32, 32);
        LoadSquare();
        // The first test counts only non-black pixels, so the models must come out non-black to
        // register as covering anything.
        SetAmbientLight(0xFFFFFF);
    }
    void TearDown() override {
        // A GL error raised anywhere in the test fails it here, checked while the context still
        // exists, before the window closes.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        CloseModelWindow(renderer);
    }

    // A frame with some 2D drawing, then the models or not, then `use`; its pixels.
    std::vector<Rgb> Frame(bool models, const std::function<void()>& use) {
        // Undoes what a previous use may have left, such as a render target, a viewport or an
        // alpha mode. This makes every frame start alike, whichever use ran before it.
        UseRenderTarget(-1);
        SetViewport(0, 0, 0, 0);
        SetAlphaMode(0);
        renderer->ResetFrameState();
        renderer3d->ResetFrameState();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The 2D drawing comes before the models, so the models begin from 2D state.
        DrawRect(0, 40, 60, 30, 0x503010);
        DrawSprite(kSprite, 2, 44);
        if (models) DrawModels();
        if (use) use();
        // Read before FinishFrame, so the pixels show the state left between the models and the
        // use. The frame end does not get a chance to restore it first.
        std::vector<Rgb> pixels = WindowPixels(*renderer, kWidth, kHeight);
        renderer3d->FinishFrame();
        return pixels;
    }

    std::vector<TwoDUse> Uses() {
        return {
            {"sprite", [] { DrawSprite(kSprite, 4, 4); }},
            {"sprite frame", [] { DrawSpriteFrame(kAnimation, 3, 4, 4); }},
            {"stretched and mirrored sprite", [] { DrawStretchedSprite(kSprite, 40, 4, -30, 20); }},
            {"zoomed sprite", [] { DrawZoomedSprite(kSprite, 10, 10, 2, 1.5); }},
            {"turned sprite", [] { DrawRotoZoomSprite(kSprite, 10, 10, 30, 1.5); }},
            {"blended sprites",
             [] {
                 SetAlphaMode(0.5);
                 DrawSprite(kSprite, 4, 4);
                 SetAlphaMode(-0.75);
                 DrawSprite(kSprite, 12, 8);
             }},
            {"textured polygon",
             [] {
                 // Slot kSprite makes the polygon textured. The plain one below passes -1, with
                 // zero texture coordinates.
                 BeginPolygon(kSprite);
                 AddPolygonVertex(4, 4, 0, 0, 0xFFFFFF);
                 AddPolygonVertex(20, 30, 8, 15, 0xFF0000);
                 AddPolygonVertex(40, 8, 15, 0, 0x00FF00);
                 EndPolygon();
             }},
            {"plain polygon",
             [] {
                 BeginPolygon(-1);
                 AddPolygonVertex(4, 4, 0, 0, 0x00FFFF);
                 AddPolygonVertex(20, 30, 0, 0, 0xFFFF00);
                 AddPolygonVertex(40, 8, 0, 0, 0xFF00FF);
                 EndPolygon();
             }},
            {"text", [] { PrintText("Score 42", 2, 2); }},
            {"points, lines and rectangles",
             [] {
                 DrawPoint(3, 3, 0xFFFFFF);
                 DrawLine(1, 30, 50, 2, 0x00FF00);
                 DrawRect(20, 10, 25, 12, 0xFF0000);
             }},
            {"viewport",
             [] {
                 SetViewport(8, 8, 40, 30);
                 DrawRect(0, 0, 100, 100, 0x0000FF);
                 DrawSprite(kSprite, 2, 2);
             }},
            {"render target",
             [] {
                 // Draws into render target 0, returns to the window with -1, then shows the
                 // target's picture through slot kTargetSlot.
                 UseRenderTarget(0);
                 DrawRect(0, 0, 32, 32, 0x00FF00);
                 DrawSprite(kSprite, 8, 8);
                 UseRenderTarget(-1);
                 DrawSprite(kTargetSlot, 4, 4);
             }},
            {"new render target",
             [] {
                 // Runs on every call of this use, once without the models and once with them.
                 CreateRenderTarget(1, 9, 16, 16);
                 UseRenderTarget(1);
                 DrawRect(2, 2, 8, 8, 0xFFFF00);
                 UseRenderTarget(-1);
                 DrawSprite(9, 30, 4);
             }},
            {"picture uploaded",
             [this] {
                 ImageBuffer image;
                 ASSERT_TRUE(PrepareImage(image, 8, 8));
                 for (int k = 0; k < 64; ++k) {
                     // Pixel k sits at column k % 8, row k / 8. The first byte wraps as uint8_t: k
                     // = 10 gives 300, which stores 44.
                     uint8_t* p = image.Pixel(k % 8, k / 8);
                     p[0] = static_cast<uint8_t>(30 * k), p[1] = 200, p[2] = 90, p[3] = 255;
                 }
                 ASSERT_TRUE(PutImageInSlot(*renderer, 8, image, false));
                 DrawSprite(8, 30, 4);
             }},
            {"sprite loaded", [this] { LoadSprite(picture.c_str(), 7), DrawSprite(7, 30, 4); }},
            {"grabbed sprite", [] { GrabSprite(5, 0, 40, 16, 16), DrawSprite(5, 30, 4); }},
            {"backdrop",
             [this] {
                 LoadBackground(picture.c_str());
                 renderer->DrawBackgroundSet(0);
                 DrawRect(20, 10, 8, 8, 0x00FF00);
             }},
            {"backdrop grabbed", [] { GrabBackground(), DrawSprite(kSprite, 4, 4); }},
            {"cleared screen", [] { ClearScreen(), DrawSprite(kSprite, 4, 4); }},
            {"collision mask",
             [] { TestSpriteCollision(kSprite, 0, 0, kSprite, 4, 4), DrawSprite(kSprite, 4, 4); }},
            {"next frame's start",
             [this] {
                 // Replays the next frame's opening calls mid-frame, then draws, so that path too
                 // must take the 2D state back after the models.
                 renderer->ResetFrameState();
                 renderer->DrawBackgroundSet(0);
                 renderer->SetupProjection(0, 0, 0, 0);
                 DrawSprite(kSprite, 4, 4);
             }},
            {"video frame",
             [this] {
                 // An 8 × 8 frame of 4 bytes per pixel is 256 bytes. k * 7 wraps, so k = 40 gives
                 // 280, which stores 24.
                 std::vector<uint8_t> bgra(4 * 8 * 8);
                 for (size_t k = 0; k < bgra.size(); ++k) bgra[k] = static_cast<uint8_t>(k * 7);
                 VideoFrameTexture texture;
                 ShowVideoFrame(*renderer, texture, bgra.data(), 8, 8, 4, 4, 40, 30);
                 ReleaseVideoFrameTexture(texture);
             }},
        };
    }

    ScopedTempFolder temp;
    std::string picture;
    RendererPtr renderer;
};

TEST_P(TwoDAfterModels, EveryTwoDUseDrawsAsWithoutThem) {
    // The 2D drawing that Frame does before the models is non-black too, so it counts in this
    // total.
    const std::vector<Rgb> modelsAlone = Frame(true, nullptr);
    int covered = 0;
    // Each non-black pixel adds 1 through the bool comparison.
    for (const Rgb& pixel : modelsAlone) covered += pixel != Rgb{0, 0, 0};
    ASSERT_GT(covered, 50) << "the models must be drawn for the comparison to mean anything";
    // Without models or a use, this frame is the baseline. Any use that leaves it unchanged would
    // pass the comparison trivially, which the check below catches.
    const std::vector<Rgb> nothing = Frame(false, nullptr);
    for (const TwoDUse& use : Uses()) {
        const std::vector<Rgb> without = Frame(false, use.draw);
        EXPECT_NE(without, nothing) << use.name << " draws nothing to compare";
        const std::vector<Rgb> with = Frame(true, use.draw);
        int different = 0;
        for (size_t i = 0; i < with.size(); ++i)
            different += modelsAlone[i] == Rgb{0, 0, 0} && with[i] != without[i];
        EXPECT_EQ(different, 0) << use.name;
    }
}

// The frame's end gives the 2D state back, so what follows it (the swap, a game's own GL) finds it.
TEST_P(TwoDAfterModels, TheFrameEndPutsTheTwoDStateBack) {
    // Frame already ends with FinishFrame. The models are then drawn again outside any frame, so
    // this FinishFrame must undo state left by draws since the last frame end.
    Frame(true, nullptr);
    DrawModels();
    renderer3d->FinishFrame();
    EXPECT_EQ(owedGlState.giveBack, nullptr);
    // No program object bound, the depth test off and no element buffer bound: the 2D state the
    // frame end must leave.
    EXPECT_EQ(glEntryPoints.glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint elements = -1;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elements);
    EXPECT_EQ(elements, 0);
}

// The lambda names the instances so output shows which drawing path failed.
INSTANTIATE_TEST_SUITE_P(BothPaths, TwoDAfterModels, ::testing::Values(false, true),
                         [](const auto& path) { return path.param ? "FixedFunction" : "Shader"; });

}  // namespace
