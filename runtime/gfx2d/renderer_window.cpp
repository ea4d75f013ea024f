/*
 * Creates and manages the renderer's window and GL context, and switches between windowed and
 * full-screen modes. CreateRenderer registers the window class once per process and builds a
 * window and context through CreateWindowAndContext, which either reuses an existing context or
 * retries with fewer multisamples. It then loads the GL entry points, shows the window and sets
 * the projection before marking the context ready. EnterFullScreen rebuilds through CreateRenderer
 * before switching the display, and its failures fall back to RestoreWindowed. ReleaseContext
 * frees textures while the context is still current and keeps the context itself, so a later
 * CreateRenderer can reuse it.
 */
#include "gfx2d/renderer_window.h"

#include <algorithm>
#include <string>

#include "base/error_log.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/renderer.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace {

constexpr const char* kWindowClassName = "Korvane";

// Process-wide: the class is registered once, the software warning is given once.
bool windowClassRegistered = false;
// This is given to the class when it is registered, and stays null until
// SetRendererWindowProcedure sets it.
platform::WindowProc rendererProcedure = nullptr;
bool softwareWarningShown = false;

constexpr const char* kSoftwareWarningCaption = "!!OpenGL Software Emulation!!";
constexpr const char* kSoftwareWarningText =
    "Please update your GFX adapter's driver\n"
    "so it can render OpenGL by HARDWARE\n"
    "\n"
    "\n"
    "Bitte aktualisieren Sie Ihren\n"
    "Grafkkartentreiber, damit er OpenGL\n"
    "per HARDWARE unterst\xC3\xBCtzt!";

void CentredPosition(int32_t width, int32_t height, int& x, int& y) {
    int desktopWidth = 0, desktopHeight = 0;
    platform::GetDesktopSize(desktopWidth, desktopHeight);
    x = (desktopWidth - width) / 2;
    y = (desktopHeight - height) / 2;
}

}  // namespace

void SetRendererWindowProcedure(platform::WindowProc procedure) {
    rendererProcedure = procedure;
    // An already registered class is registered again so the new procedure takes effect; otherwise
    // the procedure is only stored for CreateRenderer.
    if (windowClassRegistered) platform::RegisterWindowClass(kWindowClassName, procedure);
}

bool IsSoftwareRendererName(std::string_view name) {
    // This is a substring match on the GL renderer string, so any name containing one of these
    // counts as software.
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (name.find(software) != std::string_view::npos) return true;
    }
    return false;
}

std::vector<int32_t> MultisampleTries(int32_t samples) {
    std::vector<int32_t> tries;
    // The count is halved by integer division down to 1: 8 gives 8, 4, 2, 1 and 6 gives 6, 3, 1,
    // while zero or a negative count gives no tries.
    for (int32_t n = samples; n > 0; n /= 2) tries.push_back(n);
    return tries;
}

bool VavaDARazuruvo::CreateWindowAndContext(int32_t requestedSamples) {
    int x = 0, y = 0;
    // The spare desktop space is halved by integer division; a window larger than the desktop gets
    // a negative position.
    CentredPosition(width, height, x, y);
    auto makeWindow = [&](int32_t n) {
        platform::RequestPixelFormat({.colourBits = static_cast<int>(bitsPerPixel),
                                      .alphaBits = n > 0 ? 8 : 0,
                                      .depthBits = 24,
                                      .stencilBits = 8,
                                      .samples = n});
        return platform::CreateWindow(kWindowClassName, "Korvane", platform::WindowStyle::CaptionOnly, x, y,
                                      width, height);
    };

    if (context) {
        // The existing context keeps its textures as long as the new window accepts it, so the window gets
        // the format the context was made for.
        const platform::WindowHandle created = makeWindow(static_cast<int32_t>(samples));
        if (!created) return false;
        window = created;
        if (platform::MakeGLContextCurrent(window, context)) return true;
        // The old context cannot draw here: a new one replaces it, and its textures are gone with it.
        ForgetAllTextures();
        platform::DeleteGLContext(context);
        context = platform::CreateGLContext(window);
        return context != nullptr;
    }

    std::vector<int32_t> tries = MultisampleTries(requestedSamples);
    // A try without multisampling always comes last, so only its failure ends the search with
    // false.
    tries.push_back(0);
    for (int32_t n : tries) {
        const platform::WindowHandle created = makeWindow(n);
        if (!created) {
            if (n == 0) return false;
            continue;
        }
        platform::GLContextHandle made = platform::CreateGLContext(created);
        if (!made) {
            // A window whose context failed is destroyed before the next try, so at most one
            // window is left.
            platform::DestroyWindow(created);
            if (n == 0) return false;
            continue;
        }
        window = created;
        context = made;
        // The sample count actually granted is read back instead of assuming n.
        samples = n > 0 ? static_cast<uint32_t>(platform::CurrentGLSamples()) : 0;
        return true;
    }
    return false;
}

void VavaDARazuruvo::CheckSoftwareRenderer() {
    // The warning is shown once per process, so a renderer made again, for example for full
    // screen, gives no second warning.
    if (softwareWarningShown) return;
    if (!IsSoftwareRendererName(GlRendererName())) return;
    softwareWarningShown = true;
    platform::ShowWarning(kSoftwareWarningCaption, kSoftwareWarningText);
    AppendErrorLogLine("OpenGL Software Emulation");
}

bool VavaDARazuruvo::CreateRenderer(void* instanceHandle, int32_t requestedWidth, int32_t requestedHeight,
                                    int32_t requestedBitsPerPixel, int32_t framesPerSecond,
                                    int32_t requestedSamples) {
    // This is set before anything can fail, so even a failed call changes the frame period.
    framePeriod = FramePeriodFor(framesPerSecond);
    if (!windowClassRegistered) {
        if (!platform::RegisterWindowClass(kWindowClassName, rendererProcedure)) return false;
        windowClassRegistered = true;
    }
    instance = instanceHandle;

    // The pixel format is fixed when the window is made, so the depth is settled first.
    const int desktopBits = platform::DesktopBitsPerPixel();
    if (desktopBits == 0) return false;  // no display; the platform has said why
    // The current window stays until the new one is ready, so a failed creation can put it back.
    const platform::WindowHandle oldWindow = window;
    width = requestedWidth;
    height = requestedHeight;
    // Zero bits per pixel means the desktop's depth.
    bitsPerPixel = static_cast<uint32_t>(requestedBitsPerPixel ? requestedBitsPerPixel : desktopBits);
    if (!CreateWindowAndContext(requestedSamples)) {
        if (window != oldWindow) platform::DestroyWindow(window);
        window = oldWindow;
        return false;
    }
    // A zero width or height takes the size of the window actually created.
    if (width == 0 || height == 0) {
        int windowWidth = 0, windowHeight = 0;
        platform::GetWindowSize(window, windowWidth, windowHeight);
        if (width == 0) width = windowWidth;
        if (height == 0) height = windowHeight;
    }
    fullScreen = 0;

    CheckSoftwareRenderer();

    nextFrameTime = Now();
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    LookUpGlEntryPoints(extensions ? reinterpret_cast<const char*>(extensions) : "");

    // A window replaced by this one would otherwise stay on screen without a renderer.
    if (oldWindow && oldWindow != window) platform::DestroyWindow(oldWindow);
    platform::ShowWindow(window, true);
    SetupProjection(0, 0, 0, 0);
    // This is reached only when every step above succeeded; the early returns leave the flag as it
    // was.
    contextReady = 1;
    return true;
}

int32_t VavaDARazuruvo::LargestScreenSize() const {
    int32_t largest = platform::kLargestWindowSize;
    // GL's limit is consulted only with a ready context, and a reported dimension of 0 leaves the
    // platform limit in force.
    if (contextReady) {
        GLint viewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        if (viewport[0] > 0 && viewport[1] > 0) largest = std::min({largest, viewport[0], viewport[1]});
    }
    return largest;
}

bool VavaDARazuruvo::ChangeScreenMode(int32_t newWidth, int32_t newHeight, int32_t newBitsPerPixel,
                                      int32_t fullScreenWanted) {
    // A size the display or GL cannot take is refused and the mode stays as it was: the display server
    // would otherwise fail the program's next request on the window.
    const int32_t largest = LargestScreenSize();
    if (newWidth < 0 || newHeight < 0 || newWidth > largest || newHeight > largest) return false;
    // Zero for the width, the height or the depth keeps the current value.
    if (newWidth) width = newWidth;
    if (newHeight) height = newHeight;
    if (newBitsPerPixel) bitsPerPixel = static_cast<uint32_t>(newBitsPerPixel);
    return fullScreenWanted ? EnterFullScreen() : RestoreWindowed();
}

bool VavaDARazuruvo::EnterFullScreen() {
    const int desktopBits = platform::DesktopBitsPerPixel();
    const int storedBits = static_cast<int>(bitsPerPixel);
    // A stored depth that is unset or equal to the desktop's asks for any depth; otherwise that
    // depth is tried first, then any depth.
    const int wantedBits = storedBits != 0 && storedBits != desktopBits ? storedBits : 0;
    platform::DisplayMode mode;
    const bool found = platform::FindFullScreenMode(width, height, wantedBits, mode) ||
                       platform::FindFullScreenMode(width, height, 0, mode);
    // Every failure is logged and falls back to a framed window, returning false.
    auto refuse = [this] {
        AppendErrorLogLine("No Fullscreen Mode available");
        RestoreWindowed();
        return false;
    };
    if (!found) return refuse();

    // The period is kept as it is: 1000 / period truncated would turn 60 frames per second into 59.
    const double period = framePeriod;
    // For example, a 16.667 ms period gives 1000 / 16.667 + 0.5 ≈ 60.499, truncated to 60; a
    // non-positive period passes 5.
    const int32_t fps = period > 0 ? static_cast<int32_t>(1000.0 / period + 0.5) : 5;
    // This makes a new window and destroys the old one, keeping the existing context when the new
    // window accepts it.
    const bool created = CreateRenderer(instance, width, height, static_cast<int32_t>(bitsPerPixel), fps,
                                        static_cast<int32_t>(samples));
    // The period is restored even on failure, because CreateRenderer overwrote it with
    // FramePeriodFor(fps).
    framePeriod = period;
    if (!created) return false;

    SetupProjection(0, 0, 0, 0);
    // The window becomes borderless and topmost, and is placed at 0, 0 at the mode's size before
    // the display is switched.
    platform::SetWindowStyle(window, platform::WindowStyle::Popup);
    platform::ShowWindow(window, true);
    platform::RaiseWindow(window);
    platform::SetWindowTopMost(window, true);
    platform::SetWindowPosition(window, 0, 0);
    platform::SetWindowSize(window, width, height);
    if (!platform::EnterFullScreenMode(window, mode)) return refuse();
    fullScreen = 1;
    return true;
}

bool VavaDARazuruvo::RestoreWindowed() {
    if (!window) {
        fullScreen = 0;
        return true;
    }
    if (fullScreen) {
        platform::LeaveFullScreenMode(window);
        platform::SleepMs(500);  // lets the display settle in its own mode
    }
    platform::SetWindowStyle(window, platform::WindowStyle::Framed);
    int x = 0, y = 0;
    // The window keeps its current position when the platform reports one; otherwise it is
    // centred.
    if (!platform::GetWindowPosition(window, x, y)) CentredPosition(width, height, x, y);
    platform::SetWindowTopMost(window, false);
    platform::SetWindowPosition(window, x, y);
    platform::SetWindowSize(window, width, height);
    platform::ShowWindow(window, true);
    platform::RaiseWindow(window);
    SetupProjection(0, 0, 0, 0);
    fullScreen = 0;
    return true;
}

bool VavaDARazuruvo::HideRenderWindow() {
    if (fullScreen) platform::LeaveFullScreenMode(window);
    platform::SetWindowStyle(window, platform::WindowStyle::Popup);
    platform::ShowWindow(window, false);
    fullScreen = 0;
    return true;
}

VavaDARazuruvo::~VavaDARazuruvo() {
    // Framebuffers and renderbuffers are deleted only with a live context and only through entry
    // points that were found; target = {} also resets slot to −1 through its default member
    // initializer.
    if (contextReady) {
        EndRenderTarget();
        for (RenderTargetRecord& target : renderTargets) {
            if (target.framebuffer && glEntryPoints.glDeleteFramebuffersEXT) {
                glEntryPoints.glDeleteFramebuffersEXT(1, &target.framebuffer);
            }
            if (target.depthBuffer && glEntryPoints.glDeleteRenderbuffersEXT) {
                glEntryPoints.glDeleteRenderbuffersEXT(1, &target.depthBuffer);
            }
            target = {};
        }
    }
    // ReleaseContext frees the sprite and background textures while the context is still current,
    // then detaches the context before it is deleted.
    ReleaseContext();
    platform::DeleteGLContext(context);
    context = nullptr;
    contextReady = 0;
    delete[] sprites;
    sprites = nullptr;
    delete[] textVertices;
    textVertices = nullptr;
}

bool VavaDARazuruvo::ReleaseContext() {
    // With contextReady still set, these free the GL textures, which has to happen before the
    // context stops being current.
    for (int32_t slot = 0; slot < kSpriteSlotCount; ++slot) FreeSprite(slot);
    for (int32_t set = 0; set < kBackgroundSetCount; ++set) ClearBackgroundSet(set);
    bool destroyed = false;
    if (window) {
        RestoreWindowed();
        // The context is detached but not deleted, so CreateRenderer can reuse it on a new window.
        platform::MakeGLContextCurrent(0, nullptr);
        destroyed = platform::DestroyWindow(window);
    }
    window = 0;
    width = 0;
    height = 0;
    // Returns false when there was no window or it could not be destroyed.
    return destroyed;
}
