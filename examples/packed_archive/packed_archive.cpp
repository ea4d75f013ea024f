// Example: shipping a game as one file. The picture it shows is packed into an archive appended to the
// program file itself, so the program needs nothing beside it. The build does the packing after the
// program is linked (see examples/CMakeLists.txt):
//     example-packed-archive --write-media DIR                  the program writes DIR/packed.bmp
//     korvane-pack append example-packed-archive DIR/packed.bmp  which goes into the archive
// Loading "packed.bmp" looks beside the program first, then in the archive at the program's end.
//     Escape  ends
#include <korvane/korvane.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// The picture: 32 × 32 pixels in squares of 8, orange and teal like a chess board.
constexpr int kSize = 32;
constexpr int kSquare = 8;
constexpr unsigned char kOrange[3] = {0x20, 0x80, 0xF0};  // blue, green, red, as a BMP stores them
constexpr unsigned char kTeal[3] = {0x80, 0x80, 0x20};

// A 24-bit BMP: two headers, then the rows from the bottom up (rows of 32 × 3 bytes need no padding).
bool WritePicture(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    const uint32_t pixelBytes = kSize * kSize * 3;
    out.write("BM", 2);
    put(54 + pixelBytes, 4);  // file size
    put(0, 4);                // reserved
    put(54, 4);               // where the pixels start
    put(40, 4);               // the second header's size
    put(kSize, 4);            // width
    put(kSize, 4);            // height, positive: the bottom row comes first
    put(1, 2);                // planes
    put(24, 2);               // bits per pixel
    put(0, 4);                // no compression
    put(pixelBytes, 4);
    put(2835, 4);  // pixels per metre (72 dpi) across
    put(2835, 4);  // and down
    put(0, 4);     // no palette
    put(0, 4);
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) {
            const unsigned char* colour = (x / kSquare + y / kSquare) % 2 == 0 ? kOrange : kTeal;
            out.write(reinterpret_cast<const char*>(colour), 3);
        }
    }
    out.close();
    return !out.fail();
}

constexpr int kPictureSlot = 1;

[[noreturn]] void GameMain() {
    // Found beside the program or, failing that, in the archive; 0 when neither has it, or when what was
    // found is no picture.
    const bool loaded = LoadSprite("packed.bmp", kPictureSlot) != 0;
    for (;;) {
        if (loaded) {
            DrawStretchedSprite(kPictureSlot, 192, 112, 256, 256);  // eight times its size
            PrintText("packed.bmp, from the program's own archive", 16, 440);
        } else {
            DrawRect(0, 0, 640, 480, 0x000080);  // dark red: 0x00BBGGRR
            PrintText("packed.bmp could not be loaded", 16, 440);
        }
        PresentFrame();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Run by the build to make the media: no window, no runtime.
    if (argc == 3 && std::string_view(argv[1]) == "--write-media") {
        return WritePicture(std::string(argv[2]) + "/packed.bmp") ? 0 : 1;
    }
    // Otherwise the entry starts the runtime with these settings and runs GameMain.
    ProjectSettings settings;  // the rest keep their defaults
    settings.screenWidth = 640;
    settings.screenHeight = 480;
    settings.hideMousePointer = 0;
    ProgramMain(argc, argv, settings, "Example: Packed archive", GameMain);
}
