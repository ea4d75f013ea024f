// The part of the 2D drawing state the model shader path changes: taken when a run of model draws starts
// and put back when 2D drawing next claims GL.
#pragma once

#include <GL/gl.h>

class Saved2DGlState {
  public:
    // Also makes texture unit 0 active, the unit models draw with.
    void Save();
    // Puts back what Save took, with the models' attribute arrays off.
    void Restore() const;

  private:
    GLint activeUnit_ = 0, texture_ = 0, arrayBuffer_ = 0, elementBuffer_ = 0;
    GLint frontFace_ = 0, cullFace_ = 0, depthFunc_ = 0;
    GLboolean depthMask_ = GL_TRUE, depthTest_ = GL_FALSE, blend_ = GL_FALSE, cull_ = GL_FALSE;
    GLhandleARB program_ = 0;
};
