/*
 * Wraps SDL's GL calls for the runtime's window handles, which become SDL windows through
 * detail::SdlWindow. RequestPixelFormat sets SDL's GL attributes for the whole process, so it has
 * to run before the window is created. CreateGLContext then builds a context from those attributes
 * and leaves it current. Failures record their text through detail::SetLastErrorText.
 */
#include "platform/gl_context.h"

#include "platform/window_internal.h"

namespace platform {

bool RequestPixelFormat(const PixelFormatRequest& format) {
    if (!detail::EnsureVideo()) return false;
    // Any depth other than 15 or 16 asks for 8 bits per channel: 16 gives 5-6-5 and 15 gives
    // 5-5-5.
    int red = 8, green = 8, blue = 8;
    if (format.colourBits == 16) {
        red = 5, green = 6, blue = 5;
    } else if (format.colourBits == 15) {
        red = green = blue = 5;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A zero or negative sample count turns multisampling off altogether.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, format.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, format.samples > 0 ? format.samples : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    return true;
}

GLContextHandle CreateGLContext(WindowHandle window) {
    SDL_Window* sdl = detail::SdlWindow(window);
    if (!sdl) {
        detail::SetLastErrorText("no window for the GL context", false);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context) {
        detail::SetLastErrorText("GL context creation failed", true);
        return nullptr;
    }
    // Interval 0 stops swaps from waiting for vertical sync; it applies to the context SDL has
    // just made current.
    SDL_GL_SetSwapInterval(0);
    return context;
}

bool MakeGLContextCurrent(WindowHandle window, GLContextHandle context) {
    if (!detail::EnsureVideo()) return false;
    // Either empty argument detaches whatever context is current on this thread.
    if (window == 0 || !context) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    SDL_Window* sdl = detail::SdlWindow(window);
    if (!sdl) {
        detail::SetLastErrorText("no such window", false);
        return false;
    }
    if (SDL_GL_MakeCurrent(sdl, static_cast<SDL_GLContext>(context)) != 0) {
        detail::SetLastErrorText("the GL context does not fit the window", true);
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    return true;
}

void DeleteGLContext(GLContextHandle context) {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

int CurrentGLSamples() {
    int buffers = 0, samples = 0;
    if (!SDL_GL_GetCurrentContext()) return 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    // A sample count only counts when a multisample buffer exists.
    return buffers > 0 ? samples : 0;
}

void SwapWindowBuffers(WindowHandle window) {
    if (SDL_Window* sdl = detail::SdlWindow(window)) SDL_GL_SwapWindow(sdl);
}

void* GetGLProcAddress(const char* name) {
    if (!SDL_GL_GetCurrentContext()) return nullptr;
    return SDL_GL_GetProcAddress(name);
}

}  // namespace platform
