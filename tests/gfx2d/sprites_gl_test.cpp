#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "collision_cases.h"
#include "gfx2d/background_commands.h"
#include "gfx2d/polygon_drawing.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/texture_pixels.h"
#include "gl_test_support.h"
#include "support/temp_folder.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Rgba {
    int r, g, b, a = 255;
};
constexpr Rgba kKey{255, 0, 128};  // the default transparent colour
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};

Rgba WithAlpha(Rgb colour, int alpha = 255) { return {colour.r, colour.g, colour.b, alpha}; }

void SetPixel(ImageBuffer& image, int x, int y, Rgba colour) {
    uint8_t* p = image.Pixel(x, y);
    p[0] = static_cast<uint8_t>(colour.r), p[1] = static_cast<uint8_t>(colour.g);
    p[2] = static_cast<uint8_t>(colour.b), p[3] = static_cast<uint8_t>(colour.a);
}

void FillArea(ImageBuffer& image, int x, int y, int w, int h, Rgba colour) {
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) SetPixel(image, px, py, colour);
    }
}

ImageBuffer Picture(int w, int h, Rgba colour) {
    ImageBuffer image;
    EXPECT_TRUE(PrepareImage(image, w, h));
    FillArea(image, 0, 0, w, h, colour);
    return image;
}

// 2 × 2: red top-left, green top-right, blue bottom-left, white bottom-right.
ImageBuffer Quadrants() {
    ImageBuffer image = Picture(2, 2, WithAlpha(kRed));
    SetPixel(image, 1, 0, WithAlpha(kGreen));
    SetPixel(image, 0, 1, WithAlpha(kBlue));
    SetPixel(image, 1, 1, WithAlpha(kWhite));
    return image;
}

// Fills a slot the way the picture loader does, from a picture made in memory. Nearest filtering keeps
// scaled pictures crisp for exact pixel checks.
void PutPicture(VavaDARazuruvo& renderer, int slot, const ImageBuffer& image, bool nearest = true) {
    renderer.FreeSprite(slot);
    SpriteRecord& sprite = renderer.sprites[slot];
    ASSERT_TRUE(UploadTexture(image, 0, 0, 0, 0, sprite.texture, nullptr, false, nearest));
    sprite.textureWidth = static_cast<int16_t>(TextureSide(image.width));
    sprite.textureHeight = static_cast<int16_t>(TextureSide(image.height));
    sprite.width = static_cast<int16_t>(image.width);
    sprite.height = static_cast<int16_t>(image.height);
}

// A 24-bit BMP file of the picture (alpha is not stored).
void WriteBmp(const std::string& path, const ImageBuffer& image) {
    const int rowBytes = (image.width * 3 + 3) / 4 * 4;
    const int dataBytes = rowBytes * image.height;
    std::vector<uint8_t> file(54 + dataBytes, 0);
    auto put = [&](int at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(image.width), 4);
    put(22, static_cast<uint32_t>(image.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<uint32_t>(dataBytes), 4);
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = file.data() + 54 + (image.height - 1 - y) * rowBytes;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            row[x * 3] = p[2], row[x * 3 + 1] = p[1], row[x * 3 + 2] = p[0];
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);
}

struct TextureLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> texels;  // RGBA, bottom row first
    Rgba At(int column, int row) const {
        const uint8_t* p = texels.data() + (row * width + column) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TextureLevel ReadTexture(GLuint name, int level = 0) {
    TextureLevel result;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &result.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &result.height);
    result.texels.resize(static_cast<size_t>(result.width) * result.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!result.texels.empty())
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, result.texels.data());
    return result;
}

GLint TextureParameter(GLuint name, GLenum parameter) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

bool Near(Rgb a, Rgb b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

struct PixelCheck {
    int x, y;
    Rgb colour;
};

void ExpectPixels(const VavaDARazuruvo& renderer, std::initializer_list<PixelCheck> checks) {
    for (const PixelCheck& check : checks) {
        EXPECT_EQ(ReadPixel(renderer, check.x, check.y), check.colour)
            << "pixel " << check.x << "," << check.y;
    }
}

std::string Show(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A renderer drawing opaque, as each frame starts.
RendererPtr MakeDrawingRenderer(int width = 64, int height = 48) {
    RendererPtr renderer = MakeRenderer(width, height);
    SetAlphaMode(0);
    glClear(GL_COLOR_BUFFER_BIT);
    return renderer;
}

// ---- The texture upload and the sprite store

TEST(UploadTexture, PadsThePictureUpsideDownIntoPowerOfTwoSides) {
    RendererPtr renderer = MakeRenderer(32, 32);
    struct Case {
        int w, h, textureWidth, textureHeight;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 2, 2}, {65, 3, 128, 4}, {64, 64, 64, 64}, {5, 3, 8, 4}}) {
        ImageBuffer image = Picture(c.w, c.h, {0, 0, 0});
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) SetPixel(image, x, y, {x, y, 7});
        }
        uint32_t texture = 0;
        ASSERT_TRUE(UploadTexture(image, 0, 0, 0, 0, texture, nullptr, false, false));
        const TextureLevel level = ReadTexture(texture);
        ASSERT_EQ(level.width, c.textureWidth) << c.w << " x " << c.h;
        ASSERT_EQ(level.height, c.textureHeight) << c.w << " x " << c.h;
        // Texture row 0 holds the picture's bottom row.
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const Rgba texel = level.At(x, c.h - 1 - y);
                ASSERT_TRUE(texel.r == x && texel.g == y && texel.b == 7 && texel.a == 255)
                    << c.w << " x " << c.h << " at " << x << "," << y;
            }
        }
        // The padding's far corner is transparent and, lying on the outer ring, takes no colour.
        const Rgba corner = level.At(c.textureWidth - 1, c.textureHeight - 1);
        if (c.w < c.textureWidth || c.h < c.textureHeight) {
            EXPECT_EQ(corner.a, 0);
            EXPECT_EQ(corner.r + corner.g + corner.b, 0);
        }
        glDeleteTextures(1, &texture);
    }
}

TEST(UploadTexture, KeyedPixelsCarryTheirNeighboursColour) {
    RendererPtr renderer = MakeRenderer(32, 32);
    // Two transparent pixels inside an opaque 5 × 5 picture in an 8 × 8 texture, clear of its outer ring.
    ImageBuffer image = Picture(5, 5, {90, 60, 30});
    SetPixel(image, 2, 1, {0, 0, 0, 0});
    SetPixel(image, 3, 1, {0, 0, 0, 0});
    FillArea(image, 1, 0, 1, 3, {30, 0, 0});  // the left neighbours have another colour
    uint32_t texture = 0;
    ASSERT_TRUE(UploadTexture(image, 0, 0, 0, 0, texture, nullptr, false, false));
    const TextureLevel level = ReadTexture(texture);
    // (2, 1) is texture (2, 3). Its opaque neighbours: three of (30, 0, 0) and four of (90, 60, 30);
    // (3, 1) is transparent and does not count. Averages are truncated.
    const Rgba bled = level.At(2, 3);
    EXPECT_EQ(bled.a, 0);
    EXPECT_EQ(bled.r, (3 * 30 + 4 * 90) / 7);
    EXPECT_EQ(bled.g, 4 * 60 / 7);
    EXPECT_EQ(bled.b, 4 * 30 / 7);
    glDeleteTextures(1, &texture);
}

TEST(UploadTexture, FiltersAndTheMipmapChain) {
    RendererPtr renderer = MakeRenderer(32, 32);
    const ImageBuffer image = Picture(5, 3, {10, 20, 30});

    uint32_t nearest = 0;
    ASSERT_TRUE(UploadTexture(image, 0, 0, 0, 0, nearest, nullptr, false, true));
    EXPECT_EQ(TextureParameter(nearest, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(nearest, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(nearest, GL_TEXTURE_WRAP_S), GL_REPEAT);

    uint32_t linear = 0;
    uint32_t mipmapped = 0;
    ASSERT_TRUE(UploadTexture(image, 0, 0, 0, 0, linear, &mipmapped, false, false));
    EXPECT_EQ(TextureParameter(linear, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(linear, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    ASSERT_NE(mipmapped, 0u);
    EXPECT_NE(mipmapped, linear);
    EXPECT_EQ(TextureParameter(mipmapped, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // 8 × 4, 4 × 2, 2 × 1, 1 × 1.
    const TextureLevel last = ReadTexture(mipmapped, 3);
    EXPECT_EQ(last.width, 1);
    EXPECT_EQ(last.height, 1);
    const TextureLevel first = ReadTexture(mipmapped, 0);
    EXPECT_EQ(first.texels, ReadTexture(linear, 0).texels);
    const uint32_t names[3] = {nearest, linear, mipmapped};
    glDeleteTextures(3, names);
}

TEST(UploadTexture, AreasToTheEdgeAndEmptyAreas) {
    RendererPtr renderer = MakeRenderer(32, 32);
    ImageBuffer image = Picture(5, 3, {1, 1, 1});
    SetPixel(image, 2, 1, {200, 100, 50});
    SetPixel(image, 4, 2, {40, 50, 60});

    // Width and height 0 reach to the picture's right and bottom edges: 3 × 2 from (2, 1).
    uint32_t texture = 0;
    ASSERT_TRUE(UploadTexture(image, 2, 1, 0, 0, texture, nullptr, false, true));
    TextureLevel level = ReadTexture(texture);
    EXPECT_EQ(level.width, 4);
    EXPECT_EQ(level.height, 2);
    EXPECT_EQ(level.At(0, 1).r, 200);  // the area's top-left
    EXPECT_EQ(level.At(2, 0).b, 60);   // its bottom-right
    EXPECT_EQ(level.At(3, 0).a, 0);

    struct Case {
        int x, y, w, h;
    };
    for (const Case& c :
         std::vector<Case>{{0, 0, -1, 2}, {0, 0, 2, -3}, {5, 0, 0, 1}, {0, 3, 1, 0}, {7, 0, 0, 0}}) {
        const uint32_t before = texture;
        EXPECT_FALSE(UploadTexture(image, c.x, c.y, c.w, c.h, texture, nullptr, false, true))
            << c.x << "," << c.y << " " << c.w << " x " << c.h;
        EXPECT_EQ(texture, before);
        EXPECT_TRUE(glIsTexture(texture));
    }
    // An area starting far to the left reaches the edge without overflowing; it is cut to the largest
    // texture and holds nothing of the picture.
    ASSERT_TRUE(UploadTexture(image, INT32_MIN, 0, 0, 1, texture, nullptr, false, true));
    level = ReadTexture(texture);
    EXPECT_EQ(level.width, MaxTextureSize());
    EXPECT_EQ(level.At(level.width - 1, 0).a, 0);
    glDeleteTextures(1, &texture);
}

class SpriteFiles : public testing::Test {
  protected:
    std::string Write(const std::string& name, const ImageBuffer& image) {
        const std::string path = folder_.Path() + "/" + name;
        WriteBmp(path, image);
        return path;
    }
    std::string Missing() const { return folder_.Path() + "/missing.bmp"; }
    ScopedTempFolder folder_;
};

TEST_F(SpriteFiles, LoadSpriteImageFillsTheSlotOrLeavesItEmpty) {
    RendererPtr renderer = MakeRenderer(32, 32);
    ImageBuffer image = Picture(5, 3, {10, 20, 30});
    SetPixel(image, 0, 0, kKey);
    const std::string path = Write("five.bmp", image);

    ASSERT_TRUE(LoadSpriteImage(*renderer, 4, path.c_str(), 0x8000FF, false));
    const SpriteRecord& sprite = renderer->sprites[4];
    EXPECT_EQ(sprite.textureWidth, 8);
    EXPECT_EQ(sprite.textureHeight, 4);
    EXPECT_EQ(sprite.width, 5);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_NE(sprite.mipmappedTexture, 0u);
    EXPECT_EQ(TextureParameter(sprite.texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    const TextureLevel level = ReadTexture(sprite.texture);
    EXPECT_EQ(level.At(0, 2).a, 0);  // the keyed top-left
    EXPECT_EQ(level.At(1, 2).a, 255);

    // A font's slot: nearest filtering, no mipmapped copy.
    ASSERT_TRUE(LoadSpriteImage(*renderer, kFirstFontSlot + 3, path.c_str(), 0x8000FF, false));
    EXPECT_EQ(renderer->sprites[kFirstFontSlot + 3].mipmappedTexture, 0u);
    EXPECT_EQ(TextureParameter(renderer->sprites[kFirstFontSlot + 3].texture, GL_TEXTURE_MAG_FILTER),
              GL_NEAREST);

    // A failed load empties the slot: no old picture stays behind.
    EXPECT_FALSE(LoadSpriteImage(*renderer, 4, Missing().c_str(), 0x8000FF, false));
    EXPECT_EQ(sprite.texture, 0u);
    EXPECT_EQ(sprite.textureWidth, -1);
    EXPECT_EQ(sprite.width, 0);
    EXPECT_FALSE(LoadSpriteImage(*renderer, kSpriteSlotCount, path.c_str(), 0x8000FF, false));
    EXPECT_FALSE(LoadSpriteImage(*renderer, -1, path.c_str(), 0x8000FF, false));
}

TEST_F(SpriteFiles, SpriteCommands) {
    RendererPtr renderer = MakeRenderer(32, 32);
    ImageBuffer image = Picture(5, 3, {0, 0, 0});
    SetPixel(image, 1, 1, kKey);
    const std::string path = Write("five.bmp", image);
    RtNumber w = -1, h = -1;

    ASSERT_EQ(LoadSprite(path.c_str(), 12.9), 1);
    GetSpriteSize(12, w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    // The default key makes (255, 0, 128) transparent; black stays.
    TextureLevel level = ReadTexture(renderer->sprites[12].texture);
    EXPECT_EQ(level.At(1, 1).a, 0);
    EXPECT_EQ(level.At(0, 0).a, 255);

    // A new transparent colour applies to sprites and fonts alike.
    SetTransparentColour(0);
    EXPECT_EQ(renderer->spriteColourKey, 0u);
    EXPECT_EQ(renderer->fontColourKey, 0u);
    ASSERT_EQ(LoadSprite(path.c_str(), 12), 1);
    level = ReadTexture(renderer->sprites[12].texture);
    EXPECT_EQ(level.At(0, 0).a, 0);
    EXPECT_EQ(level.At(1, 1).a, 255);

    // A bump sprite keys (255, 0, 128) whatever the transparent colour, and holds a normal map: the
    // flat black picture points straight out (127, 127, 255).
    ASSERT_EQ(LoadBumpSprite(path.c_str(), 13), 1);
    level = ReadTexture(renderer->sprites[13].texture);
    EXPECT_EQ(level.At(0, 0).a, 255);
    EXPECT_EQ(level.At(1, 1).a, 0);
    EXPECT_EQ(level.At(3, 1).r, 127);
    EXPECT_EQ(level.At(3, 1).g, 127);
    EXPECT_EQ(level.At(3, 1).b, 255);

    // A missing file: 0 and an empty slot; an animation keeps its frame size anyway, within int16.
    EXPECT_EQ(LoadSprite(Missing().c_str(), 12), 0);
    GetSpriteSize(12, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    struct FrameCase {
        RtNumber w, h;
        int16_t frameWidth, frameHeight;
    };
    for (const FrameCase& c :
         std::vector<FrameCase>{{32, 16.7, 32, 16}, {-5, 40000, 0, INT16_MAX}, {kNaN, 1e300, 0, INT16_MAX}}) {
        LoadAnimSprite(Missing().c_str(), 14, c.w, c.h);
        EXPECT_EQ(renderer->sprites[14].texture, 0u);
        EXPECT_EQ(renderer->sprites[14].frameWidth, c.frameWidth) << c.w;
        EXPECT_EQ(renderer->sprites[14].frameHeight, c.frameHeight) << c.h;
    }
    LoadAnimSprite(path.c_str(), 14, 2, 3);
    EXPECT_EQ(renderer->sprites[14].width, 5);
    EXPECT_EQ(renderer->sprites[14].frameWidth, 2);

    // Slots out of range do nothing.
    for (RtNumber slot : {-1.0, 65536.0, 1e10}) {
        EXPECT_EQ(LoadSprite(path.c_str(), slot), 0) << slot;
        GetSpriteSize(slot, w, h);
        EXPECT_EQ(w, 0);
    }
    LoadAnimSprite(path.c_str(), -3, 1, 1);
    EXPECT_EQ(LoadBumpSprite(path.c_str(), 70000), 0);
}

TEST(SpriteCommandsWithoutRenderer, DoNothing) {
    ASSERT_EQ(renderer2d, nullptr);
    RtNumber w = -1, h = -1;
    EXPECT_EQ(LoadSprite("any.bmp", 1), 0);
    EXPECT_EQ(LoadBumpSprite("any.bmp", 1), 0);
    LoadAnimSprite("any.bmp", 1, 2, 2);
    SetTransparentColour(5);
    GetSpriteSize(1, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    DrawSprite(1, 0, 0);
    DrawSpriteFrame(1, 0, 0, 0);
    DrawStretchedSprite(1, 0, 0, 4, 4);
    DrawZoomedSprite(1, 0, 0, 2, 2);
    DrawRotoZoomSprite(1, 0, 0, 30, 2);
    SetAlphaMode(1);
    BeginPolygon(1);
    AddPolygonVertex(0, 0, 0, 0, 0);
    EndPolygon();
    EXPECT_EQ(TestSpriteCollision(1, 0, 0, 1, 0, 0), 0);
    LoadBackground("any.bmp");
}

// ---- Drawing

TEST(DrawSprite, RoundsThePositionUp) {
    RendererPtr renderer = MakeDrawingRenderer();
    PutPicture(*renderer, 1, Picture(4, 4, WithAlpha(kRed)));
    DrawSprite(1, 10.2, 5);
    ExpectPixels(*renderer, {{10, 6, kBlack},
                             {11, 6, kRed},
                             {14, 6, kRed},
                             {15, 6, kBlack},
                             {11, 4, kBlack},
                             {11, 8, kRed},
                             {11, 9, kBlack}});
}

TEST(DrawStretchedSprite, NegativeSizesMirror) {
    RendererPtr renderer = MakeDrawingRenderer();
    PutPicture(*renderer, 1, Quadrants());
    struct Case {
        double w, h;
        Rgb topLeft, topRight, bottomLeft, bottomRight;  // of the drawn box
    };
    const std::vector<Case> cases = {
        {8, 8, kRed, kGreen, kBlue, kWhite},
        {-8, 8, kGreen, kRed, kWhite, kBlue},
        {8, -8, kBlue, kWhite, kRed, kGreen},
        {-8, -8, kBlack, kBlack, kBlack, kBlack},  // both mirrored: culled
        {7.2, 7.5, kRed, kGreen, kBlue, kWhite},   // sizes round up too
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawStretchedSprite(1, 20, 20, c.w, c.h);
        const int left = c.w < 0 ? 12 : 20;
        const int top = c.h < 0 ? 12 : 20;
        const char* name = c.w < 0 ? (c.h < 0 ? "both" : "width") : (c.h < 0 ? "height" : "none");
        EXPECT_EQ(ReadPixel(*renderer, left + 2, top + 2), c.topLeft) << name;
        EXPECT_EQ(ReadPixel(*renderer, left + 6, top + 2), c.topRight) << name;
        EXPECT_EQ(ReadPixel(*renderer, left + 2, top + 6), c.bottomLeft) << name;
        EXPECT_EQ(ReadPixel(*renderer, left + 6, top + 6), c.bottomRight) << name;
        EXPECT_EQ(ReadPixel(*renderer, left + 8, top + 2), kBlack) << name;
    }
    // Culling was switched back: an ordinary sprite still draws.
    DrawSprite(1, 0, 0);
    EXPECT_EQ(ReadPixel(*renderer, 0, 0), kRed);
}

TEST(DrawZoomedSprite, ScalesAboutTheCentre) {
    RendererPtr renderer = MakeDrawingRenderer();
    PutPicture(*renderer, 1, Picture(4, 4, WithAlpha(kRed)));
    struct Case {
        double zoom;
        int first, last;  // columns and rows covered
    };
    for (const Case& c : std::vector<Case>{{1, 10, 13}, {2, 8, 15}, {0.5, 11, 12}}) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawZoomedSprite(1, 10, 10, c.zoom, c.zoom);
        EXPECT_EQ(ReadPixel(*renderer, c.first - 1, c.first), kBlack) << c.zoom;
        EXPECT_EQ(ReadPixel(*renderer, c.first, c.first), kRed) << c.zoom;
        EXPECT_EQ(ReadPixel(*renderer, c.last, c.last), kRed) << c.zoom;
        EXPECT_EQ(ReadPixel(*renderer, c.last + 1, c.last), kBlack) << c.zoom;
    }
}

TEST(DrawRotoZoomSprite, TurnsCounterClockwiseWithoutRounding) {
    RendererPtr renderer = MakeDrawingRenderer();
    // 4 × 2: red on the left, green on the right; the centre lands at (12, 11).
    ImageBuffer image = Picture(4, 2, WithAlpha(kRed));
    FillArea(image, 2, 0, 2, 2, WithAlpha(kGreen));
    PutPicture(*renderer, 1, image);
    DrawRotatedSprite(1, 10, 10, 90);
    // Now 2 wide and 4 tall, the right side up.
    ExpectPixels(*renderer, {{11, 9, kGreen},
                             {12, 10, kGreen},
                             {11, 11, kRed},
                             {12, 12, kRed},
                             {10, 11, kBlack},
                             {13, 11, kBlack},
                             {11, 8, kBlack},
                             {11, 13, kBlack}});

    // At x = 10.4 the picture spans 10.4 to 12.4: column 10 is covered, 12 is not (rounding would give
    // 11 to 12).
    glClear(GL_COLOR_BUFFER_BIT);
    PutPicture(*renderer, 2, Picture(2, 2, WithAlpha(kWhite)));
    DrawRotoZoomSprite(2, 10.4, 20, 0, 1);
    ExpectPixels(*renderer, {{10, 20, kWhite}, {11, 21, kWhite}, {12, 20, kBlack}});

    // Zoom 2 about the centre (11.4, 21): 4 × 4 from 9.4 to 13.4.
    glClear(GL_COLOR_BUFFER_BIT);
    DrawRotoZoomSprite(2, 10.4, 20, 0, 2);
    ExpectPixels(*renderer, {{8, 20, kBlack}, {9, 19, kWhite}, {12, 22, kWhite}, {13, 22, kBlack}});
}

TEST(DrawSpriteFrame, CountsFramesAcrossTheTextureWidth) {
    RendererPtr renderer = MakeDrawingRenderer();
    // 96 × 48 of 32 × 24 frames in a 128 × 64 texture: four frames a row, the fourth in the padding, and
    // rows counted from the picture's top edge, not the texture's.
    const Rgb colours[6] = {kRed, kGreen, kBlue, kWhite, {255, 255, 0}, {0, 255, 255}};
    ImageBuffer image = Picture(96, 48, {0, 0, 0});
    for (int i = 0; i < 6; ++i) FillArea(image, (i % 3) * 32, (i / 3) * 24, 32, 24, WithAlpha(colours[i]));
    PutPicture(*renderer, 1, image, false);
    renderer->sprites[1].frameWidth = 32;
    renderer->sprites[1].frameHeight = 24;
    struct Case {
        double frame;
        Rgb colour;
    };
    const std::vector<Case> cases = {{0, kRed},     {1, kGreen},     {2, kBlue},      {3, kBlack},
                                     {4, kWhite},   {5, colours[4]}, {6, colours[5]}, {7, kBlack},
                                     {1.9, kGreen}, {kNaN, kRed}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawSpriteFrame(1, c.frame, 4, 8);
        EXPECT_EQ(ReadPixel(*renderer, 4, 8), c.colour) << "frame " << c.frame;
        EXPECT_EQ(ReadPixel(*renderer, 35, 31), c.colour) << "frame " << c.frame;
        EXPECT_EQ(ReadPixel(*renderer, 36, 20), kBlack) << "frame " << c.frame;
        EXPECT_EQ(ReadPixel(*renderer, 4, 32), kBlack) << "frame " << c.frame;
    }

    // No frame size, or frames wider than the texture: nothing is drawn, and the slot is not bound, so an
    // untextured polygon being built stays untextured.
    for (auto [w, h] : std::vector<std::pair<int16_t, int16_t>>{{0, 32}, {32, 0}, {129, 32}, {-32, 32}}) {
        renderer->sprites[1].frameWidth = w;
        renderer->sprites[1].frameHeight = h;
        glClear(GL_COLOR_BUFFER_BIT);
        BeginPolygon(-1);
        DrawSpriteFrame(1, 0, 4, 8);
        EXPECT_EQ(ReadPixel(*renderer, 5, 9), kBlack) << w << " x " << h;
        EXPECT_EQ(polygonVertices.slot, -1) << w << " x " << h;
        EXPECT_EQ(renderer->boundSlot, -1) << w << " x " << h;
    }
}

TEST(SpriteDrawing, HostileArgumentsDrawNothing) {
    RendererPtr renderer = MakeDrawingRenderer();
    PutPicture(*renderer, 1, Picture(4, 4, WithAlpha(kRed)));
    renderer->sprites[1].frameWidth = 2;
    renderer->sprites[1].frameHeight = 2;
    for (double bad : {kNaN, kInfinity, -kInfinity}) {
        DrawSprite(1, bad, 0);
        DrawSprite(1, 0, bad);
        DrawSpriteFrame(1, 0, bad, 0);
        DrawStretchedSprite(1, 0, 0, bad, 4);
        DrawStretchedSprite(1, 0, 0, 4, bad);
        DrawZoomedSprite(1, 0, 0, bad, 1);
        DrawRotoZoomSprite(1, 0, 0, bad, 1);
        DrawRotoZoomSprite(1, 0, 0, 0, bad);
        DrawRotatedSprite(1, bad, 0, 0);
    }
    DrawZoomedSprite(1, 0, 0, 0, 0);
    DrawStretchedSprite(1, 0, 0, 0, 4);
    // Slots outside the table and empty slots.
    for (double slot : {-1.0, 65536.0, 1e12, 2.0}) {
        DrawSprite(slot, 0, 0);
        DrawSpriteFrame(slot, 1, 0, 0);
        DrawStretchedSprite(slot, 0, 0, 4, 4);
        DrawZoomedSprite(slot, 0, 0, 1, 1);
        DrawRotatedSprite(slot, 0, 0, 45);
    }
    for (int y = 0; y < renderer->height; ++y) {
        for (int x = 0; x < renderer->width; ++x)
            ASSERT_EQ(ReadPixel(*renderer, x, y), kBlack) << x << "," << y;
    }
    // Frame numbers at the ends of the range still draw without a fault.
    DrawSpriteFrame(1, 1e300, 0, 0);
    DrawSpriteFrame(1, -1e300, 0, 0);
}

TEST(SetAlphaMode, BlendsByTheFactor) {
    RendererPtr renderer = MakeDrawingRenderer();
    PutPicture(*renderer, 1, Picture(4, 4, {100, 100, 100}));
    ImageBuffer top = Picture(4, 4, {200, 40, 0});
    SetPixel(top, 3, 3, {200, 40, 0, 30});  // alpha 30 / 255 is below the alpha test's 0.15
    PutPicture(*renderer, 2, top);
    struct Case {
        double mode;
        Rgb colour;
    };
    const std::vector<Case> cases = {
        {0, {200, 40, 0}},        // opaque
        {-0.5, {100, 60, 50}},    // half of the sprite at half brightness over half of the ground
        {0.5, {200, 120, 100}},   // half the sprite's colour added
        {-0.1, {100, 100, 100}},  // alpha 0.1 fails the alpha test: the sprite vanishes
        {2, {255, 140, 100}},     // clamped to 1, additive
        {0, {200, 40, 0}},        // opaque again right after an additive mode
        {-1, {200, 40, 0}},       // the sprite's own alpha
        {kNaN, {200, 40, 0}},     // ordinary alpha blending at factor 1
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        SetAlphaMode(0);
        DrawSprite(1, 0, 0);
        SetAlphaMode(c.mode);
        DrawSprite(2, 0, 0);
        EXPECT_TRUE(Near(ReadPixel(*renderer, 1, 1), c.colour))
            << "mode " << c.mode << ": " << Show(ReadPixel(*renderer, 1, 1));
        // The nearly transparent texel is dropped in every mode.
        EXPECT_EQ(ReadPixel(*renderer, 3, 3), (Rgb{100, 100, 100})) << "mode " << c.mode;
    }
    SetAlphaMode(5);
    EXPECT_EQ(renderer->colourFactor, 1.0f);
    SetAlphaMode(-0.25);
    EXPECT_EQ(renderer->colourFactor, 0.25f);
}

// ---- Polygons

TEST(Polygons, FansInVertexColoursAndTextures) {
    RendererPtr renderer = MakeDrawingRenderer();
    PutPicture(*renderer, 1, Quadrants());
    struct Vertex {
        double x, y, u, v;
    };
    // Listed as the renderer's quads are wound, so the fan faces the viewer.
    const Vertex square[4] = {{10, 18, 0, 2}, {18, 18, 2, 2}, {18, 10, 2, 0}, {10, 10, 0, 0}};
    auto drawSquare = [&](double slot, double colour) {
        BeginPolygon(slot);
        for (const Vertex& v : square) AddPolygonVertex(v.x, v.y, v.u, v.v, colour);
        EndPolygon();
    };
    struct Case {
        const char* name;
        double mode, slot, colour;
        Rgb topLeft, bottomRight;
    };
    const std::vector<Case> cases = {
        {"untextured red", 0, -1, 0x0000FF, kRed, kRed},
        {"slot past the table: untextured", 0, 70000, 0x00FF00, kGreen, kGreen},
        {"textured, white", 0, 1, 0xFFFFFF, kRed, kWhite},
        {"textured, blue-tinted", 0, 1, 0xFF0000, kBlack, kBlue},
        {"scaled by the factor, added", 0.5, -1, 0x0000FF, {128, 0, 0}, {128, 0, 0}},
        // Alpha stays 1 whatever the factor: a faint fan still passes the alpha test.
        {"faint, blended", -0.1, -1, 0x0000FF, {26, 0, 0}, {26, 0, 0}},
        // The transparent colour gives alpha 0 at every vertex: the alpha test drops the fan.
        {"transparent colour", 0, -1, 0x8000FF, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        SetAlphaMode(c.mode);
        drawSquare(c.slot, c.colour);
        EXPECT_TRUE(Near(ReadPixel(*renderer, 12, 12), c.topLeft, 1))
            << c.name << ": " << Show(ReadPixel(*renderer, 12, 12));
        EXPECT_TRUE(Near(ReadPixel(*renderer, 16, 16), c.bottomRight, 1)) << c.name;
        EXPECT_EQ(ReadPixel(*renderer, 20, 12), kBlack) << c.name;
    }
    // u and v address the picture, not its padded texture: in a 3 × 3 picture (4 × 4 texture), u and v
    // from 0 to 1 cover exactly its red top-left pixel.
    ImageBuffer padded = Picture(3, 3, WithAlpha(kGreen));
    SetPixel(padded, 0, 0, WithAlpha(kRed));
    PutPicture(*renderer, 2, padded);
    glClear(GL_COLOR_BUFFER_BIT);
    SetAlphaMode(0);
    BeginPolygon(2);
    for (const Vertex& v : square) AddPolygonVertex(v.x, v.y, v.u / 2, v.v / 2, 0xFFFFFF);
    EndPolygon();
    ExpectPixels(*renderer, {{10, 10, kRed}, {17, 10, kRed}, {10, 17, kRed}, {17, 17, kRed}});
    // Vertices added after EndPolygon extend the same fan.
    glClear(GL_COLOR_BUFFER_BIT);
    SetAlphaMode(0);
    BeginPolygon(-1);
    AddPolygonVertex(10, 18, 0, 0, 0xFFFFFF);
    AddPolygonVertex(18, 18, 0, 0, 0xFFFFFF);
    AddPolygonVertex(18, 10, 0, 0, 0xFFFFFF);
    EndPolygon();
    EXPECT_EQ(ReadPixel(*renderer, 12, 12), kBlack);
    AddPolygonVertex(10, 10, 0, 0, 0xFFFFFF);
    EndPolygon();
    EXPECT_EQ(ReadPixel(*renderer, 12, 12), kWhite);
    // The state is as before: plain sprites draw in their own colours.
    DrawSprite(1, 30, 30);
    EXPECT_EQ(ReadPixel(*renderer, 30, 30), kRed);
}

TEST(Polygons, TheVertexArrayGrowsAndStopsAtItsLimit) {
    RendererPtr renderer = MakeDrawingRenderer();
    BeginPolygon(-1);
    EXPECT_EQ(polygonVertices.count, 0);
    EXPECT_EQ(polygonVertices.capacity, 512);
    for (int i = 0; i < 1000; ++i) AddPolygonVertex(i, -i, 0, 0, 0x123456);
    EXPECT_EQ(polygonVertices.count, 1000);
    EXPECT_GE(polygonVertices.capacity, 1001);
    // The first vertices survived the moves to larger arrays.
    EXPECT_EQ(polygonVertices.vertices[8], 1.0f);
    EXPECT_EQ(polygonVertices.vertices[9], -1.0f);
    EXPECT_FLOAT_EQ(polygonVertices.vertices[4], 0x56 / 255.0f);

    for (int i = polygonVertices.count; i < kMostPolygonVertices + 10; ++i) AddPolygonVertex(1, 1, 0, 0, 0);
    EXPECT_EQ(polygonVertices.count, kMostPolygonVertices);
    EXPECT_GE(polygonVertices.capacity, kMostPolygonVertices);
    EndPolygon();
    BeginPolygon(-1);
    EXPECT_EQ(polygonVertices.count, 0);
}

// ---- Collision

TEST(SpriteCollision, UsesTheTexturesAlpha) {
    RendererPtr renderer = MakeRenderer(32, 32);
    PutPicture(*renderer, 1, Picture(4, 3, WithAlpha(kRed)));
    ImageBuffer holed = Picture(4, 3, WithAlpha(kRed));
    SetPixel(holed, 0, 0, {0, 0, 0, 0});  // as the loader leaves a keyed pixel
    PutPicture(*renderer, 2, holed, false);
    PutPicture(*renderer, 3, Picture(1, 1, WithAlpha(kWhite)));  // a 2 × 2 texture: 2-byte mask rows
    ExpectCollisions({
        {"overlapping", 1, 0, 0, 1, 3, 2, 1},
        {"touching side by side", 1, 0, 0, 1, 4, 0, 0},
        {"touching one above the other", 1, 0, 0, 1, 0, 3, 0},
        {"dot on the keyed pixel", 2, 10, 10, 3, 10, 10, 0},
        {"dot beside the keyed pixel", 2, 10, 10, 3, 11, 10, 1},
        {"dot on the bottom-left", 2, 10, 10, 3, 10, 12, 1},
        {"empty slot", 9, 0, 0, 1, 0, 0, 0},
        {"both empty", 9, 0, 0, 10, 0, 0, 0},
        {"slot past the table", 70000, 0, 0, 1, 0, 0, 0},
        {"negative slot", 1, 0, 0, -1, 0, 0, 0},
        {"far apart, at the ends of the range", 1, 2147483647, 0, 1, -2147483648.0, 0, 0},
        {"fractions truncated", 1, 0.9, 0, 1, 4.5, 0, 0},
    });
    EXPECT_EQ(renderer->collisionMasks[9], nullptr);
}

TEST_F(SpriteFiles, AReloadDropsTheCollisionMask) {
    RendererPtr renderer = MakeRenderer(32, 32);
    const std::string solid = Write("solid.bmp", Picture(4, 4, {10, 10, 10}));
    const std::string keyed = Write("keyed.bmp", Picture(4, 4, kKey));
    PutPicture(*renderer, 3, Picture(1, 1, WithAlpha(kWhite)));

    ASSERT_EQ(LoadSprite(solid.c_str(), 1), 1);
    EXPECT_EQ(TestSpriteCollision(1, 0, 0, 3, 2, 2), 1);
    EXPECT_NE(renderer->collisionMasks[1], nullptr);
    ASSERT_EQ(LoadSprite(keyed.c_str(), 1), 1);
    EXPECT_EQ(renderer->collisionMasks[1], nullptr);
    EXPECT_EQ(TestSpriteCollision(1, 0, 0, 3, 2, 2), 0);
    // And back: the mask follows the new picture again.
    ASSERT_EQ(LoadSprite(solid.c_str(), 1), 1);
    EXPECT_EQ(TestSpriteCollision(1, 0, 0, 3, 2, 2), 1);
    // A failed reload leaves an empty slot that collides with nothing.
    EXPECT_EQ(LoadSprite(Missing().c_str(), 1), 0);
    EXPECT_EQ(TestSpriteCollision(1, 0, 0, 3, 2, 2), 0);
}

// ---- Backgrounds

TEST_F(SpriteFiles, LoadBackgroundDrawsTheTiledPicture) {
    RendererPtr renderer = MakeDrawingRenderer(640, 32);
    // 600 × 20: two tiles of at most 512 across, the second green.
    ImageBuffer image = Picture(600, 20, WithAlpha(kRed));
    FillArea(image, 512, 0, 88, 20, WithAlpha(kGreen));
    SetPixel(image, 0, 0, kKey);  // no colour is keyed out of a background
    LoadBackground(Write("wide.bmp", image).c_str());

    const BackgroundSet& set = renderer->backgroundSets[0];
    EXPECT_EQ(set.tilesAcross, 2);
    EXPECT_EQ(set.tilesDown, 1);
    EXPECT_EQ(set.tileWidth[1][0], 88);
    EXPECT_EQ(set.tileTextureWidth[1][0], 128);
    // Exactly the picture is covered: nothing past its right or bottom edge.
    ExpectPixels(*renderer, {{0, 0, {255, 0, 128}},
                             {511, 19, kRed},
                             {512, 0, kGreen},
                             {599, 19, kGreen},
                             {600, 10, kBlack},
                             {300, 20, kBlack}});

    // A missing file empties the set and clears the screen.
    LoadBackground(Missing().c_str());
    EXPECT_EQ(set.tilesAcross, 0);
    EXPECT_EQ(ReadPixel(*renderer, 300, 10), kBlack);
    EXPECT_FALSE(LoadBackgroundSet(*renderer, 16, Missing().c_str()));
    EXPECT_FALSE(LoadBackgroundSet(*renderer, -1, Missing().c_str()));
}

}  // namespace
