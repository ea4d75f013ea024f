// zephyrine-media: paints and synthesises every picture and sound of the game into the folder named by
// its one argument. The output is the same, byte for byte, on every run.
#include <cstdio>
#include <filesystem>
#include <string>

#include "media_files.h"
#include "pictures.h"
#include "sounds.h"

namespace {

// Pairs a brick colour with the file names of its brick picture and its spark picture.
struct BrickFiles {
    BrickColour colour;
    const char* brick;
    const char* particle;
};

constexpr BrickFiles kBricks[] = {
    {BrickColour::kBlue, "blue48.png", "blue_part.png"},
    {BrickColour::kGreen, "green48.png", "green_part.png"},
    {BrickColour::kPurple, "purple48.png", "purple_part.png"},
    {BrickColour::kRed, "red48.png", "red_part.png"},
    {BrickColour::kYellow, "yellow48.png", "yellow_part.png"},
};

// Writes every picture and sound without stopping at a failure: each write comes before `&& ok`,
// so it still runs after an earlier failure, and the result is false if any write failed.
bool WriteAll(const std::string& folder) {
    const auto at = [&](const char* name) { return folder + "/" + name; };
    bool ok = WritePng(at("frame.png"), PaintFrame(), true);
    const char* bats[] = {"bat1.png", "bat2.png", "bat3.png"};
    for (int frame = 0; frame < 3; ++frame) ok = WritePng(at(bats[frame]), PaintBat(frame)) && ok;
    ok = WritePng(at("ball.png"), PaintBall()) && ok;
    for (const BrickFiles& files : kBricks) {
        ok = WritePng(at(files.brick), PaintBrick(files.colour)) && ok;
        ok = WritePng(at(files.particle), PaintParticle(files.colour)) && ok;
    }
    // The font is written as a 24-bit BMP rather than a PNG, and the sounds as 16-bit mono wave
    // files at kSoundRate.
    ok = WriteBmp24(at("smalfont.bmp"), PaintFont()) && ok;
    ok = WritePng(at("zephyrine.png"), PaintIcon()) && ok;
    ok = WriteWave16Mono(at("beep3.wav"), SynthesiseBatHit(), kSoundRate) && ok;
    ok = WriteWave16Mono(at("beep4.wav"), SynthesiseWallHit(), kSoundRate) && ok;
    ok = WriteWave16Mono(at("Hit bottle.wav"), SynthesiseBrickHit(), kSoundRate) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 means the folder could not be created or a file could not
    // be written, and 0 means success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zephyrine-media <output folder>\n");
        return 2;
    }
    std::error_code error;
    // Creates the folder and any missing parents; a folder that already exists is not an error.
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    return WriteAll(argv[1]) ? 0 : 1;
}
