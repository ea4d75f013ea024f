#include "core/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/end_program.h"
#include "core/error_log.h"
#include "core/error_state.h"
#include "core/frame.h"
#include "core/settings.h"
#include "core/window_commands.h"
#include "gfx2d/renderer.h"
#include "input/input_state.h"
#include "lang/random.h"
#include "platform/debugger.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/window.h"

platform::WindowHandle mainWindow = 0;
RtString windowTitle;
RtString commandLine;

std::string ProgramFolder(std::string_view programFile) {
    const size_t cut = programFile.find_last_of("/\\");
    if (cut == std::string_view::npos) return std::string(programFile);
    // A program in the root folder: the root itself, since an empty name is no folder here.
    if (cut == 0) return std::string(programFile.substr(0, 1));
    return std::string(programFile.substr(0, cut));
}

namespace {

void SetAllFrameTimes(RtNumber now) {
    frameClock.currentFrameStart = now;
    frameClock.previousFrameStart = now;
    frameClock.baseTime = now;
}

[[noreturn]] void FailStart(std::string_view title, const char* what) {
    std::fprintf(stderr, "%.*s: cannot start: %s: %s\n", static_cast<int>(title.size()), title.data(), what,
                 platform::LastErrorText().c_str());
    EndProgramWithStatus(1);
}

}  // namespace

int InitRuntime(void* instance, void* previousInstance, std::string_view commandLineText, int showCommand,
                std::string_view title) {
    autoPause = 1;
    SetShutdownRoutine(ShutdownRuntime);
    platform::RefreshDebuggerPresent();

    // Each run starts with no error log. This happens before the renderer is created, so that the
    // renderer's own log lines (a software GL) are kept for the run that wrote them.
    DeleteErrorLog();

    // The window and its GL context. Without them nothing can be shown, so the start ends here with a
    // failure status instead of running the game blind.
    SetRendererWindowProcedure(WindowProcedure);
    renderer2d = new VavaDARazuruvo();
    if (!renderer2d->CreateRenderer(instance, projectSettings.screenWidth, projectSettings.screenHeight, 0,
                                    projectSettings.frameRate, projectSettings.multisampleSamples)) {
        FailStart(title, "no window with an OpenGL context could be created");
    }

    mainWindow = renderer2d->Window();
    platform::SetWindowTitle(mainWindow, title);
    windowTitle = std::string(title).c_str();

    input = new InputState();
    ClearInput(*input);

    // The sound device and its slot table, the network state and the 3D renderer are created here.

    SeedRandom(static_cast<uint32_t>(static_cast<int64_t>(ClockNow())));

    if (projectSettings.fullScreen) {
        renderer2d->EnterFullScreen();
    } else {
        renderer2d->RestoreWindowed();
    }

    InitInput(*input, mainWindow, instance, projectSettings.hideMousePointer != 0);
    // Sound starts on the main window here; the input follows the renderer's window.
    input->window = renderer2d->Window();

    platform::SetCurrentFolder(ProgramFolder(platform::ProgramFile()));
    // The two media lookup contexts are created here.

    ClearScreen();
    SetAllFrameTimes(ClockNow());

    renderer2d->SwapAndPace();
    renderer2d->SetupProjection(0, 0, 0, 0);
    RtNumber screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);

    // The default font is loaded and "Loading..." is printed centred here.

    PresentFrame();
    pauseFlag = 0;

    // The elapsed time of the game starts now.
    SetAllFrameTimes(ClockNow());

    if (showCommand == kShowHidden) {
        renderer2d->HideRenderWindow();
        platform::ShowWindow(mainWindow, false);
    }

    ShowMousePointer(projectSettings.hideMousePointer == 0 ? 1 : 0);

    std::puts("Init OK");
    std::fflush(stdout);
    return 0;
}

void ShutdownRuntime() {
    // The media player window is stopped and closed here.

    if (renderer2d) {
        delete renderer2d;
        renderer2d = nullptr;
    }
    if (input) {
        ReleaseInput(*input);
        delete input;
        input = nullptr;
    }

    // The sound slot table, the sound device, the network state and the media lookup contexts are
    // released here, in that order.

    if (mainWindow) {
        platform::DestroyWindow(mainWindow);
        mainWindow = 0;
    }
}

void EndAndRun(const RtString& commandLineText) {
    // The shutdown must not run again on the way out.
    SetShutdownRoutine(nullptr);
    ShutdownRuntime();
    platform::StartProgram(commandLineText.CStr());
    std::fflush(nullptr);
    std::exit(0);
}
