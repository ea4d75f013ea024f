// CPU time of one pass of the game's frame loop against the frame budget at 60 frames per second: level 1
// with 85 bricks, the ball in play below them (both brick scans run), and the 50 sparks of a broken brick
// in flight. Measured on the calling thread (GL's rasterising threads not counted), the presentation and
// its swap included; the renderer paces at 1000 frames per second so that no frame waits for its time.
// The budget is printed as the baseline.
//
// Then the frame after the last level: the level load asks for a level file that exists neither on disk
// nor in the packed archive the game carries (a new level number every frame), finds it missing and starts
// again at level 1, whose bricks the frame then draws. Its baseline is the same field drawn again without
// any level load, the two measured in turn.
//   bench-game                  runs under SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise
//   KORVANE_BENCH_QUICK=1       a brief run for CI

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "files/media_archive_writer.h"
#include "files/media_lookup.h"
#include "game_main.h"
#include "gfx2d/sprite_store.h"
#include "particles.h"
#include "set_up.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kBricks = 85;

// Opaque, or a disc when `round`.
ImageBuffer Picture(int32_t width, int32_t height, bool round) {
    ImageBuffer image;
    PrepareImage(image, width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double dx = x - (width - 1) / 2.0, dy = y - (height - 1) / 2.0;
            uint8_t* pixel = image.Pixel(x, y);
            pixel[0] = pixel[1] = pixel[2] = 180;
            pixel[3] = !round || dx * dx + dy * dy <= width * width / 4.0 ? 255 : 0;
        }
    }
    return image;
}

bool PutGamePictures(VavaDARazuruvo& renderer) {
    bool ok = PutImageInSlot(renderer, 3, Picture(16, 16, true), false);
    for (int32_t slot : {0, 1, 2}) ok = ok && PutImageInSlot(renderer, slot, Picture(96, 16, false), false);
    for (int32_t slot = 101; slot <= 105; ++slot) {
        ok = ok && PutImageInSlot(renderer, slot, Picture(48, 16, false), false);
        ok = ok && PutImageInSlot(renderer, slot + 100, Picture(6, 6, true), false);
    }
    return ok;
}

// Twelve bricks a row, 48 pixels apart, colours in turn.
void WriteLevelOne() {
    std::ofstream level("level1", std::ios::binary);
    for (int i = 0; i < kBricks; ++i) {
        level << 16 + 48 * (i % 12) << "\n" << 16 + 16 * (i / 12) << "\n" << 1 + i % 5 << "\n";
    }
}

// The ball on its way up below the bricks, and a fresh burst at the first brick's cell.
void PrepareFrame(zephyrine::GameMainLocals& locals) {
    using namespace zephyrine;
    ball_x = 300;
    ball_y = 450;
    ball_delay = 0;
    EmptyArray(particles);
    x = 0;
    y = 0;
    ex_colour = 101;
    BurstBrick(locals, kHorizontalBurst);
}

// The game's own archive holds its pictures, font, sounds and ten levels; stand-ins of a few hundred bytes
// each, appended to a program-sized file as the packer appends them to the game.
bool WritePackedGame(const std::string& path) {
    std::vector<std::string> names = {"frame.png",       "bat1.png",     "bat2.png",        "bat3.png",
                                      "ball.png",        "blue48.png",   "green48.png",     "purple48.png",
                                      "red48.png",       "yellow48.png", "blue_part.png",   "green_part.png",
                                      "purple_part.png", "red_part.png", "yellow_part.png", "smalfont.bmp",
                                      "beep3.wav",       "beep4.wav",    "Hit bottle.wav"};
    for (int level = 1; level <= 10; ++level) names.push_back("level" + std::to_string(level));
    const std::string bytes(300, 'm');
    std::vector<MediaArchiveFile> files;
    for (const std::string& name : names) files.push_back({name, bytes});
    std::string archive, error;
    if (!BuildMediaArchive(files, ArchiveOffsets::FromEnd, archive, error)) {
        std::fprintf(stderr, "bench-game: %s\n", error.c_str());
        return false;
    }
    std::ofstream(path, std::ios::binary) << std::string(1 << 20, 'p') << archive;
    return true;
}

// The field as the last level leaves it: no bricks, no sparks, the ball resting on the bat.
void ClearField() {
    using namespace zephyrine;
    DimArray(bricks, 36, 20);
    EmptyArray(particles);
    brick_count = 0;
}

// The frame after the last level: `level` names a file that is nowhere, so the frame looks for it and
// starts again at level 1 (on disk here), from the cleared field.
void PrepareFrameAfterLastLevel(RtNumber missingLevel) {
    using namespace zephyrine;
    ClearField();
    level = missingLevel;
    load_level = 0;
    ball_delay = GetElapsedTime() + 3000;
}

// The same field drawn again, with nothing to load: what that frame costs beyond an ordinary one.
void PrepareSameFieldWithoutLoad() {
    using namespace zephyrine;
    load_level = 1;
    ball_delay = GetElapsedTime() + 3000;
}

double FrameMs(zephyrine::GameMainLocals& locals) {
    const double start = ThreadCpuMs();
    zephyrine::RunFramePass(locals);
    return ThreadCpuMs() - start;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool quick = Quick();
    const int frames = quick ? 20 : 600;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("korvane-bench-game-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    WriteLevelOne();

    // The scratch folder goes on every way out.
    struct FolderRemoval {
        std::filesystem::path folder;
        ~FolderRemoval() {
            std::error_code ignored;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
            std::filesystem::remove_all(folder, ignored);
        }
    } removal{folder};

    auto* renderer = new VavaDARazuruvo();
    if (!renderer->CreateRenderer(nullptr, 800, 600, 0, 1000, 0)) {
        std::fprintf(stderr, "bench-game: the renderer cannot be created\n");
        return 1;
    }
    renderer2d = renderer;
    zephyrine::GameMainLocals locals;
    zephyrine::SetUpGame(locals);
    // The set-up found no media here; the pictures go into its slots now.
    if (!PutGamePictures(*renderer)) {
        std::fprintf(stderr, "bench-game: the game's pictures cannot be uploaded\n");
        return 1;
    }

    // The first pass loads the level; it and a few more warm up, not counted.
    std::vector<double> frameMs;
    for (int frame = -5; frame < frames; ++frame) {
        PrepareFrame(locals);
        const double start = ThreadCpuMs();
        zephyrine::RunFramePass(locals);
        const double spent = ThreadCpuMs() - start;
        if (frame >= 0) frameMs.push_back(spent);
    }
    if (zephyrine::brick_count != kBricks || ArrayBounds(zephyrine::particles, 0) != 50) {
        std::fprintf(stderr, "bench-game: the frame did not run as set up (%g bricks, %g sparks)\n",
                     zephyrine::brick_count, ArrayBounds(zephyrine::particles, 0));
        return 1;
    }

    // Start-up makes the program file the archive; here a stand-in of it.
    MediaLookupContext lookup;
    if (!WritePackedGame("zephyrine") || !SetMediaArchive(&lookup, (folder / "zephyrine").string())) {
        std::fprintf(stderr, "bench-game: the packed game cannot be written\n");
        return 1;
    }
    mediaLookup = &lookup;
    ClearField();
    std::vector<double> afterLastMs, sameFieldMs;
    RtNumber missingLevel = 1000;
    bool startedAgain = true;
    for (int frame = -5; frame < frames; ++frame) {
        PrepareFrameAfterLastLevel(++missingLevel);
        const double afterLast = FrameMs(locals);
        startedAgain = startedAgain && zephyrine::level == 1 && zephyrine::brick_count == kBricks;
        PrepareSameFieldWithoutLoad();
        const double sameField = FrameMs(locals);
        if (frame >= 0) {
            afterLastMs.push_back(afterLast);
            sameFieldMs.push_back(sameField);
        }
    }
    const bool archiveStillOn = lookup.archiveEnabled != 0;
    mediaLookup = nullptr;
    SetMediaArchive(&lookup, "");
    if (!startedAgain || !archiveStillOn) {
        std::fprintf(stderr, "bench-game: the frame after the last level did not start again at level 1\n");
        return 1;
    }

    renderer2d = nullptr;
    delete renderer;
    PrintFigure("game_frame_cpu_ms", Median(frameMs), "ms", kFrameBudgetMs);
    PrintFigure("game_frame_after_last_level_ms", Median(afterLastMs), "ms", Median(sameFieldMs));
}
