/*
 * Tests the BMP and PNG decoders that fill an ImageBuffer with RGBA pixels, from byte spans
 * through DecodeBmpImage and DecodePngImage and from paths through ReadBmpImage and ReadPngImage.
 * BmpFixture and PngFixture build the files byte by byte, so each case changes one header field or
 * layout and checks the pixels through AllPixels or PixelAt. A colour key turns exactly matching
 * pixels of keyed layouts into transparent black. Any refusal leaves the buffer empty, even one
 * that held a picture before, while a successful decode reuses the buffer when its capacity is
 * large enough.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "gfx2d/bmp_image.h"
#include "gfx2d/png_image.h"
#include "picture_fixtures.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

constexpr uint32_t kSpriteKey = 0x8000FF;  // red 255, green 0, blue 128

// Row by row from y 0, which is the top row, as the bottom-up cases below show.
std::vector<Rgba> AllPixels(const ImageBuffer& image) {
    std::vector<Rgba> pixels;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) pixels.push_back(PixelAt(image, x, y));
    }
    return pixels;
}

// A refused decode must release everything, including a buffer left by an earlier success.
void ExpectEmpty(const ImageBuffer& image) {
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.capacity, 0);
    EXPECT_EQ(image.pixels, nullptr);
}

// A 24- or 32-bit picture whose pixel (x, file row r) is blue x, green r, red 200; 8-bit pictures index a
// grey table with x + r.
BmpFixture PlainBmp(uint16_t bits, int32_t width, int32_t height) {
    BmpFixture bmp{.width = width, .height = height, .bitsPerPixel = bits};
    // Rows are padded to 4 bytes: width 5 at 24 bits is 15 bytes, rounded to 16; at 32 bits it is
    // 20; at 8 bits, 5 rounds to 8. The padding is 0xEE, so reading it would show.
    const int32_t rowSize = (width * bits / 8 + 3) / 4 * 4;
    for (int32_t r = 0; r < height; ++r) {
        Bytes row(static_cast<size_t>(rowSize), 0xEE);
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                row[x] = static_cast<uint8_t>(x + r);
            } else {
                uint8_t* p = &row[static_cast<size_t>(x * bits / 8)];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(r);
                p[2] = 200;
                // A zero fourth byte, which would read as fully transparent if taken as alpha.
                if (bits == 32) p[3] = 0;
            }
        }
        bmp.rows.insert(bmp.rows.end(), row.begin(), row.end());
    }
    if (bits == 8) {
        // Index i maps to grey i, so pixel (x, r) is grey x + r.
        for (int i = 0; i < 256; ++i)
            bmp.table.insert(bmp.table.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    }
    return bmp;
}

TEST(BmpDecoding, RowsArePaddedToFourBytesAndTakenBottomUp) {
    struct Case {
        uint16_t bits;
        size_t rowSize;  // width 5
    };
    for (const Case& c : {Case{24, 16}, Case{32, 20}}) {
        SCOPED_TRACE(c.bits);
        BmpFixture bmp = PlainBmp(c.bits, 5, 2);
        ASSERT_EQ(bmp.rows.size(), 2 * c.rowSize);
        // The rows are read from their padded starts, and the last stored row is the top one. A 32-bit
        // file's fourth bytes (0 here) do not make the picture transparent.
        const std::vector<Rgba> expected = {
            {200, 1, 0, 255}, {200, 1, 1, 255}, {200, 1, 2, 255}, {200, 1, 3, 255}, {200, 1, 4, 255},
            {200, 0, 0, 255}, {200, 0, 1, 255}, {200, 0, 2, 255}, {200, 0, 3, 255}, {200, 0, 4, 255}};
        ImageBuffer image;
        ASSERT_TRUE(DecodeBmpImage(image, bmp.Build(), kSpriteKey));
        EXPECT_EQ(image.width, 5);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(AllPixels(image), expected);

        // A negative height still means rows stored bottom-up, so a top-down file comes out upside down.
        bmp.height = -2;
        ASSERT_TRUE(DecodeBmpImage(image, bmp.Build(), kSpriteKey));
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(AllPixels(image), expected);
    }
}

TEST(BmpDecoding, EightBitPixelsTakeTheirColoursFromTheTable) {
    // Three entries (blue, green, red, reserved); the second is the sprite key colour.
    BmpFixture bmp{.width = 5, .bitsPerPixel = 8, .coloursUsed = 3};
    // Stored blue first, so entry 0 reads as red 3, green 2, blue 1.
    bmp.table = {1, 2, 3, 0, 128, 0, 255, 0, 9, 8, 7, 0};
    // Five indices, with 3 and 255 past the three entries, then three padding bytes to fill the
    // row to 8.
    bmp.rows = {0, 1, 2, 3, 255, 0, 0, 0};
    const Bytes file = bmp.Build();

    struct Case {
        uint32_t key;
        std::vector<Rgba> expected;
    };
    // Indices past the table read as black.
    for (const Case& c :
         {Case{kSpriteKey, {{3, 2, 1, 255}, {0, 0, 0, 0}, {7, 8, 9, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
          Case{kNoColourKey,
               {{3, 2, 1, 255}, {255, 0, 128, 255}, {7, 8, 9, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}}}) {
        ImageBuffer image;
        // The same file with and without a key: only index 1 changes.
        ASSERT_TRUE(DecodeBmpImage(image, file, c.key));
        EXPECT_EQ(AllPixels(image), c.expected) << "key " << c.key;
    }

    // A last entry cut short of its unused fourth byte still has its colour.
    bmp.table.pop_back();
    bmp.coloursUsed = 0;
    ImageBuffer image;
    ASSERT_TRUE(DecodeBmpImage(image, bmp.Build(), kNoColourKey));
    EXPECT_EQ(PixelAt(image, 2, 0), (Rgba{7, 8, 9, 255}));
    EXPECT_EQ(PixelAt(image, 3, 0), (Rgba{0, 0, 0, 255}));
}

TEST(BmpDecoding, OnlyTheKeyColourBecomesTransparent) {
    BmpFixture bmp{.width = 3};
    // Width 3 gives 9 pixel bytes and 3 padding bytes.
    bmp.rows = {128, 0, 255, 127, 0, 255, 128, 0, 255, 0, 0, 0};  // blue, green, red
    const Bytes file = bmp.Build();
    ImageBuffer image;
    ASSERT_TRUE(DecodeBmpImage(image, file, kSpriteKey));
    // Keyed pixels become black as well as transparent; blue 127 misses the key and stays opaque.
    EXPECT_EQ(AllPixels(image), (std::vector<Rgba>{{0, 0, 0, 0}, {255, 0, 127, 255}, {0, 0, 0, 0}}));
    ASSERT_TRUE(DecodeBmpImage(image, file, kNoColourKey));
    EXPECT_EQ(AllPixels(image),
              (std::vector<Rgba>{{255, 0, 128, 255}, {255, 0, 127, 255}, {255, 0, 128, 255}}));
}

TEST(BmpDecoding, RefusesFilesItCannotDecodeFaithfully) {
    // As little-endian words these are 0x00FF0000, 0x0000FF00 and 0x000000FF, masks that match the
    // stored blue, green, red byte order; 32-bit files with them load, while swapped masks are
    // refused.
    const Bytes plainMasks = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // red, green, blue as stored
    struct Case {
        const char* what;
        uint16_t bits;
        std::function<void(BmpFixture&)> change;
        bool loads;
    };
    // Compression 3 is BI_BITFIELDS and 1 is BI_RLE8. The default header and the 124-byte one
    // load, while 12 and 64 do not. Exactly one plane is required, and a pixel offset moved into
    // the header or past the data is refused. The side limit is kLargestPictureSide, and even the
    // largest allowed square is refused when the file is this small.
    const std::vector<Case> cases = {
        {"plain 24 bits", 24, [](BmpFixture&) {}, true},
        {"longest header", 24, [](BmpFixture& b) { b.headerSize = 124; }, true},
        {"32 bits in byte-order fields", 32, [&](BmpFixture& b) { b.compression = 3, b.masks = plainMasks; },
         true},
        {"32 bits in other fields", 32,
         [](BmpFixture& b) { b.compression = 3, b.masks = {0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}; },
         false},
        {"24 bits in fields", 24, [&](BmpFixture& b) { b.compression = 3, b.masks = plainMasks; }, false},
        {"run-length coded", 8, [](BmpFixture& b) { b.compression = 1; }, false},
        {"no planes", 24, [](BmpFixture& b) { b.planes = 0; }, false},
        {"two planes", 24, [](BmpFixture& b) { b.planes = 2; }, false},
        {"16 bits", 24, [](BmpFixture& b) { b.bitsPerPixel = 16; }, false},
        {"4 bits", 8, [](BmpFixture& b) { b.bitsPerPixel = 4; }, false},
        {"core header", 24, [](BmpFixture& b) { b.headerSize = 12; }, false},
        {"unknown header", 24, [](BmpFixture& b) { b.headerSize = 64; }, false},
        {"pixels inside the header", 24, [](BmpFixture& b) { b.offsetChange = -4; }, false},
        {"pixels past the end", 24, [](BmpFixture& b) { b.offsetChange = 4; }, false},
        {"more colours than the table holds", 8, [](BmpFixture& b) { b.coloursUsed = 257; }, false},
        {"all colours in a full table", 8, [](BmpFixture& b) { b.coloursUsed = 256; }, true},
        {"zero width", 24, [](BmpFixture& b) { b.width = 0; }, false},
        {"negative width", 24, [](BmpFixture& b) { b.width = -2; }, false},
        {"zero height", 24, [](BmpFixture& b) { b.height = 0; }, false},
        {"lowest height", 24, [](BmpFixture& b) { b.height = INT32_MIN; }, false},
        {"too wide", 24, [](BmpFixture& b) { b.width = kLargestPictureSide + 1; }, false},
        {"too high", 24, [](BmpFixture& b) { b.height = -(kLargestPictureSide + 1); }, false},
        {"largest size in a small file", 24, [](BmpFixture& b) { b.width = b.height = kLargestPictureSide; },
         false},
    };
    for (const Case& c : cases) {
        BmpFixture bmp = PlainBmp(c.bits, 2, 2);
        c.change(bmp);
        ImageBuffer image;
        EXPECT_EQ(DecodeBmpImage(image, bmp.Build(), kSpriteKey), c.loads) << c.what;
        if (c.loads) {
            // Pixel (1, 0) is in the top row, file row 1: grey 1 + 1 from the 8-bit table, or else
            // red 200, green 1, blue 1.
            const Rgba expected = c.bits == 8 ? Rgba{2, 2, 2, 255} : Rgba{200, 1, 1, 255};
            EXPECT_EQ(PixelAt(image, 1, 0), expected) << c.what;
        } else {
            ExpectEmpty(image);
        }
    }

    Bytes file = PlainBmp(24, 2, 2).Build();
    // Breaks the second letter of the BM signature.
    file[1] = 'A';
    ImageBuffer image;
    EXPECT_FALSE(DecodeBmpImage(image, file, kSpriteKey));
}

TEST(BmpDecoding, EveryTruncationIsRefused) {
    for (uint16_t bits : {8, 24, 32}) {
        const Bytes file = PlainBmp(bits, 3, 3).Build();
        ImageBuffer image;
        ASSERT_TRUE(DecodeBmpImage(image, file, kSpriteKey));
        // Every prefix shorter than the whole file, down to zero bytes, is refused, the first of
        // them right after a successful decode into the same buffer.
        for (size_t size = 0; size < file.size(); ++size) {
            EXPECT_FALSE(DecodeBmpImage(image, std::span(file.data(), size), kSpriteKey))
                << bits << " " << size;
            ExpectEmpty(image);
        }
    }
}

// Builds a PngFixture with only the width, layout and pixel bytes set; the rest keep their
// defaults.
PngFixture Png(int colourType, int bitDepth, uint32_t width, Bytes pixels) {
    return {.width = width, .colourType = colourType, .bitDepth = bitDepth, .pixels = std::move(pixels)};
}

TEST(PngDecoding, EveryLayoutBecomesRgba) {
    // Two bits per index: 0x10 holds indices 0 and 1, then padding bits.
    PngFixture palette = Png(PNG_COLOR_TYPE_PALETTE, 2, 2, {0x10});  // indices 0, 1
    palette.palette = {{255, 0, 128}, {5, 6, 7}};
    PngFixture translucentPalette = palette;
    // Alpha 255 for index 0 and 100 for index 1.
    translucentPalette.transparency = {255, 100};

    // 9 × 9 interlaced RGB; interlacedPixels holds the same values in plain row order with alpha
    // 255.
    PngFixture interlaced{.width = 9, .height = 9, .interlaced = true};
    std::vector<Rgba> interlacedPixels;
    for (uint8_t y = 0; y < 9; ++y) {
        for (uint8_t x = 0; x < 9; ++x) {
            interlaced.pixels.insert(interlaced.pixels.end(),
                                     {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y)});
            interlacedPixels.push_back({uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y), 255});
        }
    }

    struct Case {
        const char* what;
        PngFixture png;
        uint32_t key;
        std::vector<Rgba> expected;  // empty: refused
    };
    // Traces: 1-bit grey 0xA0 is bits 1, 0, 1; 4-bit 0x3F is 3 and 15, scaled by 17 to 51 and 255;
    // 16-bit samples keep their high bytes 0x12, 0x56, 0x9A. The key applies only to RGB and to
    // palettes without transparency, so a palette entry equal to the key becomes transparent
    // black, while grey 64 under key 0x404040 stays opaque.
    const std::vector<Case> cases = {
        {"RGB keyed",
         Png(PNG_COLOR_TYPE_RGB, 8, 2, {255, 0, 128, 1, 2, 3}),
         kSpriteKey,
         {{0, 0, 0, 0}, {1, 2, 3, 255}}},
        {"RGB without key",
         Png(PNG_COLOR_TYPE_RGB, 8, 2, {255, 0, 128, 1, 2, 3}),
         kNoColourKey,
         {{255, 0, 128, 255}, {1, 2, 3, 255}}},
        {"RGBA ignores the key",
         Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, {255, 0, 128, 255, 10, 20, 30, 40}),
         kSpriteKey,
         {{255, 0, 128, 255}, {10, 20, 30, 40}}},
        {"grey ignores the key",
         Png(PNG_COLOR_TYPE_GRAY, 8, 2, {0x40, 0xC0}),
         0x404040,
         {{64, 64, 64, 255}, {192, 192, 192, 255}}},
        {"1-bit grey",
         Png(PNG_COLOR_TYPE_GRAY, 1, 3, {0xA0}),
         kSpriteKey,
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"4-bit grey",
         Png(PNG_COLOR_TYPE_GRAY, 4, 2, {0x3F}),
         kSpriteKey,
         {{51, 51, 51, 255}, {255, 255, 255, 255}}},
        {"16-bit RGB",
         Png(PNG_COLOR_TYPE_RGB, 16, 1, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}),
         kSpriteKey,
         {{0x12, 0x56, 0x9A, 255}}},
        {"palette keyed as RGB", palette, kSpriteKey, {{0, 0, 0, 0}, {5, 6, 7, 255}}},
        {"palette with transparency is RGBA",
         translucentPalette,
         kSpriteKey,
         {{255, 0, 128, 255}, {5, 6, 7, 100}}},
        {"interlaced", interlaced, kSpriteKey, interlacedPixels},
        {"grey with alpha", Png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, {7, 8}), kSpriteKey, {}},
    };
    for (const Case& c : cases) {
        ImageBuffer image;
        // The decoder must print nothing for any of these layouts.
        testing::internal::CaptureStdout();
        const bool loaded = DecodePngImage(image, c.png.Build(), c.key);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_EQ(loaded, !c.expected.empty()) << c.what;
        if (!loaded) {
            ExpectEmpty(image);
            continue;
        }
        EXPECT_EQ(image.width, static_cast<int32_t>(c.png.width)) << c.what;
        EXPECT_EQ(image.height, static_cast<int32_t>(c.png.height)) << c.what;
        EXPECT_EQ(AllPixels(image), c.expected) << c.what;
    }
}

TEST(PngDecoding, ReportsABitDepthOrColourTypeItCannotConvert) {
    struct Case {
        int channels;
        int bitDepth;
        int colourType;
        bool convertible;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {3, 16, PNG_COLOR_TYPE_RGB, false,
         "File pic.png has bit depth 16.\nOnly bit depth of 8 is supported.\n"},
        {1, 8, PNG_COLOR_TYPE_PALETTE, false,
         "File pic.png has unsupported color type.\nTypes GRAY, RGB and RGB_ALPHA are supported.\n"},
        {2, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, ""},
        {2, 16, PNG_COLOR_TYPE_GRAY_ALPHA, false, ""},
        {1, 8, PNG_COLOR_TYPE_GRAY, true, ""},
        {3, 8, PNG_COLOR_TYPE_RGB, true, ""},
        {4, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // Only 8-bit GRAY, RGB and RGB_ALPHA pass; a 16-bit depth or the palette type prints a
        // message naming the file, and grey with alpha is refused silently.
        EXPECT_EQ(IsConvertiblePngLayout("pic.png", c.channels, c.bitDepth, c.colourType), c.convertible);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

TEST(PngDecoding, RefusesTruncatedAndOversizedFiles) {
    PngFixture rgb{.width = 6, .height = 6, .pixels = Bytes(6 * 6 * 3, 0x5A)};
    const Bytes file = rgb.Build();
    ImageBuffer image;
    ASSERT_TRUE(DecodePngImage(image, file, kSpriteKey));
    // The last 12 bytes are the closing chunk, which holds no pixels; any shorter file lacks some.
    for (size_t size = 0; size < file.size() - 12; ++size) {
        EXPECT_FALSE(DecodePngImage(image, std::span(file.data(), size), kSpriteKey)) << size;
        ExpectEmpty(image);
    }

    struct Size {
        uint32_t width, height;
    };
    // Each size is written over the file's own before decoding; too wide, too high, zero width and
    // the largest square are all refused.
    for (const Size& s : {Size{kLargestPictureSide + 1, 6}, Size{6, kLargestPictureSide + 1}, Size{0, 6},
                          Size{kLargestPictureSide, kLargestPictureSide}}) {
        Bytes resized = file;
        SetPngSize(resized, s.width, s.height);
        EXPECT_FALSE(DecodePngImage(image, resized, kSpriteKey)) << s.width << " x " << s.height;
        ExpectEmpty(image);
    }
}

TEST(PictureBuffer, DecodesReuseABufferThatIsLargeEnough) {
    ImageBuffer image;
    ASSERT_TRUE(DecodeBmpImage(image, PlainBmp(24, 4, 4).Build(), kSpriteKey));
    const uint8_t* first = image.pixels.get();
    // Capacity counts bytes, four per pixel: 4 × 4 × 4 = 64.
    EXPECT_EQ(image.capacity, 4 * 4 * 4);

    PngFixture small{.width = 2, .height = 2, .colourType = PNG_COLOR_TYPE_GRAY, .pixels = {1, 2, 3, 4}};
    ASSERT_TRUE(DecodePngImage(image, small.Build(), kSpriteKey));
    // The 2 × 2 picture needs 16 bytes, so the 64-byte buffer is kept at the same address.
    EXPECT_EQ(image.pixels.get(), first);
    EXPECT_EQ(image.capacity, 4 * 4 * 4);
    EXPECT_EQ(image.width, 2);
    const std::vector<Rgba> grey = {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255}};
    EXPECT_EQ(AllPixels(image), grey);

    ASSERT_TRUE(DecodeBmpImage(image, PlainBmp(24, 8, 5).Build(), kSpriteKey));
    // An 8 × 5 picture needs 160 bytes, more than 64, so the buffer grows.
    EXPECT_EQ(image.capacity, 8 * 5 * 4);
    // Pixel (7, 4) is in the bottom row, file row 0: green 0, blue 7.
    EXPECT_EQ(PixelAt(image, 7, 4), (Rgba{200, 0, 7, 255}));
}

TEST(PictureFiles, PathsOpenOnlyRegularFiles) {
    ScopedTempFolder folder;
    const std::string bmpPath = folder.Path() + "/pic.bmp";
    const std::string pngPath = folder.Path() + "/pic.png";
    const Bytes bmp = PlainBmp(24, 3, 2).Build();
    const Bytes png = Png(PNG_COLOR_TYPE_RGB, 8, 2, {255, 0, 128, 1, 2, 3}).Build();
    WriteText(bmpPath, std::string(bmp.begin(), bmp.end()));
    WriteText(pngPath, std::string(png.begin(), png.end()));

    ImageBuffer image;
    ASSERT_TRUE(ReadBmpImage(image, bmpPath.c_str(), kSpriteKey));
    // Pixel (2, 0) is in the top row, file row 1.
    EXPECT_EQ(PixelAt(image, 2, 0), (Rgba{200, 1, 2, 255}));
    // A backslash separator is accepted as well.
    const std::string runtimePath = folder.Path() + "\\pic.png";
    ASSERT_TRUE(ReadPngImage(image, runtimePath.c_str(), kSpriteKey));
    EXPECT_EQ(AllPixels(image), (std::vector<Rgba>{{0, 0, 0, 0}, {1, 2, 3, 255}}));
    // Each decoder refuses the other's files, as the sprite loader tries one after the other.
    EXPECT_FALSE(ReadBmpImage(image, pngPath.c_str(), kSpriteKey));
    EXPECT_FALSE(ReadPngImage(image, bmpPath.c_str(), kSpriteKey));

    const std::string fifo = folder.Path() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A missing file, a folder and a named pipe are all refused, leaving the buffer empty each
    // time.
    for (const std::string& path : {folder.Path() + "/missing.png", folder.Path(), fifo}) {
        EXPECT_FALSE(ReadBmpImage(image, path.c_str(), kSpriteKey)) << path;
        ExpectEmpty(image);
        EXPECT_FALSE(ReadPngImage(image, path.c_str(), kSpriteKey)) << path;
        ExpectEmpty(image);
    }
    EXPECT_FALSE(ReadBmpImage(image, nullptr, kSpriteKey));
    EXPECT_FALSE(ReadPngImage(image, nullptr, kSpriteKey));
}

}  // namespace
