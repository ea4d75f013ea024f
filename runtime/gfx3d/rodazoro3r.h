// The 3D renderer, bound to the 2D renderer whose GL context it shares. So far it draws nothing: models are
// loaded into MeshObjects but not drawn, so its frame hooks only count frames.
#pragma once

#include <cstdint>

class VavaDARazuruvo;

class Rodazoro3R {
  public:
    explicit Rodazoro3R(VavaDARazuruvo* renderer) : renderer2d_(renderer) {}

    VavaDARazuruvo* Renderer2D() const { return renderer2d_; }

    // Called by frame presentation before the buffers are swapped.
    void FinishFrame() { ++finishedFrames_; }
    // Called when the next frame starts, after the 2D state is reset.
    void ResetFrameState() { ++startedFrames_; }

    uint64_t FinishedFrames() const { return finishedFrames_; }
    uint64_t StartedFrames() const { return startedFrames_; }

  private:
    VavaDARazuruvo* renderer2d_;
    uint64_t finishedFrames_ = 0;
    uint64_t startedFrames_ = 0;
};

// Created by start-up, released by shutdown; null outside that time.
extern Rodazoro3R* renderer3d;
