#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx2d/bitmap_font.h"

namespace {

// One 8 × 8 cell of the built-in font: '#' glyph (white), 'o' outline (8, 8, 8), '.' transparent black.
std::vector<std::string> CellArt(const ImageBuffer& image, int code) {
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = image.Pixel(8 * (code % 16) + x, 8 * (code / 16) + y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255) {
                row += '#';
            } else if (p[0] == 8 && p[1] == 8 && p[2] == 8 && p[3] == 255) {
                row += 'o';
            } else if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0) {
                row += '.';
            } else {
                row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(BuiltInFont, GlyphsAreWhiteWithAnOutlineOnFourSides) {
    const ImageBuffer image = BuiltInFontImage();
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 64);
    struct Case {
        int code;
        std::vector<std::string> art;
    };
    const Case cases[] = {
        {'!',
         {"........", "...o....", "..o#o...", "..o#o...", "..o#o...", "...o....", "..o#o...", "...o...."}},
        // A box touching every edge of the glyph grid: outline reaches cell columns 0 and 6, rows 0 and 7,
        // never diagonally, and fills the one-pixel gaps inside.
        {127,
         {".ooooo..", "o#####o.", "o#ooo#o.", "o#o.o#o.", "o#o.o#o.", "o#ooo#o.", "o#####o.", ".ooooo.."}},
        {'A',
         {"..ooo...", ".o###o..", ".o#o#o..", ".o###o..", ".o#o#o..", ".o#o#o..", "..o.o...", "........"}},
        {' ',
         {"........", "........", "........", "........", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CellArt(image, c.code), c.art) << "code " << c.code;
}

TEST(BuiltInFont, ControlCodesAndEveryCellsLastColumnStayTransparent) {
    const ImageBuffer image = BuiltInFontImage();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            const bool control = y < 16;  // codes 0..31 fill the first two cell rows
            if (!control && x % 8 != 7) continue;
            EXPECT_EQ(image.Pixel(x, y)[3], 0) << x << "," << y;
        }
    }
}

}  // namespace
