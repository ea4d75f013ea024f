/*
 * Tests the font commands against a real GL renderer. Each test builds its own renderer with
 * MakeRenderer, which makes it the global renderer2d that the commands draw through. The test
 * fonts are CellColour pictures, so a pixel read back with ReadPixel names the exact font cell it
 * came from, and black means nothing was drawn. The last test relies on every earlier renderer
 * having cleared renderer2d when it was destroyed.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx2d/bitmap_font.h"
#include "gfx2d/font_commands.h"
#include "gfx2d/image_file_writer.h"
#include "gfx2d/sprite_store.h"
#include "gl_test_support.h"
#include "support/temp_folder.h"

namespace {

// The cleared background. CellColour never yields black, so reading black means no glyph covered
// that pixel.
constexpr Rgb kBlack{0, 0, 0};

// The colour the test fonts give the cell in `column` and `row`; never black, so every cell is opaque.
Rgb CellColour(int column, int row) { return {column * 16 + 8, row * 16 + 8, 200}; }

// A w × h font picture whose cells are filled with CellColour, put into font n's slot.
void LoadCellColourFont(VavaDARazuruvo& renderer, int font, int w, int h) {
    // A picture taller than wide holds 16 rows of 16 cells (256 codes), otherwise 8 rows (128
    // codes). For example, 128 × 256 gives cells 8 wide and 16 tall.
    const int rows = w < h ? 16 : 8;
    ImageBuffer image;
    ASSERT_TRUE(PrepareImage(image, w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The cell index is the pixel position divided by the cell size. For 160 × 96 the
            // cells are 10 × 12, so pixel (25, 50) falls in column 2, row 4 and gets colour (40,
            // 72, 200).
            const Rgb c = CellColour(x / (w / 16), y / (h / rows));
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g),
            p[2] = static_cast<uint8_t>(c.b);
            // Full alpha everywhere, so no part of these fonts is transparent.
            p[3] = 255;
        }
    }
    // A fatal assertion in a void helper returns only from the helper, so the calling test carries
    // on with whatever the slot already held.
    ASSERT_TRUE(PutImageInSlot(renderer, kFirstFontSlot + font, image, false));
}

// A text of raw bytes, any byte value included.
RtString Bytes(std::initializer_list<int> codes) {
    std::string text;
    // Codes above 127, such as 193, are stored as that byte value through the char cast.
    for (int code : codes) text += static_cast<char>(code);
    return RtString(text.c_str());
}

// 40 clamps to 31, −3 clamps to 0, and 5.9 truncates to 5. A missing file still loads the built-in
// 128 × 64 picture, whose cells are 128 / 16 = 8 wide and 64 / 8 = 8 tall.
TEST(Fonts, LoadFontClampsItsNumberAndFallsBackToTheBuiltInFont) {
    RendererPtr renderer = MakeRenderer(64, 48);
    const struct {
        double n;
        int font;
    } cases[] = {{40, 31}, {-3, 0}, {5.9, 5}};
    for (const auto& c : cases) {
        LoadFont("no-such-font.bmp", c.n);
        EXPECT_EQ(currentFont, c.font) << c.n;
        const SpriteRecord& sprite = renderer->sprites[kFirstFontSlot + c.font];
        EXPECT_NE(sprite.texture, 0u);
        EXPECT_EQ(sprite.width, 128);
        EXPECT_EQ(sprite.height, 64);
        EXPECT_EQ(sprite.textureWidth, 128);
        EXPECT_EQ(sprite.textureHeight, 64);
        RtNumber w = 0, h = 0;
        GetFontSize(w, h);
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 8);
    }
    // SetFont clamps the same way as LoadFont, without loading anything.
    SetFont(40);
    EXPECT_EQ(currentFont, 31);
    SetFont(-1);
    EXPECT_EQ(currentFont, 0);
}

TEST(Fonts, BuiltInGlyphsDrawWhiteWithADarkOutlineOverWhatIsThere) {
    RendererPtr renderer = MakeRenderer(64, 48);
    LoadFont("", 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The cell starts at (10, 20). The stem at cell column 3, row 2 lands on (13, 22). Column 2
    // and row 5 hold outline pixels. Column 1 and row 0 are transparent, so the blue clear shows
    // there.
    PrintText("!", 10, 20);
    // The glyph's stem is at cell column 3, rows 2..4 and 6; the outline beside it.
    EXPECT_EQ(ReadPixel(*renderer, 13, 22), (Rgb{255, 255, 255}));
    EXPECT_EQ(ReadPixel(*renderer, 12, 22), (Rgb{8, 8, 8}));
    EXPECT_EQ(ReadPixel(*renderer, 13, 25), (Rgb{8, 8, 8}));
    EXPECT_EQ(ReadPixel(*renderer, 11, 22), (Rgb{0, 0, 255}));
    EXPECT_EQ(ReadPixel(*renderer, 13, 20), (Rgb{0, 0, 255}));
}

TEST(Fonts, LayoutFollowsThePictureShape) {
    RendererPtr renderer = MakeRenderer(128, 64);
    const struct {
        int w, h;
        int cellW, cellH;
        int wrappedRow;  // the row code 193 comes from
    } cases[] = {
        {256, 128, 16, 16, 4},  // 128 codes: 193 wraps onto 65
        {128, 256, 8, 16, 12},  // 256 codes
        {160, 96, 10, 12, 4},   // a picture smaller than its texture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // Every case reloads slot 2, replacing the previous case's picture.
        LoadCellColourFont(*renderer, 2, c.w, c.h);
        SetFont(2);
        RtNumber w = 0, h = 0;
        GetFontSize(w, h);
        EXPECT_EQ(w, c.cellW);
        EXPECT_EQ(h, c.cellH);

        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        PrintText(Bytes({'A', 193, '0'}), 0, 0);
        for (int i = 0; i < 3; ++i) {
            const int column[] = {1, 1, 0}, row[] = {4, c.wrappedRow, 3};
            // Corners and middle of each glyph come from the one cell.
            for (int dx : {0, c.cellW / 2, c.cellW - 1}) {
                for (int dy : {0, c.cellH / 2, c.cellH - 1}) {
                    EXPECT_EQ(ReadPixel(*renderer, i * c.cellW + dx, dy), CellColour(column[i], row[i]))
                        << "glyph " << i << " at " << dx << "," << dy;
                }
            }
        }
        // The pixel just right of the third glyph and the one just below the first stay black, so
        // each glyph covers exactly one cell.
        EXPECT_EQ(ReadPixel(*renderer, 3 * c.cellW, 0), kBlack);
        EXPECT_EQ(ReadPixel(*renderer, 0, c.cellH), kBlack);
    }
}

TEST(Fonts, PrintingStaysOnOneLineFromTheRoundedUpPosition) {
    RendererPtr renderer = MakeRenderer(64, 48);
    LoadCellColourFont(*renderer, 0, 128, 64);  // 8 × 8 cells
    SetFont(0);
    glClear(GL_COLOR_BUFFER_BIT);
    PrintText("", 0, 0);
    for (int x : {0, 8, 30}) EXPECT_EQ(ReadPixel(*renderer, x, 0), kBlack);

    // A line feed is glyph 10 beside the others, not a new line.
    PrintText(Bytes({'A', '\n', 'B'}), 3.5, 2.25);
    EXPECT_EQ(ReadPixel(*renderer, 3, 3), kBlack);
    EXPECT_EQ(ReadPixel(*renderer, 4, 2), kBlack);
    EXPECT_EQ(ReadPixel(*renderer, 4, 3), CellColour(1, 4));
    EXPECT_EQ(ReadPixel(*renderer, 12, 3), CellColour(10, 0));
    EXPECT_EQ(ReadPixel(*renderer, 20, 10), CellColour(2, 4));
    EXPECT_EQ(ReadPixel(*renderer, 27, 10), CellColour(2, 4));
    EXPECT_EQ(ReadPixel(*renderer, 28, 3), kBlack);
    EXPECT_EQ(ReadPixel(*renderer, 4, 11), kBlack);

    // Numbers print as their text.
    PrintNumber(-2.5, 0, 20);
    const int codes[] = {'-', '2', '.', '5'};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ReadPixel(*renderer, i * 8 + 4, 24), CellColour(codes[i] % 16, codes[i] / 16)) << i;
    }
    EXPECT_EQ(ReadPixel(*renderer, 36, 24), kBlack);
}

TEST(Fonts, BlackInABmpFontIsTransparentUnderTheDefaultKey) {
    ScopedTempFolder folder;
    RendererPtr renderer = MakeRenderer(64, 48);
    // 128 × 64, bottom row first as a BMP stores it: the left half of every cell black, the right half grey.
    std::vector<uint8_t> bgr(128 * 64 * 3, 0);
    // Width 128 is a multiple of 8, so i % 8 equals x % 8. Cell columns 4..7 become grey and
    // columns 0..3 stay black on every row, so the bottom-up row order does not matter.
    for (int i = 0; i < 128 * 64; ++i) {
        if (i % 8 >= 4) bgr[i * 3] = bgr[i * 3 + 1] = bgr[i * 3 + 2] = 100;
    }
    const std::string path = folder.Path() + "/font.bmp";
    ASSERT_TRUE(WriteImageFile(path, bgr.data(), 128, 64, 128, false, kNoColourKey));
    LoadFont(path.c_str(), 3);
    EXPECT_EQ(currentFont, 3);
    EXPECT_EQ(renderer->sprites[kFirstFontSlot + 3].width, 128);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    PrintText("AB", 0, 0);
    // x 0 and 3 lie in the black half of 'A', and x 8 and 11 in the black half of 'B'. There the
    // blue clear shows through, while the grey halves draw.
    for (int x : {0, 3, 8, 11}) EXPECT_EQ(ReadPixel(*renderer, x, 2), (Rgb{0, 0, 255})) << x;
    for (int x : {4, 7, 12, 15}) EXPECT_EQ(ReadPixel(*renderer, x, 2), (Rgb{100, 100, 100})) << x;
}

// Each test's renderer starts with empty slots, so font 7 has no picture. It reports a 0 × 0 size
// and draws nothing.
TEST(Fonts, AFontNeverLoadedPrintsNothing) {
    RendererPtr renderer = MakeRenderer(64, 48);
    SetFont(7);
    glClear(GL_COLOR_BUFFER_BIT);
    PrintText("ABC", 0, 0);
    RtNumber w = -1, h = -1;
    GetFontSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    for (int x : {0, 4, 10}) EXPECT_EQ(ReadPixel(*renderer, x, 3), kBlack);
}

TEST(Fonts, TheTextArrayOnlyGrowsAndStaysBoundedForHugeTexts) {
    RendererPtr renderer = MakeRenderer(64, 48);
    LoadCellColourFont(*renderer, 0, 128, 64);
    SetFont(0);
    PrintText("0123456789", 0, 0);
    // Each glyph uses four vertices, so ten characters make 40. The capacity later rises to 896
    // for 800 vertices and stays there when the count drops back to 8.
    EXPECT_EQ(renderer->textVertexCapacity, 512);
    EXPECT_EQ(renderer->textVertexCount, 40);
    PrintText(RtString(std::string(200, 'x').c_str()), 0, 0);  // 800 vertices
    EXPECT_EQ(renderer->textVertexCapacity, 896);
    PrintText("ab", 0, 0);
    EXPECT_EQ(renderer->textVertexCapacity, 896);
    EXPECT_EQ(renderer->textVertexCount, 8);

    // 100 MB of text: drawn without overflowing any count, the start on screen as with a short text.
    RtString huge;
    // 100 << 20 is 104,857,600 characters, which at four vertices each would exceed 400 million.
    // The capacity must stay at or below 1 << 17 = 131072.
    const uint32_t length = 100u << 20;
    char* chars = huge.ReserveForWrite(length);
    std::memset(chars, 'A', length);
    chars[length] = '\0';
    huge.RecountLength();
    ASSERT_EQ(huge.Length(), length);
    glClear(GL_COLOR_BUFFER_BIT);
    PrintText(huge, 0, 0);
    EXPECT_LE(renderer->textVertexCapacity, 1 << 17);
    // Across the 64-pixel width, every sampled pixel shows cell (1, 4), the 'A' glyph, starting
    // from the first one.
    for (int x : {0, 20, 63}) EXPECT_EQ(ReadPixel(*renderer, x, 4), CellColour(1, 4)) << x;
}

TEST(Fonts, CommandsWithoutARendererDoNothing) {
    // This holds only if every earlier RendererPtr cleared renderer2d when destroyed.
    ASSERT_EQ(renderer2d, nullptr);
    // Set beforehand, so the test can show that LoadFont and SetFont leave it untouched without a
    // renderer.
    currentFont = 3;
    LoadFont("", 9);
    SetFont(12);
    PrintText("A", 0, 0);
    PrintNumber(1, 0, 0);
    EXPECT_EQ(currentFont, 3);
    RtNumber w = -1, h = -1;
    GetFontSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

}  // namespace
