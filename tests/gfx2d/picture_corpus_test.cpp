// The decoders over two public suites of BMP and PNG test pictures: every file either loads with the
// right size or is refused, and nothing reads out of bounds (the sanitizers watch that).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gfx2d/bmp_image.h"
#include "gfx2d/png_image.h"
#include "picture_fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSpriteKey = 0x8000FF;

struct Size {
    int32_t width, height;
    bool operator==(const Size&) const = default;
};

// Relative paths of the suite's files under `folder`, sorted.
std::vector<std::string> SuiteFiles(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

fs::path SuiteFolder(const char* name) { return fs::path(KORVANE_CORPORA_DIR) / name; }

ImageBuffer Load(bool (*read)(ImageBuffer&, const char*, uint32_t), const fs::path& path) {
    ImageBuffer image;
    EXPECT_TRUE(read(image, path.c_str(), kNoColourKey)) << path;
    return image;
}

bool SamePixels(const ImageBuffer& a, const ImageBuffer& b) {
    return a.width == b.width && a.height == b.height &&
           std::equal(a.pixels.get(), a.pixels.get() + a.width * a.height * 4, b.pixels.get());
}

struct Probe {
    int32_t x, y;
    Rgba colour;
};

// Checks a few known pixels of `reference` and that each of `same` decodes to exactly its pixels.
void ExpectPicture(bool (*read)(ImageBuffer&, const char*, uint32_t), const fs::path& suite,
                   const char* reference, const std::vector<Probe>& probes,
                   const std::vector<const char*>& same) {
    const ImageBuffer picture = Load(read, suite / reference);
    for (const Probe& p : probes) {
        EXPECT_EQ(PixelAt(picture, p.x, p.y), p.colour) << reference << " at " << p.x << ", " << p.y;
    }
    for (const char* other : same) EXPECT_TRUE(SamePixels(Load(read, suite / other), picture)) << other;
}

TEST(PictureSuites, BmpFilesLoadOrAreRefused) {
    const fs::path suite = SuiteFolder("bmpsuite");
    if (!fs::is_directory(suite)) GTEST_SKIP() << "no BMP suite at " << suite;

    // Uncompressed 8, 24 and 32 bits with one of the readable headers; all else (1, 2, 4 and 16 bits,
    // run-length coding, other colour fields, older header layouts, embedded pictures) is refused.
    const std::map<std::string, Size> loadable = {
        {"g/pal8-0.bmp", {127, 64}},
        {"g/pal8.bmp", {127, 64}},
        {"g/pal8gs.bmp", {127, 64}},
        {"g/pal8nonsquare.bmp", {127, 32}},
        {"g/pal8topdown.bmp", {127, 64}},
        {"g/pal8v4.bmp", {127, 64}},
        {"g/pal8v5.bmp", {127, 64}},
        {"g/pal8w124.bmp", {124, 61}},
        {"g/pal8w125.bmp", {125, 62}},
        {"g/pal8w126.bmp", {126, 63}},
        {"g/rgb24.bmp", {127, 64}},
        {"g/rgb24pal.bmp", {127, 64}},
        {"g/rgb32.bmp", {127, 64}},
        {"g/rgb32bfdef.bmp", {127, 64}},
        {"q/pal8offs.bmp", {127, 64}},
        {"q/pal8os2v2-40sz.bmp", {127, 64}},
        {"q/pal8oversizepal.bmp", {127, 64}},
        {"q/rgb24largepal.bmp", {127, 64}},
        {"q/rgb24lprof.bmp", {127, 64}},
        {"q/rgb24prof.bmp", {127, 64}},
        {"q/rgb24prof2.bmp", {127, 64}},
        {"q/rgb32fakealpha.bmp", {127, 64}},
        {"q/rgba32-1.bmp", {127, 64}},
        // Its indices past the colour table read as black rather than refusing the picture.
        {"b/pal8badindex.bmp", {127, 64}},
    };
    const std::vector<std::string> files = SuiteFiles(suite, ".bmp");
    EXPECT_GE(files.size(), 90u);
    for (const std::string& name : files) {
        ImageBuffer image;
        const bool loaded = ReadBmpImage(image, (suite / name).c_str(), kNoColourKey);
        const auto expected = loadable.find(name);
        EXPECT_EQ(loaded, expected != loadable.end()) << name;
        if (loaded && expected != loadable.end()) {
            EXPECT_EQ((Size{image.width, image.height}), expected->second) << name;
        }
    }

    ExpectPicture(ReadBmpImage, suite, "g/rgb24.bmp",
                  {{0, 0, {255, 0, 0, 255}}, {126, 0, {159, 159, 189, 255}}, {126, 63, {96, 96, 126, 255}}},
                  // The same picture stored in other ways; a 32-bit file's fourth byte never becomes alpha.
                  {"g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bfdef.bmp", "q/rgb24largepal.bmp",
                   "q/rgb24lprof.bmp", "q/rgb32fakealpha.bmp"});
    ExpectPicture(ReadBmpImage, suite, "g/pal8.bmp",
                  {{0, 0, {255, 0, 0, 255}}, {126, 0, {153, 170, 204, 255}}, {126, 63, {102, 85, 102, 255}}},
                  {"g/pal8-0.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp", "q/pal8offs.bmp", "q/pal8os2v2-40sz.bmp",
                   "q/pal8oversizepal.bmp"});
    const ImageBuffer indexed = Load(ReadBmpImage, suite / "g/pal8.bmp");
    // Stored top-down, read as bottom-up: the same picture upside down.
    const ImageBuffer flipped = Load(ReadBmpImage, suite / "g/pal8topdown.bmp");
    EXPECT_EQ(PixelAt(flipped, 0, 63), PixelAt(indexed, 0, 0));
    EXPECT_EQ(PixelAt(flipped, 126, 0), PixelAt(indexed, 126, 63));

    const ImageBuffer badIndex = Load(ReadBmpImage, suite / "b/pal8badindex.bmp");
    EXPECT_EQ(PixelAt(badIndex, 126, 0), (Rgba{0, 0, 0, 255}));  // index 196 of a 101-colour table
}

// The size of a suite picture from its name: sNN pictures are NN × NN, most others 32 × 32.
Size PngSuiteSize(const std::string& name) {
    if (name[0] == 's') return {std::stoi(name.substr(1, 2)), std::stoi(name.substr(1, 2))};
    if (name.starts_with("cdf")) return {8, 32};
    if (name.starts_with("cdh")) return {32, 8};
    if (name.starts_with("cds")) return {8, 8};
    return {32, 32};
}

TEST(PictureSuites, PngFilesLoadOrAreRefused) {
    const fs::path suite = SuiteFolder("pngsuite");
    if (!fs::is_directory(suite)) GTEST_SKIP() << "no PNG suite at " << suite;

    const std::vector<std::string> files = SuiteFiles(suite, ".png");
    EXPECT_GE(files.size(), 170u);
    for (const std::string& name : files) {
        // x: corrupt files. Grey with alpha, given as such or as a transparent grey, is not taken.
        const bool refused =
            name[0] == 'x' || name.substr(4, 2) == "4a" || name == "tbbn0g04.png" || name == "tbwn0g16.png";
        ImageBuffer image;
        testing::internal::CaptureStdout();
        const bool loaded = ReadPngImage(image, (suite / name).c_str(), kSpriteKey);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
        EXPECT_EQ(loaded, !refused) << name;
        if (loaded) {
            EXPECT_EQ((Size{image.width, image.height}), PngSuiteSize(name)) << name;
        }
    }

    ExpectPicture(ReadPngImage, suite, "basn2c08.png",
                  {{0, 0, {255, 255, 255, 255}},
                   {31, 0, {255, 255, 224, 255}},
                   {16, 8, {255, 239, 255, 255}},
                   {0, 31, {31, 31, 31, 255}}},
                  {});
    ExpectPicture(ReadPngImage, suite, "basn0g08.png",
                  {{5, 3, {101, 101, 101, 255}}, {31, 31, {3, 3, 3, 255}}}, {});
    ExpectPicture(ReadPngImage, suite, "basn3p08.png", {{10, 20, {255, 255, 68, 255}}}, {});
    ExpectPicture(ReadPngImage, suite, "basn6a08.png", {{0, 0, {255, 0, 8, 0}}, {20, 10, {192, 255, 6, 164}}},
                  {});
    // Compression levels do not change pixels.
    ExpectPicture(ReadPngImage, suite, "z00n2c08.png", {}, {"z03n2c08.png", "z06n2c08.png", "z09n2c08.png"});

    // Interlaced pictures match their plain twins.
    for (const std::string& name : files) {
        if (name.size() < 4 || name[3] != 'i' || name[0] == 'x' || name.substr(4, 2) == "4a") continue;
        std::string twin = name;
        twin[3] = 'n';
        EXPECT_TRUE(SamePixels(Load(ReadPngImage, suite / name), Load(ReadPngImage, suite / twin))) << name;
    }
}

}  // namespace
