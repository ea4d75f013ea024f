// The 3D renderer, bound to the 2D renderer whose GL context it shares. Models are drawn at once into the
// frame being built, depth-tested against the other models of the frame, and 2D drawing finds its state as
// it left it, so 2D drawn before a model lies behind it and 2D drawn after lies on top. The model state
// stays in GL from one draw to the next, so a run of draws sets only what changes; the first 2D use of GL
// after them puts the 2D state back (gfx2d/gl_state_claim.h).
//
// The space is left-handed: x to the right, y up, z into the screen for the default camera at (0, 0, -10)
// looking at the origin. A triangle is seen from the front when its corners run counter-clockwise on the
// screen; back faces are not drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx3d/camera_maths.h"
#include "gfx3d/key_frames.h"
#include "gfx3d/model.h"
#include "gfx3d/model_shader.h"
#include "gfx3d/saved_2d_state.h"

class VavaDARazuruvo;

struct Lens {
    float fieldOfView = 60;  // vertical, degrees
    float nearDistance = 0.1f;
    float farDistance = 1000;
};

struct Lighting {
    Vector3 travel{0.5f, -1, 1};  // the direction the light travels, normalised when set
    float colour[3] = {1, 1, 1};  // red, green, blue, 0..1
    float ambient[3] = {64 / 255.0f, 64 / 255.0f, 64 / 255.0f};  // 0x404040
};

// Where and how a model is drawn.
struct ModelPlacementArguments {
    double frame = 0;
    Vector3 position{0, 0, 0};
    Vector3 turns{0, 0, 0};  // degrees
    float scale = 1;
};

class Rodazoro3R {
  public:
    explicit Rodazoro3R(VavaDARazuruvo* renderer);
    ~Rodazoro3R();
    Rodazoro3R(const Rodazoro3R&) = delete;
    Rodazoro3R& operator=(const Rodazoro3R&) = delete;

    VavaDARazuruvo* Renderer2D() const { return renderer2d_; }

    // Called by frame presentation before the buffers are swapped: the 2D state is put back.
    void FinishFrame();
    // Called when the next frame starts, after the 2D state is reset: the depth of what drawing goes to is
    // cleared before the frame's first model there.
    void ResetFrameState();

    uint64_t FinishedFrames() const { return finishedFrames_; }
    uint64_t StartedFrames() const { return startedFrames_; }

    // False, changing nothing, for values that give no picture: an eye on its target, a field of view
    // outside 0..180 degrees, near not above 0 or far not beyond near, a light direction of length 0, or
    // any value not finite.
    bool SetCamera(const Vector3& eye, const Vector3& target);
    bool SetLens(const Lens& lens);
    bool SetLight(const Vector3& travel, uint32_t colour);
    void SetAmbientLight(uint32_t colour);

    const Vector3& CameraEye() const { return eye_; }
    const Vector3& CameraTarget() const { return target_; }
    const Lens& CurrentLens() const { return lens_; }
    const Lighting& CurrentLighting() const { return lighting_; }

    // Draws `model` into the current viewport of what drawing goes to (window or render target), with the
    // viewport's aspect. Nothing is drawn without a GL context or for a model whose data is inconsistent.
    void DrawModel(Model& model, const ModelPlacementArguments& placement);

    // Clip space from model space for a placement, with the current camera, lens and viewport.
    Matrix4 ClipFromModel(const Matrix4& placement) const;

    // The program models are drawn with (built on the first draw); program 0 on the fixed-function path.
    const ModelShader& Shader();
    // Draws without shaders even where the context has them (the path for contexts without).
    void UseFixedFunction(bool fixedFunction) { fixedFunction_ = fixedFunction; }

    // Frees every model's GL objects and the program, before the context goes; with `contextLive` false
    // (a lost display) their names are only forgotten.
    void ReleaseGlObjects(bool contextLive);

  private:
    // While GL holds the shader path's state between model draws (the 2D state owed), what it holds.
    struct HeldShaderState {
        bool held = false;
        uint64_t buffers = 0;  // serial of the model whose buffers the attributes point into; 0 = none
        size_t first = SIZE_MAX, second = SIZE_MAX;  // the key frames positions and normals point to
        uint32_t frontFace = 0;
    };

    void ClearDepthOnce();
    void HoldShaderState();
    static void GiveBack2DState(void* renderer);
    void PointAttributesAt(const Model& model, const KeyFramePair& frames);
    void DrawWithShader(Model& model, const ModelPlacementArguments& placement, const Matrix4& transform,
                        const float (&normalTurn)[9]);

    VavaDARazuruvo* renderer2d_;
    uint64_t finishedFrames_ = 0;
    uint64_t startedFrames_ = 0;
    // Bit 0: the window; bit n + 1: render target n. Set once its depth is cleared this frame.
    uint64_t depthCleared_ = 0;

    Vector3 eye_{0, 0, -10};
    Vector3 target_{0, 0, 0};
    Lens lens_;
    Lighting lighting_;
    bool lightingSent_ = false;  // the program's uniforms hold `lighting_`

    ModelShader shader_;
    HeldShaderState held_;
    Saved2DGlState saved2d_;
    bool shaderTried_ = false;
    bool fixedFunction_ = false;
};

// Created by start-up, released by shutdown; null outside that time.
extern Rodazoro3R* renderer3d;
