/*
 * Checks that WriteImageFile turns a padded, bottom-up BGR buffer into a BMP or PNG file, with the
 * format chosen by the path's ending. Pixels that match the colour key become transparent in PNG
 * and a fixed key colour in BMP. Source fills the unused pixels with 0xEE and uses a stride wider
 * than the picture, so a read of the filler or a misplaced row shows in the output. The files are
 * parsed back and compared pixel by pixel, and failed writes must leave no file behind.
 */
#include "gfx2d/image_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "written_picture.h"

namespace {

// Packed with blue in the high byte and red in the low one; the 0x8001FF key below is the same
// colour with green 1.
constexpr uint32_t kKey = 0x8000FF;  // red 255, green 0, blue 128

// BGR source rows, bottom row first, `stride` pixels apart; the unused pixels past w are 0xEE.
struct Source {
    int w, h, stride;
    std::vector<uint8_t> bytes;
    Source(int width, int height, int rowPixels)
        : w(width), h(height), stride(rowPixels), bytes(static_cast<size_t>(rowPixels) * height * 3, 0xEE) {}
    // Pixel (x, row) sits at byte (row × stride + x) × 3, stored blue, green, red; with stride 5,
    // pixel (2, 1) starts at byte 21.
    void Set(int x, int rowFromBottom, Rgba c) {
        uint8_t* p = &bytes[(static_cast<size_t>(rowFromBottom) * stride + x) * 3];
        p[0] = static_cast<uint8_t>(c.b), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.r);
    }
};

// Every pixel distinct, so a misplaced row or column shows.
Source Gradient(int w, int h, int stride) {
    Source source(w, h, stride);
    for (int y = 0; y < h; ++y) {
        // Red 10 + x, green 20 + y, blue 30 + x + y; for the 3 × 2 picture below this runs up to
        // 12, 21, 33.
        for (int x = 0; x < w; ++x) source.Set(x, y, {10 + x, 20 + y, 30 + x + y, 255});
    }
    return source;
}

bool Write(const std::string& path, const Source& s, bool flip = false) {
    return WriteImageFile(path, s.bytes.data(), s.w, s.h, s.stride, flip, kKey);
}

TEST(ImageFileWriter, BmpHeaderRowsPaddingAndOrder) {
    ScopedTempFolder folder;
    const Source source = Gradient(3, 2, 5);
    ASSERT_TRUE(Write(folder.Path() + "/shot.bmp", source));
    const std::string bytes = folder.Read("shot.bmp");
    // 3 pixels make 9 bytes, padded to 12.
    ASSERT_EQ(bytes.size(), 54u + 12 * 2);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The standard header fields as little-endian words: file size 78, pixel data at 54, a 40-byte
    // info header, width 3, a positive height 2 (rows bottom-up), one plane and 24 bits sharing
    // the word at 26, no compression, 10000 pixels per metre both ways and no colour counts.
    const std::vector<std::pair<size_t, uint32_t>> fields = {
        {2, 78}, {6, 0},  {10, 54},    {14, 40},    {18, 3}, {22, 2}, {26, 1 | 24 << 16},
        {30, 0}, {34, 0}, {38, 10000}, {42, 10000}, {46, 0}, {50, 0}};
    for (const auto& [offset, value] : fields) EXPECT_EQ(LittleEndian32(bytes, offset), value) << offset;
    // Each file row holds 9 pixel bytes, then 3 padding bytes that must be zero rather than the
    // source's 0xEE filler past the width.
    for (size_t padding : {54u + 9, 54u + 10, 54u + 11, 66u + 9, 66u + 10, 66u + 11}) {
        EXPECT_EQ(bytes[padding], 0) << padding;
    }
    // The file's first row is the source's first (bottom) row.
    EXPECT_EQ(static_cast<uint8_t>(bytes[54]), 30);
    EXPECT_EQ(static_cast<uint8_t>(bytes[56]), 10);

    for (bool flip : {false, true}) {
        ASSERT_TRUE(Write(folder.Path() + "/shot.bmp", source, flip));
        // ParseBmp24 gives row 0 as the top, so unflipped the top shows source row 1, and flipped
        // it shows source row 0.
        const WrittenPicture picture = ParseBmp24(folder.Read("shot.bmp"));
        ASSERT_EQ(picture.width, 3);
        ASSERT_EQ(picture.height, 2);
        for (int y = 0; y < 2; ++y) {
            const int sourceRow = flip ? y : 1 - y;  // unflipped sources are bottom row first
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(picture.At(x, y), (Rgba{10 + x, 20 + sourceRow, 30 + x + sourceRow, 255}))
                    << "flip " << flip << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageFileWriter, PngHasAlphaAndTheTopRowFirst) {
    ScopedTempFolder folder;
    Source source = Gradient(4, 3, 4);
    // Row 0 of the bottom-up source is the picture's bottom row, so the three edited pixels land
    // at y 2.
    source.Set(1, 0, {255, 0, 128, 255});  // the key
    source.Set(2, 0, {255, 0, 127, 255});  // one off in blue
    source.Set(3, 0, {254, 0, 128, 255});  // one off in red
    ASSERT_TRUE(Write(folder.Path() + "/shot.png", source));
    const WrittenPicture picture = ParsePngRgba(folder.Read("shot.png"));
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 3);
    // The top row is source row 2: red 10, green 22, blue 32.
    EXPECT_EQ(picture.At(0, 0), (Rgba{10, 22, 32, 255}));
    EXPECT_EQ(picture.At(0, 2), (Rgba{10, 20, 30, 255}));
    // Only an exact match with the key loses its alpha; pixels one off in blue or in red stay
    // opaque.
    EXPECT_EQ(picture.At(1, 2).a, 0);
    EXPECT_EQ(picture.At(2, 2), (Rgba{255, 0, 127, 255}));
    EXPECT_EQ(picture.At(3, 2), (Rgba{254, 0, 128, 255}));
}

TEST(ImageFileWriter, BmpWritesKeyPixelsInTheKeyColour) {
    ScopedTempFolder folder;
    Source source(2, 1, 2);
    source.Set(0, 0, {255, 0, 128, 255});
    source.Set(1, 0, {255, 1, 128, 255});
    // Another key makes the first pixel ordinary and the second the one rewritten.
    ASSERT_TRUE(WriteImageFile(folder.Path() + "/a.bmp", source.bytes.data(), 2, 1, 2, false, 0x8001FF));
    // BMP has no alpha, so the pixel matching the key passed is written as red 255, green 0, blue
    // 128, while the pixel that already had those values is left as it was.
    WrittenPicture picture = ParseBmp24(folder.Read("a.bmp"));
    ASSERT_EQ(picture.width, 2);
    EXPECT_EQ(picture.At(0, 0), (Rgba{255, 0, 128, 255}));
    EXPECT_EQ(picture.At(1, 0), (Rgba{255, 0, 128, 255}));

    source.Set(0, 0, {0, 0, 0, 255});
    source.Set(1, 0, {1, 0, 0, 255});
    ASSERT_TRUE(WriteImageFile(folder.Path() + "/a.bmp", source.bytes.data(), 2, 1, 2, false, 0));
    picture = ParseBmp24(folder.Read("a.bmp"));
    ASSERT_EQ(picture.width, 2);
    EXPECT_EQ(picture.At(0, 0), (Rgba{255, 0, 128, 255}));
    EXPECT_EQ(picture.At(1, 0), (Rgba{1, 0, 0, 255}));
}

TEST(ImageFileWriter, TheNameChoosesTheFormat) {
    ScopedTempFolder folder;
    const Source source = Gradient(2, 2, 2);
    const struct {
        const char* name;
        bool png;
    } cases[] = {{"a.png", true},        {"shot.PNG", true}, {"b.pNg", true},     {"c.bmp", false},
                 {"noextension", false}, {"dpng", false},    {"e.png.bmp", false}};
    // The ending is matched without regard to case and only at the very end of the name, so dpng
    // and e.png.bmp give BMP files.
    for (const auto& c : cases) {
        ASSERT_TRUE(Write(folder.Path() + "/" + c.name, source)) << c.name;
        const std::string bytes = folder.Read(c.name);
        // The PNG signature opens with byte 0x89 followed by the letters PNG.
        EXPECT_EQ(bytes.substr(0, 4) == "\x89PNG", c.png) << c.name;
        EXPECT_EQ(bytes.substr(0, 2) == "BM", !c.png) << c.name;
    }
    // The whole path must be longer than the ending.
    EXPECT_FALSE(IsPngPath(".png"));
    EXPECT_TRUE(IsPngPath("a.png"));
}

TEST(ImageFileWriter, RefusesBadSizesAndUnwritablePathsWithoutLeavingFiles) {
    ScopedTempFolder folder;
    const Source source = Gradient(2, 2, 2);
    const std::string good = folder.Path() + "/good.bmp";
    ASSERT_TRUE(Write(good, source));
    const std::string before = folder.Read("good.bmp");
    for (const std::string& path : {good, folder.Path() + "/good.png"}) {
        // Each bad argument is refused for both formats before any file is touched: good.bmp keeps
        // its bytes and good.png never appears.
        EXPECT_FALSE(WriteImageFile(path, source.bytes.data(), 0, 2, 2, false, kKey));
        EXPECT_FALSE(WriteImageFile(path, source.bytes.data(), 2, -1, 2, false, kKey));
        EXPECT_FALSE(WriteImageFile(path, source.bytes.data(), 3, 2, 2, false, kKey));  // stride below width
        EXPECT_FALSE(WriteImageFile(path, nullptr, 2, 2, 2, false, kKey));
    }
    EXPECT_EQ(folder.Read("good.bmp"), before);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/good.png"));
    // A path into a missing folder fails, and the folder is not created.
    for (const char* name : {"/missing/a.bmp", "/missing/a.png"}) {
        EXPECT_FALSE(Write(folder.Path() + name, source)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/missing"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
