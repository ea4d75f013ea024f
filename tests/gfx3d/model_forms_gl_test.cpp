// The test cube written in every model form, drawn: each form shows the same picture as the binary form.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/media_lookup.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/image_buffer.h"
#include "gfx2d/sprite_store.h"
#include "gfx3d/draw_commands.h"
#include "gfx3d/model_commands.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/rodazoro3r.h"
#include "model_files.h"
#include "model_window.h"
#include "support/temp_folder.h"

namespace {

using namespace model_files;

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr int kTextureSprite = 5;

struct Form {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
};

class ModelForms : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = OpenModelWindow(kWidth, kHeight);
        mediaLookup = &context;
    }
    void TearDown() override {
        FreeAllModels();
        mediaLookup = nullptr;
        CloseModelWindow(renderer);
    }

    // The picture of the model in slot 0, turned so that three faces show, lit from the side.
    std::vector<Rgb> Picture() {
        renderer->SetupProjection(0, 0, 0, 0);
        renderer->ResetFrameState();
        renderer3d->ResetFrameState();
        glClear(GL_COLOR_BUFFER_BIT);
        SetCamera(0, 0, -2, 0, 0, 0);
        SetAmbientLight(0x404040);
        SetLight(1, -0.5, 0.7, 0xC0C0C0);
        DrawModel(0, 0, 0, 0, 0, 30, 40, 0, 1);
        return WindowPixels(*renderer, kWidth, kHeight);
    }

    std::string Put(const std::string& folder, const Form& form) {
        const std::filesystem::path path = std::filesystem::path(temp.Path()) / folder;
        std::filesystem::create_directories(path);
        for (const auto& [name, bytes] : form.files)
            std::ofstream(path / name, std::ios::binary | std::ios::trunc) << bytes;
        return (path / form.files.front().first).string();
    }

    RendererPtr renderer;
    ScopedTempFolder temp;
    MediaLookupContext context;
};

TEST_F(ModelForms, EveryFormDrawsTheBinaryCubesPicture) {
    // The binary form names no texture: it is given the picture the other forms name, as a sprite.
    const std::vector<uint8_t> rgba = TextureRgba();
    ImageBuffer texture;
    ASSERT_TRUE(PrepareImage(texture, 2, 2));
    std::copy(rgba.begin(), rgba.end(), texture.pixels.get());
    ASSERT_TRUE(PutImageInSlot(*renderer, kTextureSprite, texture, false));

    ASSERT_EQ(LoadModel(0, Put("binary", {"binary", {{"cube.ddd", CubeBinary()}}}).c_str()), 1);
    SetModelTexture(0, kTextureSprite);
    const std::vector<Rgb> expected = Picture();
    int covered = 0;
    for (const Rgb& pixel : expected) covered += pixel != Rgb{0, 0, 0};
    ASSERT_GT(covered, kWidth * kHeight / 8) << "the cube should fill a good part of the window";

    const std::vector<Form> forms = {
        {"obj", {{"cube.obj", CubeObj()}, {"cube.mtl", CubeMtl()}, {"tex.bmp", TextureBmp()}}},
        {"gltf", {{"cube.gltf", CubeGltf()}}},
        {"glb", {{"cube.glb", CubeGlb()}}},
        {"x", {{"cube.x", CubeX()}, {"tex.bmp", TextureBmp()}}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ASSERT_EQ(LoadModel(0, Put(form.name, form).c_str()), 1);
        const std::vector<Rgb> picture = Picture();
        int differing = 0;
        for (size_t k = 0; k < picture.size(); ++k) {
            const Rgb a = picture[k], b = expected[k];
            differing += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
        }
        // Float text and the binary form's quantised normals may move a pixel on an edge, no more.
        EXPECT_LE(differing, 4) << differing << " pixels differ";
    }
}

}  // namespace
