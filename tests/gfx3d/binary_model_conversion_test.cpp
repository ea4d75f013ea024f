#include <gtest/gtest.h>

#include "binary_model_writer.h"
#include "gfx3d/binary_model.h"
#include "gfx3d/binary_model_conversion.h"

namespace {

MeshObject Read(const std::vector<WrittenFrame>& frames, bool buildRenderData = true) {
    const std::vector<uint8_t> image = BinaryModelImage(frames);
    MeshObject mesh;
    EXPECT_EQ(ReadBinaryModel(mesh, image.data(), image.size(), buildRenderData), ModelReadResult::Loaded);
    return mesh;
}

// Seven vertices in frame 0, eight in frame 1: the model keeps seven and draws two triangles of them.
std::vector<WrittenFrame> SevenVertexFrames() {
    WrittenFrame first;
    for (int k = 0; k < 7; ++k) {
        WrittenVertex vertex{{static_cast<float>(k), 0, -1}};
        vertex.normal[0] = 1, vertex.normal[2] = 0;
        vertex.colour = k == 2 ? 0x00FF8000 : 0xFFFFFFFF;
        vertex.u = 0.25f * k;
        vertex.v = k == 1 ? 0.25f : -1.5f;
        first.push_back(vertex);
    }
    WrittenFrame second = first;
    second.push_back(second.back());
    for (WrittenVertex& vertex : second) vertex.position[1] = 3;
    return {first, second};
}

TEST(ModelFromMeshObject, TakesRenderVerticesThreeAtATimeOverTheSmallestFrame) {
    const MeshObject mesh = Read(SevenVertexFrames());
    const std::unique_ptr<Model> model = ModelFromMeshObject(mesh);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->vertexCount, 7u);
    ASSERT_EQ(model->frames.size(), 2u);
    EXPECT_EQ(model->frames[1].positions.size(), 21u);
    EXPECT_EQ(model->indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(model->parts.size(), 1u);
    EXPECT_EQ(model->parts[0].firstIndex, 0u);
    EXPECT_EQ(model->parts[0].indexCount, 6u);
    EXPECT_TRUE(model->parts[0].texture.Empty());

    EXPECT_NEAR(model->frames[0].positions[3 * 4], 4.0f, 1e-4);
    EXPECT_NEAR(model->frames[1].positions[3 * 4 + 1], 3.0f, 1e-4);
    EXPECT_FLOAT_EQ(model->frames[1].normals[3 * 4], 1.0f);
    // v from the top edge: 1 - the file's v.
    EXPECT_FLOAT_EQ(model->texCoords[2 * 1], 0.25f);
    EXPECT_FLOAT_EQ(model->texCoords[2 * 1 + 1], 0.75f);
    EXPECT_FLOAT_EQ(model->texCoords[2 * 3 + 1], 2.5f);
    // Red, green, blue of 0x00BBGGRR; no colour is white.
    EXPECT_FLOAT_EQ(model->colours[3 * 2], 0.0f);
    EXPECT_FLOAT_EQ(model->colours[3 * 2 + 1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(model->colours[3 * 2 + 2], 1.0f);
    EXPECT_FLOAT_EQ(model->colours[3 * 0 + 1], 1.0f);

    // The box spans both frames, over the vertices the model keeps.
    EXPECT_NEAR(model->boundsMin[0], 0.0f, 1e-4);
    EXPECT_NEAR(model->boundsMax[0], 6.0f, 1e-4);
    EXPECT_NEAR(model->boundsMin[1], 0.0f, 1e-4);
    EXPECT_NEAR(model->boundsMax[1], 3.0f, 1e-4);
    EXPECT_NEAR(model->boundsMin[2], -1.0f, 1e-4);
    EXPECT_NEAR(model->boundsMax[2], -1.0f, 1e-4);
}

TEST(ModelFromMeshObject, RefusesMeshesWithoutFramesOrRenderData) {
    EXPECT_EQ(ModelFromMeshObject(MeshObject{}), nullptr);
    EXPECT_EQ(ModelFromMeshObject(Read(SevenVertexFrames(), false)), nullptr);
    // Frames of no vertices convert to an empty model, not a failure.
    const std::unique_ptr<Model> empty = ModelFromMeshObject(Read({WrittenFrame{}}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->vertexCount, 0u);
    EXPECT_TRUE(empty->indices.empty());
}

}  // namespace
