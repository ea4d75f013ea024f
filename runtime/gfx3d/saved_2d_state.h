// The part of the 2D drawing state the model shader path changes: taken when a run of model draws starts
// and put back when 2D drawing next claims GL.
#pragma once

#include <cstdint>

class Saved2DGlState {
  public:
    // Also makes texture unit 0 active, the unit models draw with.
    void Save();
    // Puts back what Save took, with the models' attribute arrays off.
    void Restore() const;

  private:
    // GL's own types, spelled without its header, which games that include this one need not have.
    int32_t activeUnit_ = 0, texture_ = 0, arrayBuffer_ = 0, elementBuffer_ = 0;  // GLint
    int32_t frontFace_ = 0, cullFace_ = 0, depthFunc_ = 0;
    uint8_t depthMask_ = 1, depthTest_ = 0, blend_ = 0, cull_ = 0;  // GLboolean
    uint32_t program_ = 0;                                          // GLhandleARB
};
