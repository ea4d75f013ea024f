// Shared by the model drawing tests: the offscreen window with both renderers, its pixels, and models
// stored straight from the binary form.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "binary_model_writer.h"
#include "gfx2d/gl_test_support.h"
#include "gfx3d/binary_model_conversion.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/rodazoro3r.h"

// The window, with the 3D renderer on it as the global renderer3d.
inline RendererPtr OpenModelWindow(int width, int height) {
    RendererPtr renderer = MakeRenderer(width, height);
    renderer3d = new Rodazoro3R(renderer.get());
    return renderer;
}

// The 3D renderer's GL objects go while its context is still there, then the window.
inline void CloseModelWindow(RendererPtr& renderer) {
    renderer3d->ReleaseGlObjects(true);
    delete renderer3d;
    renderer3d = nullptr;
    renderer.reset();
}

// Every pixel of the back buffer, row by row from the top-left.
inline std::vector<Rgb> WindowPixels(const VavaDARazuruvo& renderer, int width, int height) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(ReadPixel(renderer, x, y));
    return pixels;
}

// The frames written in the binary form and read back into `slot`, as a loaded model file would be.
inline void StoreBinaryModel(int slot, const std::vector<WrittenFrame>& frames) {
    const std::vector<uint8_t> image = BinaryModelImage(frames);
    MeshObject mesh;
    ASSERT_EQ(ReadBinaryModel(mesh, image.data(), image.size(), true), ModelReadResult::Loaded);
    ASSERT_TRUE(StoreModel(slot, ModelFromMeshObject(mesh)));
}
