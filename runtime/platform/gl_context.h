// The GL rendering context of a window: the pixel format windows are created with, the context itself
// (compatibility profile, so the fixed-function pipeline is there), buffer swaps and entry-point lookup.
#pragma once

#include "platform/window.h"

namespace platform {

struct PixelFormatRequest {
    int colourBits = 24;  // 15, 16 or 24/32
    int alphaBits = 0;
    int depthBits = 24;
    int stencilBits = 8;
    int samples = 0;  // multisample count; 0 = none
};

// Applies to the windows created afterwards (CreateWindow). False when there is no display.
bool RequestPixelFormat(const PixelFormatRequest& format);

// 0 = none.
using GLContextHandle = void*;

// A legacy (2.1, compatibility) context for windows of the window's pixel format, current afterwards,
// with swap interval 0: pacing is the caller's. Null (with LastErrorText) on failure.
GLContextHandle CreateGLContext(WindowHandle window);
// Binds the context to the window; window 0 or a null context leaves no context current.
bool MakeGLContextCurrent(WindowHandle window, GLContextHandle context);
void DeleteGLContext(GLContextHandle context);
// Multisample count of the current context's window, 0 when it has none.
int CurrentGLSamples();
void SwapWindowBuffers(WindowHandle window);
// An entry point of the GL library or its extensions; null when missing or no context is current.
void* GetGLProcAddress(const char* name);

}  // namespace platform
