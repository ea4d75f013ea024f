// The typing commands on a real renderer, with the keys scripted on the fake input host. Each frame of the
// editor reads the keyboard twice (the frame's own read, then the typed-character scan), so a key pressed
// at one frame's first read and let go at the next frame's is one quick tap.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text_entry.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/image_buffer.h"
#include "gfx2d/sprite_store.h"
#include "input/input_fixture.h"
#include "input/key_codes.h"

namespace {

constexpr Rgb kScreen{0, 0, 255};
constexpr int kCell = 8;

// The key that types `c` (unshifted) on the fake host's layout.
int KeyFor(char c) {
    for (int code = 0; code < 255; ++code) {
        if (platform::UsLayoutCharacter(code) == static_cast<unsigned char>(c)) return code;
    }
    ADD_FAILURE() << "no key types " << c;
    return 0;
}

// Font 0 with 8 × 8 cells, each filled with a colour that names its code.
Rgb GlyphColour(int code) { return {code % 16 * 16 + 8, code / 16 * 16 + 8, 200}; }

void LoadCodeColourFont(VavaDARazuruvo& renderer) {
    ImageBuffer image;
    ASSERT_TRUE(PrepareImage(image, 16 * kCell, 8 * kCell));
    for (int y = 0; y < 8 * kCell; ++y) {
        for (int x = 0; x < 16 * kCell; ++x) {
            const Rgb c = GlyphColour(y / kCell * 16 + x / kCell);
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g),
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = 255;
        }
    }
    ASSERT_TRUE(PutImageInSlot(renderer, kFirstFontSlot, image, false));
}

class TextEntryTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        Start(false);
        renderer = MakeRenderer(64, 48, 120);
        LoadCodeColourFont(*renderer);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        host.onKeyboardRead = nullptr;
        renderer.reset();
        InputTest::TearDown();
    }

    // Taps `keys` one every other frame from the second frame on; the first is idle, as a game's frame
    // before the editing would be, so the typed-character scan has forgotten the Enter of the case before.
    // `onFrame`, if given, sees each frame's drawing (frame n's, at frame n + 1's first read).
    void Script(const std::vector<int>& keys, std::function<void(int frame)> onFrame = nullptr) {
        host.onKeyboardRead = [this, keys, onFrame](int read) {
            if (read % 2 == 0) return;
            const int frame = (read + 1) / 2;  // about to be presented
            host.SetKeys({});
            const int tap = (frame - 2) / 2;
            if (frame >= 2 && frame % 2 == 0 && tap < static_cast<int>(keys.size())) host.Press(keys[tap]);
            if (onFrame && frame > 1) onFrame(frame - 1);
        };
    }

    static std::vector<int> Keys(const std::string& typed) {
        std::vector<int> keys;
        for (char c : typed) {
            keys.push_back(c == '\b' ? kKeyBackspace : c == '\n' ? kKeyEnter : KeyFor(c));
        }
        return keys;
    }

    RendererPtr renderer;
};

TEST_F(TextEntryTest, TypedCharactersAreAppendedBackspaceDropsOneAndEnterEnds) {
    const struct {
        const char* start;
        const char* typed;
        const char* result;
    } cases[] = {
        {"ab", "c\n", "abc"},
        {"ab", "\b\b\bxy\n", "xy"},  // one backspace more than the text holds
        {"", "\n", ""},
        {"go", "\b\n", "g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + std::string(" + ") + c.typed);
        host.keyboardReads = 0;
        Script(Keys(c.typed));
        RtString text(c.start);
        InputText(text, 0, 0);
        EXPECT_STREQ(text.CStr(), c.result);
    }

    // Without input nothing can be typed: the text stays and nothing waits.
    input = nullptr;
    RtString text("kept");
    InputText(text, 0, 0);
    EXPECT_STREQ(text.CStr(), "kept");
    RtNumber number = 7;
    InputNumber(number, 0, 0);
    EXPECT_EQ(number, 0);
}

TEST_F(TextEntryTest, TheTextIsDrawnOverTheScreenItStartedOnWithACursorBlinkingEvery21IdleFrames) {
    constexpr int kX = 10, kY = 20;  // given as 10.7 and 20.2: drawn at whole pixels
    std::vector<int> cursorFrames;
    bool textAlwaysThere = true, screenAlwaysThere = true;
    const Rgb a = GlyphColour('a'), cursor = GlyphColour('_');
    Script(Keys("a"), [&](int frame) {
        if (frame == 46) host.Press(kKeyEnter);  // read by frame 47
        if (frame >= 2 && ReadPixel(*renderer, kX + 4, kY + 4) != a) textAlwaysThere = false;
        if (ReadPixel(*renderer, 50, 40) != kScreen || ReadPixel(*renderer, kX + 4, kY - 2) != kScreen)
            screenAlwaysThere = false;
        const Rgb next = ReadPixel(*renderer, kX + kCell + 4, kY + 4);
        if (next == cursor) {
            cursorFrames.push_back(frame);
        } else if (next != kScreen) {
            ADD_FAILURE() << "frame " << frame << ": after the text " << next.r << "," << next.g << ","
                          << next.b;
        }
    });
    RtString text;
    InputText(text, kX + 0.7, kY + 0.2);
    EXPECT_STREQ(text.CStr(), "a");
    EXPECT_TRUE(textAlwaysThere);
    EXPECT_TRUE(screenAlwaysThere);
    // Typing leaves the idle count alone: frame 1 and frames 3..22 are idle, frame 2 types "a", so the
    // cursor shows from frame 22 to frame 42.
    std::vector<int> expected;
    for (int frame = 22; frame <= 42; ++frame) expected.push_back(frame);
    EXPECT_EQ(cursorFrames, expected);
    // The set that held the screen is given up.
    EXPECT_EQ(renderer->backgroundSets[3].tilesAcross, 0);
}

TEST_F(TextEntryTest, InputNumberReadsTheTypedTextAsTheLanguageReadsNumbers) {
    const struct {
        const char* typed;
        RtNumber number;
    } cases[] = {
        {"42.7\b5\n", 42.5}, {"-3e2\n", -300}, {".5\n", 0.5}, {"12abc\n", 12}, {"x1\n", 0}, {"\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        host.keyboardReads = 0;
        Script(Keys(c.typed));
        RtNumber number = -1;
        InputNumber(number, 0, 0);
        EXPECT_EQ(number, c.number);
    }
}

}  // namespace
