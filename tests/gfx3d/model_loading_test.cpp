/*
 * Loads the test cube from model_files.h in each form and checks that every form yields the same
 * triangles, bounds, parts and texture as the binary form. Models are compared as sorted lists of
 * rounded triangles, so vertex order and triangle order may differ while each triangle's turn may
 * not. The fixture writes files into a temporary folder or a packed archive and points mediaLookup
 * at its own context, and the global error log and errorState are reset before each test. The
 * remaining tests cover key frames, glTF node transforms and animation, refused, damaged and
 * oversized files, missing textures and slot ranges, several of them watching the largest
 * allocation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "allocation_watch.h"
#include "base/error_log.h"
#include "base/error_state.h"
#include "files/media_archive_writer.h"
#include "files/media_lookup.h"
#include "gfx3d/model_commands.h"
#include "gfx3d/model_slots.h"
#include "model_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace model_files;

using Files = std::map<std::string, std::string>;

// One model form: its files, LoadModel given the first.
struct Form {
    // Used only in SCOPED_TRACE output and, in some tests, as the folder name the files are put
    // under.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // True when each loaded part should carry the 2 × 2 picture of TextureRgba; false for the
    // binary form, whose parts must come back with an empty texture.
    bool textured;

    std::string Main() const { return files.front().first; }
    // Keyed by file name, for Put and UseArchive, which take a map.
    Files FileMap() const { return Files(files.begin(), files.end()); }
};

// Obj forms come with their material list and picture at several relative places, to check that a
// material list's picture is looked up from the list's own folder, including through "../".
std::vector<Form> CubeForms() {
    return {
        {"binary", {{"cube.ddd", CubeBinary()}}, false},
        {"obj", {{"cube.obj", CubeObj()}, {"cube.mtl", CubeMtl()}, {"tex.bmp", TextureBmp()}}, true},
        // A material list names its pictures from its own folder.
        {"obj, its mtl in a folder",
         {{"cube.obj", CubeObj("skin/cube.mtl")},
          {"skin/cube.mtl", CubeMtl("skin.bmp")},
          {"skin/skin.bmp", TextureBmp()}},
         true},
        {"obj, its mtl beside its folder",
         {{"obj/cube.obj", CubeObj("../skin/cube.mtl")},
          {"skin/cube.mtl", CubeMtl("skin.bmp")},
          {"skin/skin.bmp", TextureBmp()}},
         true},
        {"gltf", {{"cube.gltf", CubeGltf()}}, true},
        {"glb", {{"cube.glb", CubeGlb()}}, true},
        {"x", {{"cube.x", CubeX()}, {"tex.bmp", TextureBmp()}}, true},
    };
}

// A corner as compared: position, normal, u, v and colour, rounded so readers' float text parsing agrees.
using Vertex = std::array<long, 11>;
using Triangle = std::array<Vertex, 3>;

// Builds an 11-entry key with positions at 0 to 2, normals at 3 to 5, u and v at 6 and 7 and
// colour at 8 to 10, each times 1000 and rounded, so 0.5 becomes 500 and 0.3333 becomes 333.
// Positions and normals come from the given frame; u, v and colour are shared by every frame.
Vertex VertexOf(const Model& model, size_t frame, uint32_t k) {
    Vertex v{};
    auto round = [](float value) { return std::lround(value * 1000.0f); };
    for (int axis = 0; axis < 3; ++axis) {
        v[axis] = round(model.frames[frame].positions[k * 3 + axis]);
        v[3 + axis] = round(model.frames[frame].normals[k * 3 + axis]);
        v[8 + axis] = round(model.colours[k * 3 + axis]);
    }
    v[6] = round(model.texCoords[k * 2]);
    v[7] = round(model.texCoords[k * 2 + 1]);
    return v;
}

// The model's triangles, each started at its smallest corner so the turn is kept, in sorted order.
std::vector<Triangle> Triangles(const Model& model, size_t frame = 0) {
    // Rotating a triangle to start at its smallest corner gives a rotation of a, b, c and of c, a,
    // b the same key while a, c, b stays different, so a flipped winding still fails the
    // comparison. Sorting afterwards makes the order of the triangles in the file irrelevant.
    std::vector<Triangle> triangles;
    // A trailing group of fewer than three indices is dropped rather than read past the end.
    for (size_t k = 0; k + 2 < model.indices.size(); k += 3) {
        Triangle t{VertexOf(model, frame, model.indices[k]), VertexOf(model, frame, model.indices[k + 1]),
                   VertexOf(model, frame, model.indices[k + 2])};
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triangles.push_back(t);
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

class ModelLoading : public ::testing::Test {
  protected:
    // Each test starts with no error log, error code 0 and lookups going through this fixture's
    // context, which UseArchive can give an archive.
    void SetUp() override {
        DeleteErrorLog();
        errorState.errorCode = 0;
        mediaLookup = &context;
    }
    void TearDown() override {
        FreeAllModels();
        mediaLookup = nullptr;
        // Turned off here too, so a test that stops between setting and clearing the flag leaves
        // no watch running into the next test.
        watchingAllocations = false;
    }

    // Names may hold subfolders, whose directories are made first. The returned folder ends in a
    // slash, so callers just append a file name.
    std::string Put(const Files& files, const std::string& folder = "disk") {
        for (const auto& [name, bytes] : files) {
            const fs::path path = fs::path(temp.Path()) / folder / name;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        return temp.Path() + "/" + folder + "/";
    }

    void UseArchive(const Files& files) {
        std::vector<MediaArchiveFile> entries;
        for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
        std::string archive, error;
        // BuildMediaArchive reports through `error`, which is printed when it fails. On failure
        // the ASSERT leaves only this helper.
        ASSERT_TRUE(BuildMediaArchive(entries, ArchiveOffsets::FromStart, archive, error)) << error;
        const std::string path = temp.Path() + "/media.pak";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << archive;
        ASSERT_TRUE(SetMediaArchive(&context, path));
    }

    // The log is read from the temporary folder; an empty string means nothing was logged.
    std::string Log() const { return temp.Read("ErrorLog.txt"); }

    ScopedTempFolder temp;
    MediaLookupContext context;
};

// The binary cube in slot 0 is the reference; each other form is loaded into slot 1 from disk and
// from the archive, and must match it triangle for triangle.
TEST_F(ModelLoading, EveryFormGivesTheBinaryCubeFromDiskAndFromThePackedArchive) {
    const std::string binaryFolder = Put({{"cube.ddd", CubeBinary()}}, "reference");
    ASSERT_EQ(LoadModel(0, (binaryFolder + "cube.ddd").c_str()), 1);
    const Model& reference = *ModelInSlot(0);
    ASSERT_EQ(reference.indices.size(), 36u);
    const std::vector<Triangle> expected = Triangles(reference);

    for (const Form& form : CubeForms()) {
        for (bool packed : {false, true}) {
            // The archive holds no folders.
            if (packed && std::any_of(form.files.begin(), form.files.end(), [](const auto& file) {
                    // Forms whose file names contain a slash are loaded from disk only.
                    return file.first.find('/') != std::string::npos;
                }))
                continue;
            SCOPED_TRACE(std::string(form.name) + (packed ? " from the archive" : " from disk"));
            // Each pass starts with slot 1 empty.
            FreeModel(1);
            std::string folder;
            if (packed) {
                UseArchive(form.FileMap());
                // This folder is never created, so the load can succeed only by finding the file
                // in the archive set just above.
                folder = temp.Path() + "/not-on-disk/";
            } else {
                folder = Put(form.FileMap(), form.name);
            }
            ASSERT_EQ(LoadModel(1, (folder + form.Main()).c_str()), 1) << Log();
            const Model& model = *ModelInSlot(1);
            EXPECT_EQ(Triangles(model), expected);
            EXPECT_EQ(GetModelFrameCount(1), 1);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(model.boundsMin[axis], -0.5f, 1e-5f);
                EXPECT_NEAR(model.boundsMax[axis], 0.5f, 1e-5f);
                EXPECT_NEAR(GetModelSize(1, axis), 1.0, 1e-5);
            }
            ASSERT_FALSE(model.parts.empty());
            // The parts must tile the index list in order with no gap or overlap: each part starts
            // where the last ended, and together they cover all 36 indices.
            uint32_t covered = 0;
            for (const ModelPart& part : model.parts) {
                EXPECT_EQ(part.firstIndex, covered);
                covered += part.indexCount;
                if (form.textured) {
                    EXPECT_EQ(part.texture.width, 2);
                    EXPECT_EQ(part.texture.height, 2);
                    EXPECT_EQ(part.texture.rgba, TextureRgba());
                } else {
                    EXPECT_TRUE(part.texture.Empty());
                }
            }
            EXPECT_EQ(covered, model.indices.size());
            EXPECT_EQ(Log(), "");
        }
    }
}

// The binary file's second frame has scale 2, and the glTF morph target's offsets equal the
// positions, so frame 1 is twice frame 0 in both.
TEST_F(ModelLoading, MorphTargetsAndBinaryFramesBecomeKeyFrames) {
    const Form forms[] = {
        {"binary", {{"grow.ddd", CubeBinary(2)}}, false},
        {"gltf morph", {{"grow.gltf", CubeGltf(GltfOptions().Morph())}}, true},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string folder = Put(form.FileMap(), form.name);
        ASSERT_EQ(LoadModel(2, (folder + form.Main()).c_str()), 1) << Log();
        const Model& model = *ModelInSlot(2);
        ASSERT_EQ(GetModelFrameCount(2), 2);
        // Frame 1 is the cube grown twice: every corner of frame 0 twice as far out.
        for (uint32_t k = 0; k < model.vertexCount; ++k) {
            // vertexCount is the loop bound, so both frames are assumed to hold that many
            // positions.
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(model.frames[1].positions[k * 3 + axis],
                            2 * model.frames[0].positions[k * 3 + axis], 1e-5f);
            }
        }
        // The bounds hold every frame.
        EXPECT_NEAR(GetModelSize(2, 0), 2.0, 1e-5);
    }
}

// Turns base64 text into bytes six bits at a time, giving a byte whenever eight bits are pending,
// and stops at the first character outside kBase64Digits, such as the '=' padding. For "QQ==": the
// first Q adds 16 with 6 bits pending, the second makes group 1040 with 12 bits, which gives byte
// 1040 >> 4 = 65 and leaves 4 bits; then '=' ends the loop.
std::string Base64Decoded(const std::string& text) {
    std::string bytes;
    uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        const size_t value = std::string_view(kBase64Digits).find(c);
        if (value == std::string_view::npos) break;
        group = group << 6 | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(group >> bits & 0xFF);
        }
    }
    return bytes;
}

// The reference cube with each position scaled and moved; normals and turns stay.
std::vector<Triangle> Moved(const Model& reference, float scale, const std::array<float, 3>& offset) {
    // A frame-0-only model built from the reference, so Triangles can key it the same way as a
    // loaded one.
    Model moved;
    moved.frames.resize(1);
    moved.frames[0] = reference.frames[0];
    // Positions are stored x, y, z in turn, so k % 3 picks the offset's axis: (0.5, 0.5, 0.5) with
    // scale 2 and offset (0, 0, -1) becomes (1, 1, 0).
    for (size_t k = 0; k < moved.frames[0].positions.size(); ++k)
        moved.frames[0].positions[k] = moved.frames[0].positions[k] * scale + offset[k % 3];
    moved.texCoords = reference.texCoords;
    moved.colours = reference.colours;
    moved.indices = reference.indices;
    return Triangles(moved);
}

// placed.gltf sets translation z 1 and scale 2; moving.gltf has scale 2 and animates the
// translation over key times 0 and 1, which become frames 0 and 1.
TEST_F(ModelLoading, NodeTransformsAreFlattenedAndNodeAnimationSampledAtItsKeyTimes) {
    const std::string folder =
        Put({{"cube.ddd", CubeBinary()},
             {"placed.gltf", CubeGltf(GltfOptions().Node("\"translation\":[0,0,1],\"scale\":[2,2,2]"))},
             {"moving.gltf", CubeGltf(GltfOptions().Moving().Node("\"scale\":[2,2,2]"))}});
    ASSERT_EQ(LoadModel(0, (folder + "cube.ddd").c_str()), 1);
    const Model& reference = *ModelInSlot(0);

    ASSERT_EQ(LoadModel(1, (folder + "placed.gltf").c_str()), 1) << Log();
    // Drawn left-handed, the file's z is turned round.
    EXPECT_EQ(Triangles(*ModelInSlot(1)), Moved(reference, 2, {0, 0, -1}));
    // The scaled z range -1 to 1, moved to 0 to 2 and then negated, gives -2 to 0, so the maximum
    // is 0 and the size stays 2.
    EXPECT_NEAR(ModelInSlot(1)->boundsMax[2], 0, 1e-5f);
    EXPECT_NEAR(GetModelSize(1, 2), 2, 1e-5);

    // The animation moves the node's translation; its scale stays.
    ASSERT_EQ(LoadModel(2, (folder + "moving.gltf").c_str()), 1) << Log();
    ASSERT_EQ(GetModelFrameCount(2), 2);
    EXPECT_EQ(Triangles(*ModelInSlot(2), 0), Moved(reference, 2, {0, 0, 0}));
    EXPECT_EQ(Triangles(*ModelInSlot(2), 1), Moved(reference, 2, {1, 0, 0}));
    // The x range is -1 to 1 in frame 0 and 0 to 2 in frame 1, so bounds over both frames run from
    // -1 to 2, a size of 3.
    EXPECT_NEAR(GetModelSize(2, 0), 3, 1e-5);
}

// Refusal goes by file ending: the .fbx file holds valid OBJ text and is still refused, logged one
// line ending in CRLF, with errorState untouched.
TEST_F(ModelLoading, RefusedFormsAreNamedInTheLog) {
    const std::string folder = Put({{"old.ddw", ";DDW and the rest of a model"}, {"cube.fbx", CubeObj()}});
    EXPECT_EQ(LoadModel(3, (folder + "old.ddw").c_str()), 0);
    EXPECT_EQ(ModelInSlot(3), nullptr);
    EXPECT_EQ(Log(), "Model format not supported: " + folder + "old.ddw\r\n");

    // Only the forms named are handed to the import library, whatever else it could read.
    DeleteErrorLog();
    EXPECT_EQ(LoadModel(3, (folder + "cube.fbx").c_str()), 0);
    EXPECT_EQ(Log(), "Model format not supported: " + folder + "cube.fbx\r\n");
    EXPECT_EQ(errorState.errorCode, 0);
}

// A missing file fails with nothing logged; every damaged or empty file fails with "# read error"
// and its path in the log, an empty slot, no output on stdout or stderr, and no allocation above
// 16 MiB.
TEST_F(ModelLoading, DamagedAndMissingFilesFailQuietlyOrWithTheReadError) {
    // A file of its ending's reader is read by that reader alone: the import library would try its other
    // readers on it, one of which reads past its buffer on the last file here.
    // A binary glTF file whose text chunk says it is nearly 4 GiB long.
    std::string hugeChunk = CubeGlb();
    // Bytes 12 to 15 of a .glb are the text chunk's length after the 12-byte header; written
    // little-endian, these bytes give 0xFE000000, that is 4261412864.
    hugeChunk.replace(12, 4, "\x00\x00\x00\xFE", 4);
    const std::string ogexBytes =
        Base64Decoded("YXtzZX5laWd2ZXJ0ZXhhcnJheSAoYXR0cmlicmlhbHMiOkVDNiK+////Yv88dWZmAAAAAAAAQQAAPXJWAA==");
    // A binary file without frames, or an OBJ file without faces, reads cleanly but holds nothing to draw.
    BinaryModelWriter noFrames;
    noFrames.Header(0, 0, 0);
    const std::string folder =
        Put({{"bad.obj", "f 1 2 3\n"},
             {"bad.gltf", "{\"asset\":"},
             {"x-inside.gltf", CubeX()},
             {"obj-inside.x", "xof 0302txt 0032\nv 0.0 0.0 0.0\nv 1.0 0.0 0.0\nv 0.0 1.0 0.0\nf 1 2 3\n"},
             {"other-reader.gltf", ogexBytes},
             {"noframes.ddd", noFrames.bytes},
             {"nofaces.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\n"},
             {"huge-chunk.glb", hugeChunk},
             // A face without corners, which the library's triangulation takes for a fault of its own.
             {"empty-face.x",
              "xof 0302txt 0032\nMesh m "
              "{\n3;\n0.0;0.0;0.0;,\n1.0;0.0;0.0;,\n0.0;1.0;0.0;;\n2;\n3;0,1,2;,\n0;;\n}\n"}});
    EXPECT_EQ(LoadModel(4, (folder + "missing.obj").c_str()), 0);
    EXPECT_EQ(Log(), "");
    // The import library says nothing on the program's output about the files it could not read.
    testing::internal::CaptureStdout();
    // Both streams are captured around the whole loop and checked once after it.
    testing::internal::CaptureStderr();
    for (const char* name : {"bad.obj", "bad.gltf", "x-inside.gltf", "obj-inside.x", "other-reader.gltf",
                             "noframes.ddd", "nofaces.obj", "huge-chunk.glb", "empty-face.x"}) {
        DeleteErrorLog();
        // Reset before each file, so the bound applies to that file's load alone.
        largestAllocation = 0;
        watchingAllocations = true;
        EXPECT_EQ(LoadModel(4, (folder + name).c_str()), 0) << name;
        watchingAllocations = false;
        // Nothing sized by what a damaged file claims; the OBJ reader's own read buffer is a fixed 16 MiB.
        EXPECT_LE(largestAllocation, size_t{1} << 24) << name;
        // The log is deleted before each file, so it must hold exactly this one entry.
        EXPECT_EQ(Log(), "# read error\r\n" + folder + name + "\r\n");
        EXPECT_EQ(ModelInSlot(4), nullptr) << name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(errorState.errorCode, 0);
}

// Each file claims counts past kMaxModelFrames or kMaxModelVertices, directly or through the
// import library's handling; each must fail with kErrorArgument, an empty slot, and no allocation
// of 1 MiB or more.
TEST_F(ModelLoading, CountsPastTheLimitsAreRefusedWithError7BeforeAnythingIsAllocated) {
    BinaryModelWriter tooManyFrames;
    tooManyFrames.Header(static_cast<int32_t>(kMaxModelFrames) + 1, 0, 0);
    BinaryModelWriter tooManyVertices;
    tooManyVertices.Header(1, 0, 0).Frame(static_cast<int32_t>(kMaxModelVertices) + 1, {0, 0, 0}, {1, 1, 1});
    const Files files = {
        {"frames.ddd", tooManyFrames.bytes},
        {"vertices.ddd", tooManyVertices.bytes},
        {"vertices.gltf", CubeGltf(GltfOptions().Count(kMaxModelVertices + 1))},
        // Each count within the limit; the library would copy the positions once for each morph target.
        {"targets.gltf", CubeGltf(GltfOptions().Count(kMaxModelVertices).Morph(4))},
        {"vertices.x", "xof 0302txt 0032\nMesh m {\n4000001;\n0.0;0.0;0.0;;\n0;;\n}\n"},
        // The library reads counts as unsigned: -1 is 4294967295 vertices to it.
        {"negative.x", "xof 0302txt 0032\nMesh m {\n-1;\n0.0;0.0;0.0;;\n0;;\n}\n"},
    };
    const std::string folder = Put(files);
    // A file past the size cap (sparse: it takes no room) is refused before it is read.
    const std::string large = folder + "large.obj";
    // Written as text, then grown to 256 MiB plus one byte.
    std::ofstream(large) << "v 0 0 0\n";
    fs::resize_file(large, (uint64_t{256} << 20) + 1);
    // large.obj is tried first, then the map's files in name order.
    std::vector<std::string> names{"large.obj"};
    for (const auto& entry : files) names.push_back(entry.first);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Reset each pass, so every file must set the error code itself.
        errorState.errorCode = 0;
        largestAllocation = 0;
        watchingAllocations = true;
        EXPECT_EQ(LoadModel(5, (folder + name).c_str()), 0);
        watchingAllocations = false;
        EXPECT_EQ(errorState.errorCode, kErrorArgument);
        EXPECT_LT(largestAllocation, size_t{1} << 20);
        EXPECT_EQ(ModelInSlot(5), nullptr);
    }
}

// Each form names a picture that is missing or not readable as a picture, and must still load all
// 36 indices with every part's texture empty.
TEST_F(ModelLoading, AMissingTextureLoadsTheModelWithoutAPicture) {
    const Form forms[] = {
        {"obj", {{"cube.obj", CubeObj()}, {"cube.mtl", CubeMtl("gone.bmp")}}, true},
        {"obj without its mtl", {{"cube.obj", CubeObj("gone.mtl")}}, true},
        {"x", {{"cube.x", CubeX("gone.bmp")}}, true},
        {"x with a damaged picture", {{"cube.x", CubeX("bad.bmp")}, {"bad.bmp", "BM not a picture"}}, true},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string folder = Put(form.FileMap(), form.name);
        ASSERT_EQ(LoadModel(6, (folder + form.Main()).c_str()), 1);
        for (const ModelPart& part : ModelInSlot(6)->parts) EXPECT_TRUE(part.texture.Empty());
        EXPECT_EQ(ModelInSlot(6)->indices.size(), 36u);
    }
    // A model without vertex colours takes its material's colour, and shows white when the file gives it
    // no material, as without its picture.
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 1 1 0\n";
    // Each entry is a case name, its files and the colour every vertex must get; one triangle
    // gives three vertices of three channels, hence 9 floats.
    const std::tuple<const char*, Files, std::array<float, 3>> plain[] = {
        {"no material", {{"plain.obj", triangle + "f 1 2 3\n"}}, {1, 1, 1}},
        {"a red material",
         {{"plain.obj", "mtllib red.mtl\n" + triangle + "usemtl skin\nf 1 2 3\n"},
          {"red.mtl", "newmtl skin\nKd 1 0 0\n"}},
         {1, 0, 0}},
    };
    // The channel is picked by k % 3 and compared exactly, as 1 and 0 are exact in float.
    for (const auto& [name, files, colour] : plain) {
        SCOPED_TRACE(name);
        ASSERT_EQ(LoadModel(6, (Put(files, name) + "plain.obj").c_str()), 1);
        const std::vector<float>& colours = ModelInSlot(6)->colours;
        ASSERT_EQ(colours.size(), 9u);
        for (size_t k = 0; k < colours.size(); ++k) EXPECT_EQ(colours[k], colour[k % 3]) << k;
    }
}

// 1023 is the highest slot that loads; -1, 1024 and 1e12 fail with no error code and nothing in
// the log, and queries on them return 0.
TEST_F(ModelLoading, SlotsOutOfRangeAreRefusedAndAReloadFreesTheOldModel) {
    const std::string folder = Put({{"cube.ddd", CubeBinary()}, {"grow.ddd", CubeBinary(2)}});
    const std::string cube = folder + "cube.ddd";
    // RtNumber slots let fractional and huge values reach the range check.
    for (RtNumber slot : {-1.0, 1024.0, 1e12}) {
        EXPECT_EQ(LoadModel(slot, cube.c_str()), 0) << slot;
        EXPECT_EQ(GetModelFrameCount(slot), 0);
        EXPECT_EQ(GetModelSize(slot, 0), 0);
    }
    EXPECT_EQ(errorState.errorCode, 0);
    EXPECT_EQ(Log(), "");

    ASSERT_EQ(LoadModel(1023, cube.c_str()), 1);
    // Axis numbers outside 0 to 2 also give size 0.
    for (RtNumber axis : {-1.0, 3.0}) EXPECT_EQ(GetModelSize(1023, axis), 0) << axis;
    ASSERT_EQ(LoadModel(1023, (folder + "grow.ddd").c_str()), 1);
    EXPECT_EQ(GetModelFrameCount(1023), 2);
    // A load that fails still empties the slot.
    EXPECT_EQ(LoadModel(1023, (folder + "missing.ddd").c_str()), 0);
    // The failed load left no model behind, although slot 1023 held the two-frame model before it.
    EXPECT_EQ(ModelInSlot(1023), nullptr);
    ASSERT_EQ(LoadModel(1023, cube.c_str()), 1);
    FreeModel(1023);
    EXPECT_EQ(GetModelFrameCount(1023), 0);
}

}  // namespace
