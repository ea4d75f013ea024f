/*
 * Checks the binary model reader against images built byte by byte. Render vertices must combine
 * scaled positions, table normals, colours and texture pairs. Damaged or oversized files must
 * return the right result without large allocations and leave the model reset, and loading from
 * disk must log the cause. The normal table must match its source file, and the limit check judges
 * frame counts alone. allocation_watch.h replaces the global allocation functions for this whole
 * test program, but it only counts while watchingAllocations is set, which the damaged-file test
 * does just around the read under test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "allocation_watch.h"
#include "gfx3d/binary_model.h"
#include "gfx3d/model_normals.h"
#include "model_files.h"
#include "support/temp_folder.h"

namespace {

using ModelImage = model_files::BinaryModelWriter;

// Two colours, one texture pair, two frames: the second vertex of frame 0 has no texture pair of its own.
ModelImage SampleModel() {
    ModelImage image;
    // Two frames, two colours and one texture pair; then the colours as 0x00BBGGRR words, and the
    // pair's u and v.
    image.Header(2, 2, 1).U32(0x000080FF).U32(0xFFFFFFFF).F32(0.25f).F32(0.75f);
    // The expected positions fit (byte − first vector) × second vector per axis: (255 − 127.5) ×
    // 0.1 = 12.75 and (0 − 127.5) × 0.1 = −12.75. The last two vertex values are the normal index
    // and the colour index.
    image.Frame(2, {127.5f, 0, 0}, {0.1f, 1, 1}).Vertex(255, 0, 0, 0, 0).Vertex(0, 10, 20, 161, 1);
    // Normal index 200 and colour index 9 lie past the normal table and past the two-colour list.
    image.Frame(1, {0, 0, 0}, {1, 1, 1}).Vertex(0, 0, 0, 200, 9);
    return image;
}

// Bytes are reinterpreted as uint8_t for the reader; with buildRenderData false, only the raw
// vertices are kept.
ModelReadResult Read(MeshObject& model, const ModelImage& image, bool buildRenderData = true) {
    return ReadBinaryModel(model, reinterpret_cast<const uint8_t*>(image.bytes.data()), image.bytes.size(),
                           buildRenderData);
}

void ExpectVector(const float (&actual)[3], const float (&expected)[3]) {
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(actual[axis], expected[axis]) << "axis " << axis;
}

TEST(BinaryModel, BuildsRenderVerticesFromPositionsNormalsColoursAndTexturePairs) {
    MeshObject model;
    ASSERT_EQ(Read(model, SampleModel()), ModelReadResult::Loaded);
    EXPECT_EQ(model.loaded, 1);
    EXPECT_EQ(model.colours, (std::vector<uint32_t>{0x000080FF, 0xFFFFFFFF}));
    EXPECT_EQ(model.textureU, std::vector<float>{0.25f});
    EXPECT_EQ(model.textureV, std::vector<float>{0.75f});
    ASSERT_EQ(model.frames.size(), 2u);
    ASSERT_EQ(model.frames[0].vertices.size(), 2u);
    ASSERT_EQ(model.frames[0].renderVertices.size(), 2u);
    EXPECT_EQ(model.frames[0].vertices[1].normalIndex, 161);

    const RenderVertex& first = model.frames[0].renderVertices[0];
    ExpectVector(first.position, {12.75f, 0, 0});
    ExpectVector(first.normal, {-0.525731f, 0, 0.850651f});
    EXPECT_FLOAT_EQ(first.u, 0.25f);
    // The file's v is negated: 0.75 reads as −0.75.
    EXPECT_FLOAT_EQ(first.v, -0.75f);
    ExpectVector(first.reserved, {0, 0, 0});
    ExpectVector(first.tangent, modelNormals[0]);
    ExpectVector(first.binormal, modelNormals[0]);
    EXPECT_EQ(first.colour, 0x000080FFu);
    EXPECT_EQ(first.colourIndex, 0u);
    EXPECT_FLOAT_EQ(first.red, 1.0f);
    // 128 / 255, from the 0x80 green byte.
    EXPECT_FLOAT_EQ(first.green, 0.5019608f);
    EXPECT_FLOAT_EQ(first.blue, 0.0f);

    // No texture pair of its own reads as (0, 0); no colour is white.
    const RenderVertex& second = model.frames[0].renderVertices[1];
    ExpectVector(second.position, {-12.75f, 10, 20});
    ExpectVector(second.normal, modelNormals[161]);
    EXPECT_EQ(second.u, 0.0f);
    EXPECT_EQ(second.v, 0.0f);
    EXPECT_EQ(second.colour, 0xFFFFFFFFu);
    ExpectVector({second.red, second.green, second.blue}, {1, 1, 1});

    // Indices past the normal table and the colour list: table entry 0 and white, not memory beyond them.
    const RenderVertex& third = model.frames[1].renderVertices[0];
    ExpectVector(third.position, {0, 0, 0});
    ExpectVector(third.normal, modelNormals[0]);
    EXPECT_EQ(third.colourIndex, 9u);
    ExpectVector({third.red, third.green, third.blue}, {1, 1, 1});

    MeshObject plain;
    ASSERT_EQ(Read(plain, SampleModel(), false), ModelReadResult::Loaded);
    EXPECT_EQ(plain.frames[0].vertices.size(), 2u);
    EXPECT_TRUE(plain.frames[0].renderVertices.empty());
}

TEST(BinaryModel, DamagedFilesFailWithoutLargeAllocationsAndLeaveTheModelReset) {
    const ModelImage sample = SampleModel();
    struct Case {
        const char* what;
        ModelImage image;
        ModelReadResult result;
    } cases[] = {
        {"no magic", ModelImage{}.U32(0x57444400).F64(1.02), ModelReadResult::OtherFormat},
        {"shorter than a magic", sample.Cut(3), ModelReadResult::OtherFormat},
        {"header cut short", sample.Cut(20), ModelReadResult::ReadError},
        {"version just off", ModelImage{}.Header(0, 0, 0, 1.020000001), ModelReadResult::WrongVersion},
        {"last vertex record cut short", sample.Cut(sample.bytes.size() - 1), ModelReadResult::ReadError},
        {"frame header cut short", sample.Cut(sample.bytes.size() - 20), ModelReadResult::ReadError},
        {"colours cut short", sample.Cut(30), ModelReadResult::ReadError},
        {"texture pairs cut short", sample.Cut(36), ModelReadResult::ReadError},
        {"huge colour count", ModelImage{}.Header(0, 0x7FFFFFFF, 0), ModelReadResult::ReadError},
        {"huge pair count", ModelImage{}.Header(0, 0, 0x7FFFFFFF), ModelReadResult::ReadError},
        {"huge frame count", ModelImage{}.Header(0x7FFFFFFF, 0, 0), ModelReadResult::ReadError},
        {"huge vertex count",
         ModelImage{}.Header(1, 0, 0).Frame(0x7FFFFFFF, {0, 0, 0}, {1, 1, 1}).Vertex(1, 2, 3, 4, 5),
         ModelReadResult::ReadError},
        {"negative colour count", ModelImage{}.Header(0, -1, 0), ModelReadResult::ReadError},
        {"negative vertex count", ModelImage{}.Header(1, 0, 0).Frame(-5, {0, 0, 0}, {1, 1, 1}),
         ModelReadResult::ReadError},
    };
    // Each case first loads the good sample, so the reset checks prove that a failed read clears
    // earlier contents rather than just never filling them.
    for (const Case& c : cases) {
        MeshObject model;
        ASSERT_EQ(Read(model, SampleModel()), ModelReadResult::Loaded);
        largestAllocation = 0;
        watchingAllocations = true;
        const ModelReadResult result = Read(model, c.image);
        watchingAllocations = false;
        EXPECT_EQ(result, c.result) << c.what;
        // Stays below 4096 bytes even for counts of 0x7FFFFFFF: the reader must not reserve what a
        // count claims before the data bears it out.
        EXPECT_LT(largestAllocation, 4096u) << c.what;
        EXPECT_EQ(model.loaded, 0) << c.what;
        EXPECT_TRUE(model.frames.empty() && model.colours.empty() && model.textureU.empty()) << c.what;
    }
}

TEST(BinaryModel, LoadingAFileLogsWhyItFailed) {
    ScopedTempFolder temp;
    auto write = [&](const std::string& name, const ModelImage& image) {
        const std::string path = temp.Path() + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.bytes.data()),
                   static_cast<std::streamsize>(image.bytes.size()));
        return path;
    };
    const ModelImage sample = SampleModel();
    struct Case {
        std::string file;
        bool loads;
        std::string log;  // before the file name
    } cases[] = {
        {write("good.ddd", sample), true, ""},
        {write("version.ddd", ModelImage{}.Header(0, 0, 0, 1.020000001)), false,
         "Wrong .ddd version.\r\n# read error\r\n"},
        {write("short.ddd", sample.Cut(sample.bytes.size() - 3)), false, "# read error\r\n"},
        {write("counts.ddd", ModelImage{}.Header(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF)), false,
         "# read error\r\n"},
        {write("other.ddd", ModelImage{}.U32(0x57444400)), false, ""},  // another reader's: nothing logged
        {temp.Path() + "/missing.ddd", false, ""},
    };
    for (const Case& c : cases) {
        // Removed before each case so that only this load's lines are compared.
        std::remove((temp.Path() + "/ErrorLog.txt").c_str());
        MeshObject model;
        EXPECT_EQ(LoadBinaryModel(model, c.file.c_str(), true), c.loads) << c.file;
        EXPECT_EQ(model.loaded, c.loads ? 1 : 0) << c.file;
        EXPECT_EQ(model.frames.size(), c.loads ? 2u : 0u) << c.file;
        // A logged failure ends with the file's path and CRLF. A wrong version adds its own line
        // before the read error line, while a file of another format or a missing file logs
        // nothing.
        EXPECT_EQ(temp.Read("ErrorLog.txt"), c.log.empty() ? "" : c.log + c.file + "\r\n") << c.file;
    }
}

TEST(ModelNormals, TheTableHoldsTheFiguresOfItsFileInOrder) {
    std::ifstream in(MODEL_NORMALS_FILE);
    ASSERT_TRUE(in.is_open());
    int entry = 0;
    std::string x, y, z;
    // Entries are read three figures at a time. ASSERT_LT stops before indexing past the table if
    // the file holds more entries, and the count check after the loop catches fewer.
    while (in >> x >> y >> z) {
        ASSERT_LT(entry, kModelNormalCount);
        ExpectVector(modelNormals[entry], {std::stof(x), std::stof(y), std::stof(z)});
        ++entry;
    }
    EXPECT_EQ(entry, kModelNormalCount);
}

}  // namespace

namespace {

TEST(BinaryModel, LimitsAreFoundFromTheFrameHeadersAlone) {
    // Going by the cases, the limits are at most three frames, four vertices in one frame and six
    // in all: {4, 2} meets the last two exactly, and {3, 3, 1} exceeds the total by one.
    constexpr BinaryModelLimits kLimits{3, 4, 6};
    // Frames of `counts` vertices, every record there.
    auto image = [](std::initializer_list<int32_t> counts) {
        ModelImage out;
        // One colour and one pair, then each frame's header and every vertex record it declares.
        out.Header(static_cast<int32_t>(counts.size()), 1, 1).U32(0).Pair(0, 0);
        for (int32_t count : counts) {
            out.Frame(count, {0, 0, 0}, {1, 1, 1});
            for (int32_t k = 0; k < count; ++k) out.Vertex(0, 0, 0, 0, 0);
        }
        return out;
    };
    const struct {
        const char* what;
        ModelImage image;
        bool within;
    } cases[] = {
        {"at every limit", image({4, 2}), true},
        {"too many frames", image({1, 1, 1, 1}), false},
        {"a frame too large", image({5}), false},
        {"frames too large together", image({3, 3, 1}), false},
        // Only the counts matter, not whether the file holds them: the reader refuses those.
        {"a large count the file does not hold",
         ModelImage{}.Header(1, 0, 0).Frame(100, {0, 0, 0}, {1, 1, 1}), false},
        {"a negative count", ModelImage{}.Header(1, 0, 0).Frame(-1, {0, 0, 0}, {1, 1, 1}), true},
        {"a second frame past the end of the file", image({4, 4}).Cut(36 + 28 + 20), true},
    };
    // A negative count and a frame header the data never reaches are both within limits. The
    // 100-vertex frame the file does not hold is not, since the limits judge the count rather than
    // the file's length.
    for (const auto& c : cases) {
        const auto* data = reinterpret_cast<const uint8_t*>(c.image.bytes.data());
        EXPECT_EQ(BinaryModelWithinLimits(data, c.image.bytes.size(), kLimits), c.within) << c.what;
    }
}

}  // namespace
