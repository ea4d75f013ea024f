// Model drawing, against a plain GL loop that draws the same vertex buffers with the same shader in the same
// run, in alternating rounds so both sides see the same machine load:
//   model_triangles_per_frame   triangles of an animated 5,000-triangle model (four key frames, drawn at a
//                               fractional frame so two are blended) that fit a 16.7 ms frame at 640 × 480,
//                               swap included: frame time is taken at two draw counts and the line through
//                               them solved for 16.7 ms, so the clear and swap count once; each frame ends
//                               with a one-pixel read, so the time covers the drawing and not only its
//                               queueing
//   draw_model_cpu_us           CPU time of the drawing thread per DrawModel of a 12-triangle cube, the 2D
//                               state put back at the frame's end included; baseline: the plain loop's
//                               per-draw work (placement matrix, uniforms, attribute pointers, one draw
//                               call) with the GL state set once per frame
//   bench-gfx3d                 runs under SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise
//   KORVANE_BENCH_QUICK=1       a brief run for CI
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/renderer.h"
#include "gfx3d/draw_commands.h"
#include "gfx3d/model_buffers.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/rodazoro3r.h"
#include "platform/clock.h"
#include "platform/gl_context.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kGridSide = 50;  // 50 × 50 squares, two triangles each
constexpr int kTriangles = 2 * kGridSide * kGridSide;
constexpr int kKeyFrames = 4;
constexpr int kFewDraws = 2;
constexpr int kManyDraws = 12;
constexpr int kWavySlot = 1;
constexpr int kCubeSlot = 2;

// A square sheet of side 2 facing the camera, rippling from key frame to key frame.
std::unique_ptr<Model> WavySheet() {
    auto model = std::make_unique<Model>();
    const int side = kGridSide + 1;
    model->vertexCount = side * side;
    for (int f = 0; f < kKeyFrames; ++f) {
        ModelKeyFrame frame;
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                const float x = -1 + 2.0f * i / kGridSide, y = -1 + 2.0f * j / kGridSide;
                const float phase = static_cast<float>(f) * 1.5708f;
                frame.positions.insert(frame.positions.end(), {x, y, 0.1f * std::sin(4 * x + phase)});
                frame.normals.insert(frame.normals.end(), {-0.4f * std::cos(4 * x + phase), 0, -1});
            }
        }
        model->frames.push_back(std::move(frame));
    }
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            model->texCoords.insert(model->texCoords.end(), {static_cast<float>(i) / kGridSide,
                                                             1 - static_cast<float>(j) / kGridSide});
            model->colours.insert(model->colours.end(), {0.9f, 0.6f, 0.3f});
        }
    }
    for (int j = 0; j < kGridSide; ++j) {
        for (int i = 0; i < kGridSide; ++i) {
            const uint32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
            model->indices.insert(model->indices.end(), {a, b, d, a, d, c});
        }
    }
    ModelPart part;
    part.indexCount = static_cast<uint32_t>(model->indices.size());
    model->parts.push_back(part);
    return model;
}

// A cube of side 1, two triangles a face, counter-clockwise from outside.
std::unique_ptr<Model> Cube() {
    auto model = std::make_unique<Model>();
    ModelKeyFrame frame;
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2, a = (axis + 1) % 3, b = (axis + 2) % 3;
        const float sign = face % 2 ? 0.5f : -0.5f;
        const float steps[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        const uint32_t first = model->vertexCount;
        for (const auto& step : steps) {
            float p[3], n[3] = {0, 0, 0};
            p[axis] = sign, p[a] = step[0], p[b] = step[1];
            n[axis] = sign * 2;
            frame.positions.insert(frame.positions.end(), p, p + 3);
            frame.normals.insert(frame.normals.end(), n, n + 3);
            model->texCoords.insert(model->texCoords.end(), {step[0] + 0.5f, step[1] + 0.5f});
            model->colours.insert(model->colours.end(), {0.3f, 0.7f, 0.9f});
            ++model->vertexCount;
        }
        // Which way round is counter-clockwise depends on the face; the figure only needs the work done.
        model->indices.insert(model->indices.end(),
                              {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    model->frames.push_back(std::move(frame));
    ModelPart part;
    part.indexCount = static_cast<uint32_t>(model->indices.size());
    model->parts.push_back(part);
    return model;
}

// Where draw `i` of a frame goes: spread over the view, turning.
ModelPlacementArguments PlacementOf(int i, int frame) {
    ModelPlacementArguments p;
    p.frame = frame * 0.37 + i * 0.5;
    p.position = {static_cast<float>(i % 5) * 2.4f - 4.8f, static_cast<float>(i / 5 % 3) * 2.4f - 2.4f,
                  static_cast<float>(i % 3)};
    p.turns = {10.0f * i, static_cast<float>(frame % 360), 0};
    p.scale = 1;
    return p;
}

// The draws of the plain loop: the state set once, then per model the matrices, the blend, the key frames'
// attribute pointers and one draw call on the runtime's own buffers and program.
class PlainLoop {
  public:
    explicit PlainLoop(const ModelShader& shader) : shader_(shader) {}

    void Begin(const Model& model) {
        const GlEntryPoints& gl = glEntryPoints;
        gl.glUseProgramObjectARB(shader_.program);
        gl.glUniform3fARB(shader_.towardsLight, -0.33f, 0.67f, -0.67f);
        gl.glUniform3fARB(shader_.lightColour, 1, 1, 1);
        gl.glUniform3fARB(shader_.ambient, 0.25f, 0.25f, 0.25f);
        gl.glUniform1iARB(shader_.picture, 0);
        glBindTexture(GL_TEXTURE_2D, model.buffers->partTextures.at(0));
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        for (uint32_t a = 0; a < kModelAttributeCount; ++a) gl.glEnableVertexAttribArrayARB(a);
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, model.buffers->attributeBuffer);
        gl.glVertexAttribPointerARB(kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl.glVertexAttribPointerARB(kAttributeColour, 3, GL_FLOAT, GL_FALSE, 0,
                                    reinterpret_cast<const void*>(ColoursOffset(model)));
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, model.buffers->frameBuffer);
        gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, model.buffers->indexBuffer);
    }
    void Draw(const Model& model, const ModelPlacementArguments& p) {
        const GlEntryPoints& gl = glEntryPoints;
        const Matrix4 place = ModelPlacement(p.position, p.turns, p.scale);
        float turn[9];
        NormalTurn(place, p.scale, turn);
        const Matrix4 transform = renderer3d->ClipFromModel(place);
        const size_t count = model.frames.size();
        const double whole = std::floor(p.frame);
        const size_t first = static_cast<size_t>(whole) % count, second = (first + 1) % count;
        gl.glUniformMatrix4fvARB(shader_.transform, 1, GL_FALSE, transform.m);
        gl.glUniformMatrix3fvARB(shader_.normalTurn, 1, GL_FALSE, turn);
        gl.glUniform1fARB(shader_.blend, static_cast<float>(p.frame - whole));
        auto pointer = [&](ModelAttribute a, size_t offset) {
            gl.glVertexAttribPointerARB(a, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
        };
        pointer(kAttributePosition0, FramePositionsOffset(model, first));
        pointer(kAttributeNormal0, FrameNormalsOffset(model, first));
        pointer(kAttributePosition1, FramePositionsOffset(model, second));
        pointer(kAttributeNormal1, FrameNormalsOffset(model, second));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(model.indices.size()), GL_UNSIGNED_INT, nullptr);
    }
    void End() {
        const GlEntryPoints& gl = glEntryPoints;
        for (uint32_t a = 0; a < kModelAttributeCount; ++a) gl.glDisableVertexAttribArrayARB(a);
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        gl.glUseProgramObjectARB(0);
        glDisable(GL_DEPTH_TEST);
    }

  private:
    const ModelShader& shader_;
};

struct Bench {
    VavaDARazuruvo* renderer = nullptr;
    int frame = 0;

    void StartFrame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer->ResetFrameState();
        renderer3d->ResetFrameState();
    }
    double EndFrame(double start) {
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        platform::SwapWindowBuffers(renderer->Window());
        ++frame;
        return platform::NowMs() - start;
    }

    double RuntimeFrame(int draws) {
        const double start = platform::NowMs();
        StartFrame();
        for (int i = 0; i < draws; ++i) {
            const ModelPlacementArguments p = PlacementOf(i, frame);
            DrawModel(kWavySlot, p.frame, p.position.x, p.position.y, p.position.z, p.turns.x, p.turns.y,
                      p.turns.z, p.scale);
        }
        renderer3d->FinishFrame();
        return EndFrame(start);
    }
    double PlainFrame(int draws) {
        const double start = platform::NowMs();
        StartFrame();
        PlainLoop plain(renderer3d->Shader());
        const Model& model = *ModelInSlot(kWavySlot);
        plain.Begin(model);
        for (int i = 0; i < draws; ++i) plain.Draw(model, PlacementOf(i, frame));
        plain.End();
        return EndFrame(start);
    }

    // CPU per draw of the cube, `draws` draws in one frame.
    double RuntimeCubeUs(int draws) {
        StartFrame();
        const double start = ThreadCpuMs();
        for (int i = 0; i < draws; ++i) {
            const ModelPlacementArguments p = PlacementOf(i, frame);
            DrawModel(kCubeSlot, p.frame, p.position.x, p.position.y, p.position.z, p.turns.x, p.turns.y,
                      p.turns.z, 0.5);
        }
        renderer3d->FinishFrame();
        const double spent = ThreadCpuMs() - start;
        EndFrame(0);
        return spent * 1000 / draws;
    }
    double PlainCubeUs(int draws) {
        StartFrame();
        const Model& model = *ModelInSlot(kCubeSlot);
        const double start = ThreadCpuMs();
        PlainLoop plain(renderer3d->Shader());
        plain.Begin(model);
        for (int i = 0; i < draws; ++i) {
            ModelPlacementArguments p = PlacementOf(i, frame);
            p.scale = 0.5;
            plain.Draw(model, p);
        }
        plain.End();
        const double spent = ThreadCpuMs() - start;
        EndFrame(0);
        return spent * 1000 / draws;
    }
};

double TrianglesPerFrame(const std::vector<double>& few, const std::vector<double>& many) {
    const double a = Median(few), b = Median(many);
    const double perDraw = (b - a) / (kManyDraws - kFewDraws);
    if (!(perDraw > 0)) return 0;
    return (kFewDraws + (kFrameMs - a) / perDraw) * kTriangles;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool quick = Quick();
    const int rounds = quick ? 2 : 10;
    const int framesPerRound = quick ? 2 : 10;

    auto* renderer = new VavaDARazuruvo();
    if (!renderer->CreateRenderer(nullptr, kScreenWidth, kScreenHeight, 0, 60, 0)) {
        std::fprintf(stderr, "bench-gfx3d: the renderer cannot be created\n");
        return 1;
    }
    renderer2d = renderer;
    renderer3d = new Rodazoro3R(renderer);
    renderer->SetupProjection(0, 0, 0, 0);
    StoreModel(kWavySlot, WavySheet());
    StoreModel(kCubeSlot, Cube());
    if (!renderer3d->Shader().program) {
        std::fprintf(stderr, "bench-gfx3d: the context has no shaders to compare against\n");
        return 1;
    }

    Bench bench{renderer};
    // Warm-up, not counted: the first draws upload the models.
    bench.RuntimeFrame(kFewDraws);
    bench.RuntimeCubeUs(10);
    bench.PlainFrame(kFewDraws);
    std::vector<double> few, many, plainFew, plainMany, cubeUs, plainCubeUs;
    const int cubeDraws = quick ? 50 : 400;
    for (int round = 0; round < rounds; ++round) {
        // Frame by frame in turn, each side first every other time: whichever side ran a block of frames
        // first was measured slower, as the software rasteriser's threads settle after the CPU measurement
        // below.
        for (int i = 0; i < framesPerRound; ++i) {
            for (int side = 0; side < 2; ++side) {
                if ((side + i) % 2 == 0) {
                    few.push_back(bench.RuntimeFrame(kFewDraws));
                    many.push_back(bench.RuntimeFrame(kManyDraws));
                } else {
                    plainFew.push_back(bench.PlainFrame(kFewDraws));
                    plainMany.push_back(bench.PlainFrame(kManyDraws));
                }
            }
        }
        for (int i = 0; i < framesPerRound; ++i) {
            cubeUs.push_back(bench.RuntimeCubeUs(cubeDraws));
            plainCubeUs.push_back(bench.PlainCubeUs(cubeDraws));
        }
    }
    std::printf("frame ms at %d / %d draws of %d triangles: runtime %.3f / %.3f, plain GL %.3f / %.3f\n",
                kFewDraws, kManyDraws, kTriangles, Median(few), Median(many), Median(plainFew),
                Median(plainMany));
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "bench-gfx3d: GL error 0x%x\n", error);
        return 1;
    }

    PrintFigure("model_triangles_per_frame", TrianglesPerFrame(few, many), "triangles",
                TrianglesPerFrame(plainFew, plainMany), 0);
    PrintFigure("draw_model_cpu_us", Median(cubeUs), "us", Median(plainCubeUs), 2);

    renderer3d->ReleaseGlObjects(true);
    delete renderer3d;
    renderer3d = nullptr;
    renderer2d = nullptr;
    delete renderer;
    return 0;
}
