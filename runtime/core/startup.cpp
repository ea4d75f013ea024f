#include "core/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/music_player.h"
#include "audio/sound_slots.h"
#include "audio/video_player.h"
#include "base/end_program.h"
#include "base/error_log.h"
#include "base/error_state.h"
#include "base/settings.h"
#include "core/frame.h"
#include "core/main_window.h"
#include "core/window_commands.h"
#include "core/window_procedure.h"
#include "files/file_channels.h"
#include "files/file_dialog.h"
#include "files/ini_commands.h"
#include "files/line_file_cache.h"
#include "files/media_lookup.h"
#include "gfx2d/font_commands.h"
#include "gfx2d/renderer.h"
#include "gfx2d/renderer_commands.h"
#include "gfx2d/renderer_window.h"
#include "gfx2d/window_icon.h"
#include "gfx3d/rodazoro3r.h"
#include "input/input_state.h"
#include "lang/random.h"
#include "net/network_state.h"
#include "platform/debugger.h"
#include "platform/display_failure.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/window.h"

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

// Full screen or a framed window, as the project was built; the runtime follows the window it gets.
void EnterProjectScreenMode() {
    if (projectSettings.fullScreen) {
        renderer2d->EnterFullScreen();
    } else {
        renderer2d->RestoreWindowed();
    }
    FollowRendererWindow();
}

// A join waits a few seconds for the host; the window keeps being served meanwhile.
void ServeWindowWhileNetWaits() {
    if (renderer2d) renderer2d->PumpMessages();
}

// The game's screen is left while a file dialog is up and entered again in the project's mode after it.
void LeaveScreenForDialog() {
    if (renderer2d) renderer2d->HideRenderWindow();
}

void ReenterScreenAfterDialog() {
    if (renderer2d) EnterProjectScreenMode();
}

[[noreturn]] void FailStart(std::string_view title, const char* what) {
    RecordError(kErrorStart);
    std::fprintf(stderr, "%.*s: cannot start: %s: %s\n", static_cast<int>(title.size()), title.data(), what,
                 platform::LastErrorText().c_str());
    EndProgramWithStatus(1);
}

// The display failed under the running program: the end path names it, with its own code.
[[noreturn]] void EndOnDisplayFailure(std::string_view what) {
    RecordError(kErrorDisplay);
    AppendErrorLogLine(what);
    std::fprintf(stderr, "%s: %.*s\n", windowTitle.CStr(), static_cast<int>(what.size()), what.data());
    EndProgramWithStatus(1);
}

}  // namespace

int InitRuntime(void* instance, void* previousInstance, std::string_view commandLineText, int showCommand,
                std::string_view title) {
    autoPause = 1;
    SetShutdownRoutine(ShutdownRuntime);
    platform::SetDisplayFailureHandler(EndOnDisplayFailure);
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

    soundDevice = CreateSoundDevice();
    soundSlots = CreateSoundSlotTable();
    networkState = CreateNetworkState();
    SetNetWaitService(ServeWindowWhileNetWaits);
    renderer3d = new Rodazoro3R(renderer2d);

    SeedRandom(static_cast<uint32_t>(static_cast<int64_t>(ClockNow())));

    EnterProjectScreenMode();

    InitInput(*input, mainWindow, instance, projectSettings.hideMousePointer != 0);
    SetFileDialogScreenSteps(LeaveScreenForDialog, ReenterScreenAfterDialog);
    // Without an audio device the game runs on silently: every load gives 0 and every shot -1.
    InitSound(*soundDevice);

    platform::SetCurrentFolder(ProgramFolder(platform::ProgramFile()));
    // One lookup context serves every lookup; the program file itself is its archive.
    CreateMediaLookup();
    // Only now can the icon be found, among the program's packed files too.
    if (projectSettings.windowIcon) SetWindowIcon(projectSettings.windowIcon);

    ClearScreen();
    SetAllFrameTimes(ClockNow());

    renderer2d->SwapAndPace();
    renderer2d->SetupProjection(0, 0, 0, 0);
    RtNumber screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);

    // The built-in font first, so that font 0 is usable whether or not the game ships its own.
    LoadFont("", 0);
    LoadFont("smalfont.bmp", 0);
    RtNumber glyphWidth = 0, glyphHeight = 0;
    GetFontSize(glyphWidth, glyphHeight);
    PrintText("Loading...", (screenWidth - 10 * glyphWidth) * 0.5, (screenHeight - glyphHeight) * 0.5);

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
    // The game's files first, so that its data is on disk whatever a later step does.
    WriteGameIniFile();
    CloseAllFileChannels();
    SelectLineFile(nullptr);

    StopMusic();
    StopVideo();

    // With the display gone, whatever talks to it cannot be released; the rest still is.
    const bool displayLost = platform::DisplayLost();
    // The models' GL objects go while the context is still there (only forgotten with the display lost);
    // the 3D renderer goes before the 2D renderer it is bound to.
    if (renderer3d) renderer3d->ReleaseGlObjects(!displayLost);
    delete renderer3d;
    renderer3d = nullptr;
    if (renderer2d && !displayLost) {
        delete renderer2d;
        renderer2d = nullptr;
    }
    if (input && !displayLost) {
        ReleaseInput(*input);
        delete input;
        input = nullptr;
    }

    // The slots first: they stop their voices before their samples go, then the device stops mixing.
    ReleaseSoundSlotTable();
    ReleaseSoundDevice(soundDevice);
    ReleaseNetworkState(networkState);
    ReleaseMediaLookup(mediaLookup);

    if (mainWindow && !displayLost) {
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
