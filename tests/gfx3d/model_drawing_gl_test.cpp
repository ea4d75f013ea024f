// Models drawn on the offscreen driver, checked pixel by pixel against geometry worked out here.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "base/error_state.h"
#include "binary_model_writer.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/primitives.h"
#include "gfx2d/render_targets.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/viewport.h"
#include "gfx3d/draw_commands.h"
#include "gfx3d/model_buffers.h"
#include "gfx3d/model_reader.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/rodazoro3r.h"
#include "model_files.h"
#include "model_window.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr float kFieldOfView = 60;
const Rgb kBlack{0, 0, 0};

struct V3 {
    double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

uint32_t Colour(int r, int g, int b) { return static_cast<uint32_t>(r | g << 8 | b << 16); }

// A cube of side 1 about the origin, each face its own colour, its triangles counter-clockwise seen from
// outside in this left-handed space (x right, y up, z away from the default camera).
WrittenFrame Cube(const uint32_t (&faceColours)[6], float size = 1) {
    WrittenFrame cube;
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const float sign = face % 2 ? 1.0f : -1.0f;
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        float corners[4][3];
        const float steps[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            corners[k][axis] = sign * size / 2;
            corners[k][a] = steps[k][0] * size / 2;
            corners[k][b] = steps[k][1] * size / 2;
        }
        float normal[3] = {0, 0, 0};
        normal[axis] = sign;
        // On screen a counter-clockwise triangle seen from outside has (p1 - p0) × (p2 - p0) against the
        // outward normal in a left-handed space.
        const V3 p0{corners[0][0], corners[0][1], corners[0][2]},
            p1{corners[1][0], corners[1][1], corners[1][2]}, p2{corners[2][0], corners[2][1], corners[2][2]};
        const bool flip = Dot(Cross(Sub(p1, p0), Sub(p2, p0)), V3{normal[0], normal[1], normal[2]}) > 0;
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            const int corner = flip ? 3 - k : k;
            WrittenVertex vertex{{corners[corner][0], corners[corner][1], corners[corner][2]}};
            for (int i = 0; i < 3; ++i) vertex.normal[i] = normal[i];
            vertex.colour = faceColours[face];
            cube.push_back(vertex);
        }
    }
    return cube;
}

// A rectangle facing the default camera (normal -z) at z = 0, from (left, bottom) to (right, top), with
// texture coordinates from the picture's top-left corner at its top-left.
WrittenFrame Quad(float left, float bottom, float right, float top) {
    const float corners[4][4] = {
        {left, bottom, 0, 0}, {right, bottom, 1, 0}, {right, top, 1, 1}, {left, top, 0, 1}};
    WrittenFrame quad;
    for (int k : {0, 1, 2, 0, 2, 3}) {
        // Counter-clockwise on the screen: bottom-left, bottom-right, top-right.
        WrittenVertex vertex{{corners[k][0], corners[k][1], 0}, {0, 0, -1}};
        vertex.u = corners[k][2];
        vertex.v = corners[k][3];  // the file's v counts from the bottom edge
        quad.push_back(vertex);
    }
    return quad;
}

// Where the test's own pinhole camera puts a point: pixels from the top-left, for the default lens.
struct ScreenPoint {
    double x, y;
};
ScreenPoint Project(V3 eye, V3 target, V3 point, int width = kWidth, int height = kHeight) {
    const V3 forward = Unit(Sub(target, eye));
    const V3 right = Unit(Cross(V3{0, 1, 0}, forward));
    const V3 up = Cross(forward, right);
    const V3 d = Sub(point, eye);
    const double depth = Dot(d, forward);
    const double halfHeight = depth * std::tan(kFieldOfView / 2 * std::numbers::pi / 180);
    const double halfWidth = halfHeight * width / height;
    return {(Dot(d, right) / halfWidth + 1) / 2 * width, (1 - Dot(d, up) / halfHeight) / 2 * height};
}

std::vector<Rgb> ReadWindow(const VavaDARazuruvo& renderer) {
    return WindowPixels(renderer, kWidth, kHeight);
}

void ExpectNear(Rgb actual, Rgb expected, int tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

class ModelDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = OpenModelWindow(kWidth, kHeight);
        StartFrame();
        errorState.errorCode = 0;
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        CloseModelWindow(renderer);
    }
    // What the frame hooks do between frames, without waiting for the frame time.
    void StartFrame() {
        renderer->SetupProjection(0, 0, 0, 0);
        renderer->ResetFrameState();
        renderer3d->ResetFrameState();
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Vertex colours exactly: ambient white, no light.
    static void PlainColours() {
        SetAmbientLight(0xFFFFFF);
        SetLight(0, 0, 1, 0);
    }

    RendererPtr renderer;
};

TEST_F(ModelDrawing, ACubeCoversItsProjectedSilhouette) {
    const uint32_t orange = Colour(240, 160, 64);
    StoreBinaryModel(1, {Cube({orange, orange, orange, orange, orange, orange})});
    PlainColours();
    const V3 eye{1.5, 2, -3};
    SetCamera(eye.x, eye.y, eye.z, 0, 0, 0);
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);

    // The convex hull of the eight projected corners, each edge as a line a·x + b·y = c with the inside
    // on the side of the centre.
    std::vector<ScreenPoint> corners;
    for (int k = 0; k < 8; ++k)
        corners.push_back(
            Project(eye, {0, 0, 0}, {k & 1 ? 0.5 : -0.5, k & 2 ? 0.5 : -0.5, k & 4 ? 0.5 : -0.5}));
    ScreenPoint centre{0, 0};
    for (const ScreenPoint& p : corners) centre.x += p.x / 8, centre.y += p.y / 8;
    // The distance of a pixel centre inside the hull (negative outside): the least over every line through
    // two corners that has all corners on one side.
    auto inside = [&](double x, double y) {
        double distance = std::numeric_limits<double>::max();
        for (size_t i = 0; i < corners.size(); ++i) {
            for (size_t j = i + 1; j < corners.size(); ++j) {
                const double a = corners[j].y - corners[i].y, b = corners[i].x - corners[j].x;
                const double length = std::hypot(a, b);
                if (length < 1e-9) continue;
                const double side = (a * (centre.x - corners[i].x) + b * (centre.y - corners[i].y)) / length;
                bool hullEdge = true;
                for (const ScreenPoint& p : corners) {
                    const double s = (a * (p.x - corners[i].x) + b * (p.y - corners[i].y)) / length;
                    if (s * side < -1e-6) hullEdge = false;
                }
                if (!hullEdge) continue;
                const double d = (a * (x - corners[i].x) + b * (y - corners[i].y)) / length;
                distance = std::min(distance, side > 0 ? d : -d);
            }
        }
        return distance;
    };
    int covered = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double d = inside(x + 0.5, y + 0.5);
            if (std::fabs(d) <= 1) continue;  // edges within one pixel
            const Rgb pixel = ReadPixel(*renderer, x, y);
            if (d > 1) {
                EXPECT_EQ(pixel, (Rgb{240, 160, 64})) << x << ", " << y << " inside";
                ++covered;
            } else {
                EXPECT_EQ(pixel, kBlack) << x << ", " << y << " outside";
            }
        }
    }
    EXPECT_GT(covered, 250);
}

TEST_F(ModelDrawing, DepthGivesTheSamePictureInEitherOrder) {
    const uint32_t red = Colour(255, 0, 0), green = Colour(0, 255, 0);
    StoreBinaryModel(1, {Cube({red, red, red, red, red, red})});
    StoreBinaryModel(2, {Cube({green, green, green, green, green, green})});
    PlainColours();
    auto draw = [](int slot) {
        if (slot == 1)
            DrawModel(1, 0, 0.5, 0, -1, 10, 20, 0, 2);  // near
        else
            DrawModel(2, 0, -1, 0.5, 2, 0, 0, 0, 3);  // far, larger
    };
    draw(2), draw(1);
    const std::vector<Rgb> farFirst = ReadWindow(*renderer);
    StartFrame();
    draw(1), draw(2);
    EXPECT_EQ(ReadWindow(*renderer), farFirst);
    // Both show, and the near one is in front where they overlap (the window's centre).
    EXPECT_EQ(ReadPixel(*renderer, kWidth / 2, kHeight / 2), (Rgb{255, 0, 0}));
    const ScreenPoint farOnly = Project({0, 0, -10}, {0, 0, 0}, {-2, 1.5, 0.5});
    EXPECT_EQ(ReadPixel(*renderer, static_cast<int>(farOnly.x), static_cast<int>(farOnly.y)),
              (Rgb{0, 255, 0}));

    // The next frame's depth starts clear: a far model is not hidden by the last frame's near one.
    StartFrame();
    draw(2);
    EXPECT_EQ(ReadPixel(*renderer, kWidth / 2, kHeight / 2), (Rgb{0, 255, 0}));
}

// The cube turned 45° about y shows its front face (normal -z) on the left of the window and its +x face
// on the right; light travelling along +x lights the left one by cos 45° and misses the right one.
void CheckLambert(const VavaDARazuruvo& renderer) {
    const int front[3] = {240, 160, 64}, side[3] = {100, 220, 180};
    const uint32_t other = Colour(0, 0, 255);
    StoreBinaryModel(1, {Cube({other, Colour(side[0], side[1], side[2]), other, other,
                               Colour(front[0], front[1], front[2]), other})});
    SetAmbientLight(0x303030);
    SetLight(1, 0, 0, 0x906030);
    DrawModel(1, 0, 0, 0, 0, 0, 45, 0, 4);
    const double ambient = 0x30 / 255.0, light[3] = {0x30 / 255.0, 0x60 / 255.0, 0x90 / 255.0};
    Rgb lit{}, unlit{};
    int* litChannels[3] = {&lit.r, &lit.g, &lit.b};
    int* unlitChannels[3] = {&unlit.r, &unlit.g, &unlit.b};
    for (int c = 0; c < 3; ++c) {
        *litChannels[c] =
            static_cast<int>(std::lround(front[c] * std::min(1.0, ambient + std::sqrt(0.5) * light[c])));
        *unlitChannels[c] = static_cast<int>(std::lround(side[c] * ambient));
    }
    ExpectNear(ReadPixel(renderer, kWidth / 2 - kWidth / 8, kHeight / 2), lit, 2,
               "the face turned to the light");
    ExpectNear(ReadPixel(renderer, kWidth / 2 + kWidth / 8, kHeight / 2), unlit, 2, "the face turned away");
}

TEST_F(ModelDrawing, LambertLightingOnTheShaderPath) {
    ASSERT_NE(renderer3d->Shader().program, 0u) << "llvmpipe offers shaders";
    CheckLambert(*renderer);
}

TEST_F(ModelDrawing, LambertLightingOnTheFixedFunctionPath) {
    renderer3d->UseFixedFunction(true);
    CheckLambert(*renderer);
}

// Frame 0 spans x -1..1, frame 1 x -1..3: a blend by t puts the right edge at 1 + 2t.
TEST_F(ModelDrawing, FrameNumbersBlendKeyFramesAndWrap) {
    StoreBinaryModel(1, {Quad(-1, -1, 1, 1), Quad(-1, -1, 3, 1)});
    PlainColours();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double frame;
        double rightEdge;
    } cases[] = {{0.5, 2}, {2.5, 2}, {-1.5, 2}, {1.5, 2}, {0.25, 1.5}, {1.25, 2.5}, {nan, 1}, {1e300, 1}};
    for (bool fixedFunction : {false, true}) {
        renderer3d->UseFixedFunction(fixedFunction);
        for (const auto& c : cases) {
            StartFrame();
            DrawModel(1, c.frame, 0, 0, 0, 0, 0, 0, 1);
            const double edge = Project({0, 0, -10}, {0, 0, 0}, {c.rightEdge, 0, 0}).x;
            const int y = kHeight / 2;
            EXPECT_EQ(ReadPixel(*renderer, static_cast<int>(edge - 1.5), y), (Rgb{255, 255, 255}))
                << "frame " << c.frame << (fixedFunction ? " fixed" : " shader");
            EXPECT_EQ(ReadPixel(*renderer, static_cast<int>(edge + 1.5), y), kBlack)
                << "frame " << c.frame << (fixedFunction ? " fixed" : " shader");
        }
    }
}

TEST_F(ModelDrawing, ASpriteTextureShowsTheRightWayRound) {
    // Top-left red, top-right green, bottom-left blue, bottom-right yellow.
    ImageBuffer picture;
    ASSERT_TRUE(PrepareImage(picture, 2, 2));
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int k = 0; k < 4; ++k) {
        uint8_t* p = picture.Pixel(k % 2, k / 2);
        p[0] = colours[k][0], p[1] = colours[k][1], p[2] = colours[k][2], p[3] = 255;
    }
    ASSERT_TRUE(PutImageInSlot(*renderer, 7, picture, false));
    StoreBinaryModel(1, {Quad(-3, -3, 3, 3)});
    PlainColours();
    SetModelTexture(1, 7);
    EXPECT_EQ(errorState.errorCode, 0);
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    // Texel centres lie a quarter of the way in from each edge; a pixel centre may be half a pixel off
    // one, which linear filtering blends by about 3%.
    auto at = [&](double x, double y) {
        const ScreenPoint p = Project({0, 0, -10}, {0, 0, 0}, {x, y, 0});
        return ReadPixel(*renderer, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    ExpectNear(at(-1.5, 1.5), Rgb{255, 0, 0}, 8, "top left");
    ExpectNear(at(1.5, 1.5), Rgb{0, 255, 0}, 8, "top right");
    ExpectNear(at(-1.5, -1.5), Rgb{0, 0, 255}, 8, "bottom left");
    ExpectNear(at(1.5, -1.5), Rgb{255, 255, 0}, 8, "bottom right");

    // An empty sprite slot is refused and changes nothing; -1 takes the picture away.
    SetModelTexture(1, 8);
    EXPECT_EQ(errorState.errorCode, kErrorArgument);
    StartFrame();
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    ExpectNear(at(-1.5, 1.5), Rgb{255, 0, 0}, 8, "top left, kept");
    SetModelTexture(1, -1);
    StartFrame();
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(at(-1.5, 1.5), (Rgb{255, 255, 255}));
}

TEST_F(ModelDrawing, EachPartShowsItsOwnPicture) {
    WrittenFrame quads = Quad(-3, -1, -1, 1);
    const WrittenFrame right = Quad(1, -1, 3, 1);
    quads.insert(quads.end(), right.begin(), right.end());
    StoreBinaryModel(1, {quads});
    Model& model = *ModelInSlot(1);
    model.parts.assign(2, ModelPart{});
    model.parts[0].indexCount = model.parts[1].indexCount = 6;
    model.parts[1].firstIndex = 6;
    model.parts[1].texture = ModelPicture{1, 1, {20, 200, 40, 255}};
    PlainColours();
    for (bool fixedFunction : {false, true}) {
        renderer3d->UseFixedFunction(fixedFunction);
        StartFrame();
        DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
        const ScreenPoint left = Project({0, 0, -10}, {0, 0, 0}, {-2, 0, 0});
        const ScreenPoint rightCentre = Project({0, 0, -10}, {0, 0, 0}, {2, 0, 0});
        EXPECT_EQ(ReadPixel(*renderer, static_cast<int>(left.x), kHeight / 2), (Rgb{255, 255, 255}))
            << "a part without a picture is white";
        EXPECT_EQ(ReadPixel(*renderer, static_cast<int>(rightCentre.x), kHeight / 2), (Rgb{20, 200, 40}));
    }
}

// A 2D scene with the model drawn between two layers of 2D drawing, in a viewport and with blending and
// alpha modes switched on the way.
std::vector<Rgb> DrawScene(VavaDARazuruvo& renderer, bool withModel, bool backdrop) {
    SetViewport(10, 6, 80, 60);
    if (backdrop) {
        DrawRect(0, 0, 80, 60, Colour(30, 60, 90));
        SetAlphaMode(-0.5);
        DrawRect(5, 5, 40, 30, Colour(200, 40, 40));
        SetAlphaMode(0.75);
    }
    if (withModel) DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    if (backdrop) {
        DrawSprite(7, 36, 26);  // over the model's middle
        SetAlphaMode(0);
        DrawRect(60, 40, 10, 10, Colour(10, 200, 10));
        DrawSprite(7, 2, 2);
    }
    std::vector<Rgb> pixels = ReadWindow(renderer);
    SetViewport(0, 0, 0, 0);
    return pixels;
}

TEST_F(ModelDrawing, TwoDBeforeIsHiddenAfterLiesOnTopAndElsewhereIsUnchanged) {
    ImageBuffer picture;
    ASSERT_TRUE(PrepareImage(picture, 4, 4));
    for (int k = 0; k < 16; ++k) {
        uint8_t* p = picture.Pixel(k % 4, k / 4);
        p[0] = 250, p[1] = static_cast<uint8_t>(16 * k), p[2] = 20, p[3] = 255;
    }
    ASSERT_TRUE(PutImageInSlot(*renderer, 7, picture, false));
    const uint32_t grey = Colour(128, 128, 128);
    StoreBinaryModel(1, {Cube({grey, grey, grey, grey, grey, grey}, 3)});
    PlainColours();

    for (const bool fixedFunction : {false, true}) {
        SCOPED_TRACE(fixedFunction ? "fixed function" : "shader");
        renderer3d->UseFixedFunction(fixedFunction);
        StartFrame();
        const std::vector<Rgb> modelAlone = DrawScene(*renderer, true, false);
        StartFrame();
        const std::vector<Rgb> without = DrawScene(*renderer, false, true);
        StartFrame();
        const std::vector<Rgb> with = DrawScene(*renderer, true, true);

        int hidden = 0, different = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            if (modelAlone[i] == kBlack) {
                different += with[i] != without[i];
            } else if (with[i] == modelAlone[i]) {
                ++hidden;
            }
        }
        EXPECT_EQ(different, 0) << "2D pixels the model does not cover";
        EXPECT_GT(hidden, 200) << "the model covers the 2D drawn before it";
        // The sprite drawn afterwards (in the additive mode) lies on top of the model.
        const int x = 10 + 37, y = 6 + 27;
        ASSERT_NE(modelAlone[y * kWidth + x], kBlack);
        ASSERT_EQ(modelAlone[y * kWidth + x], (Rgb{128, 128, 128}));
        // Sprite pixel (1, 1) is (250, 80, 20), added at 0.75.
        ExpectNear(with[y * kWidth + x], Rgb{255, 128 + 60, 128 + 15}, 2, "the sprite added onto the model");
    }
}

TEST_F(ModelDrawing, ARenderTargetReceivesModels) {
    const uint32_t cyan = Colour(0, 200, 200);
    StoreBinaryModel(1, {Cube({cyan, cyan, cyan, cyan, cyan, cyan}, 4)});
    PlainColours();
    CreateRenderTarget(0, 5, 32, 32);
    UseRenderTarget(0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    UseRenderTarget(-1);
    DrawSprite(5, 0, 0);
    EXPECT_EQ(ReadPixel(*renderer, 16, 16), (Rgb{0, 200, 200}));
    EXPECT_EQ(ReadPixel(*renderer, 1, 1), kBlack);
    EXPECT_EQ(ReadPixel(*renderer, 40, 40), kBlack) << "the window got nothing";
}

TEST_F(ModelDrawing, FreedModelsTakeTheirGlObjectsAlong) {
    StoreBinaryModel(1, {Quad(-1, -1, 1, 1)});
    StoreBinaryModel(2, {Quad(-1, -1, 1, 1)});
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    DrawModel(2, 0, 0, 0, 0, 0, 0, 0, 1);
    const ModelBuffers& buffers = *ModelInSlot(1)->buffers;
    const GLuint texture = buffers.partTextures.at(0);
    const GLuint vertexBuffer = buffers.frameBuffer;
    const GLuint otherTexture = ModelInSlot(2)->buffers->partTextures.at(0);
    ASSERT_TRUE(glIsTexture(texture));
    ASSERT_NE(vertexBuffer, 0u);
    FreeModelSlot(1);
    EXPECT_FALSE(glIsTexture(texture));
    // Shutdown's release takes the rest.
    renderer3d->ReleaseGlObjects(true);
    EXPECT_FALSE(glIsTexture(otherTexture));
    EXPECT_EQ(ModelInSlot(2), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Shutdown's release and a renderer that draws again after it, as after a display comes back: the new
// program gets the light too.
TEST_F(ModelDrawing, DrawingAfterAReleaseIsLit) {
    StoreBinaryModel(1, {Quad(-1, -1, 1, 1)});
    PlainColours();
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    renderer3d->ReleaseGlObjects(true);
    StartFrame();
    StoreBinaryModel(1, {Quad(-1, -1, 1, 1)});
    DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(ReadPixel(*renderer, kWidth / 2, kHeight / 2), (Rgb{255, 255, 255}));
}

TEST_F(ModelDrawing, BadArgumentsAreRefusedAndChangeNothing) {
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"camera on its target", [] { SetCamera(1, 2, 3, 1, 2, 3); }},
        {"camera not finite", [] { SetCamera(std::nan(""), 0, 0, 0, 0, 0); }},
        {"field of view 180", [] { SetCameraLens(180, 0.1, 10); }},
        {"near 0", [] { SetCameraLens(60, 0, 10); }},
        {"far before near", [] { SetCameraLens(60, 5, 4); }},
        {"light of no direction", [] { SetLight(0, 0, 0, 0xFFFFFF); }},
        {"model position not finite", [] { DrawModel(1, 0, INFINITY, 0, 0, 0, 0, 0, 1); }},
        {"texture of an empty model slot", [] { SetModelTexture(9, -1); }},
        {"sprite slot past the table", [] { SetModelTexture(1, 70000); }},
    };
    StoreBinaryModel(1, {Quad(-1, -1, 1, 1)});
    for (const auto& c : cases) {
        errorState.errorCode = 0;
        c.call();
        EXPECT_EQ(errorState.errorCode, kErrorArgument) << c.what;
    }
    EXPECT_EQ(renderer3d->CameraEye().z, -10);
    EXPECT_EQ(renderer3d->CurrentLens().fieldOfView, 60);
    EXPECT_EQ(renderer3d->CurrentLighting().travel.y, Rodazoro3R(renderer.get()).CurrentLighting().travel.y);
    // An empty slot draws nothing and is no error.
    errorState.errorCode = 0;
    DrawModel(3, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(errorState.errorCode, 0);
}

}  // namespace

TEST_F(ModelDrawing, EveryFormShowsTheFacesTowardsTheCameraAsTheBinaryCubeDoes) {
    using namespace model_files;
    PlainColours();
    const std::pair<const char*, std::string> forms[] = {
        {"cube.ddd", CubeBinary()}, {"cube.obj", CubeObj()}, {"cube.gltf", CubeGltf()}, {"cube.x", CubeX()}};
    // Seen from the left, above and in front: the faces x -0.5, y 0.5 and z -0.5 of the left-handed cube
    // the binary file holds, with the colours of the right-handed cube's faces x -0.5, y 0.5 and z 0.5.
    const std::vector<Rgb> seen = {kBlack, Rgb{0, 0xFF, 0}, Rgb{0, 0, 0xFF}, Rgb{0xFF, 0, 0xFF}};
    std::vector<Rgb> binaryPicture;
    for (const auto& [name, file] : forms) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes(file.begin(), file.end());
        ModelImageRead read = ReadModelImage(name, bytes, false);
        ASSERT_EQ(read.result, ModelImageResult::Loaded);
        for (ModelPart& part : read.model->parts) part.texture = {};
        ASSERT_TRUE(StoreModel(1, std::move(read.model)));
        StartFrame();
        SetCamera(-1.5, 2, -3, 0, 0, 0);
        DrawModel(1, 0, 0, 0, 0, 0, 0, 0, 1);
        const std::vector<Rgb> picture = ReadWindow(*renderer);
        for (const Rgb& pixel : picture) {
            EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                                    [&](const Rgb& colour) {
                                        return std::abs(pixel.r - colour.r) <= 2 &&
                                               std::abs(pixel.g - colour.g) <= 2 &&
                                               std::abs(pixel.b - colour.b) <= 2;
                                    }))
                << int(pixel.r) << " " << int(pixel.g) << " " << int(pixel.b);
        }
        if (binaryPicture.empty()) binaryPicture = picture;
        EXPECT_TRUE(picture == binaryPicture);
    }
}
