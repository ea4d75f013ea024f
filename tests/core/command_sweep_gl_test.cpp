// Every game-facing command of the 2D and 3D graphics, sound, music, movie and joystick folders, called with
// each hostile number in turn in each numeric argument (the others sensible), and the commands that take a
// file name or text with hostile strings. A call must give one of its own results, a failure value where it
// has nothing to work on, and leave no GL error behind; crashes, hangs and huge allocations show up as the
// test dying or the sanitizers reporting.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_slots.h"
#include "audio/wave_builder.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/picture_fixtures.h"
#include "gfx3d/binary_model_conversion.h"
#include "gfx3d/binary_model_writer.h"
#include "gfx3d/model_slots.h"
#include "input/fake_input_host.h"
#include "korvane.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// A quiet NaN fails every comparison, so a command that lets it through to a result fails Call's
// range check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 2^31; with the values around it, this probes the edges of a 32-bit signed integer.
constexpr double k2to31 = 2147483648.0;

// Twenty values: NaNs of both signs, infinities, huge magnitudes, the values around ±2^31, −1, 0,
// a fraction, the values on each side of 65536, kScratchSlot, 65504 + 31 and 1e9. Each is put into
// one argument at a time.
constexpr RtNumber kHostileNumbers[] = {
    kNaN,        -kNaN,       kInf, -kInf, 1e300, -1e300, k2to31, -k2to31,      k2to31 + 1, k2to31 - 1,
    -k2to31 + 1, -k2to31 - 1, -1,   0,     0.5,   65535,  65536,  kScratchSlot, 65504 + 31, 1e9,
};

using Args = std::vector<RtNumber>;

// What a command needs before it can do anything; without it, it gives its failure value.
enum class Needs { Nothing, Renderer, SoundDevice };

// What the command's string argument is.
enum class Text {
    None,
    Read,   // a file to read: every hostile name fails
    Write,  // a file to write: every hostile name fails but the odd yet valid one
    Shown,  // text drawn as it is
};

// Inclusive bounds that Call checks each result against.
struct Range {
    RtNumber lowest, highest;
};

// One entry of the sweep table, built in Commands().
struct Command {
    const char* name;
    // Hostile numbers replace these one position at a time; the rest stay as given.
    Args sensible;  // one per numeric argument
    // Runs the command on the numeric arguments and the string. Commands without a result are
    // wrapped by `none` and return 0.
    std::function<RtNumber(const Args&, const RtString&)> run;
    std::optional<Range> results = std::nullopt;  // none for a command without a result
    // With nothing running, a command with a result and any need other than Nothing must return
    // `failure`.
    Needs needs = Needs::Nothing;
    RtNumber failure = 0;
    Text text = Text::None;
    // The string passed while the numeric arguments are swept, and with the hostile strings when
    // none applies.
    std::string sensibleText = {};
    // What a file that exists but holds nothing usable gives, where that differs from a missing one.
    std::optional<RtNumber> unusable = std::nullopt;
};

// A 16 × 16 picture of four colour bands, the top one the default colour key.
Bytes BandedBmp() {
    BmpFixture bmp;
    bmp.width = bmp.height = 16;
    // Rows 0–3 take band 0, 4–7 band 1, and so on. Band 0 is {255, 0, 255}, the same in either
    // byte order, matching the key 0xFF00FF that RefreshSlots sets.
    const uint8_t bands[4][3] = {{255, 0, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) bmp.rows.insert(bmp.rows.end(), bands[y / 4], bands[y / 4] + 3);
    }
    return bmp.Build();
}

class CommandSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        picture = temp.Path() + "/bands.bmp";
        const Bytes bmp = BandedBmp();
        WriteText(picture, std::string(bmp.begin(), bmp.end()));
        wave = temp.Path() + "/tone.wav";
        // 2205 samples at the default 22050 Hz, a tenth of a second of tone.
        WriteText(wave, BuildWave(WaveLayout{}, SampleBytes(Tone(2205))));
        saved = temp.Path() + "/saved.bmp";

        // A named pipe: a name that exists but is neither a plain file nor a folder.
        const std::string fifo = temp.Path() + "/pipe";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Exists, has a control byte in its name, and holds text, so reading it as a picture or
        // music finds nothing usable.
        odd = temp.Path() + "/odd\x01name.bmp";
        WriteText(odd, "not a picture");
        // Empty, 5000 characters, a folder, a pipe, an endless device, and the odd file; only the
        // odd file is marked as a plain file.
        hostileTexts = {{"", false},          {std::string(5000, 'a'), false},
                        {temp.Path(), false}, {fifo, false},
                        {"/dev/zero", false}, {odd, true}};
        // SDL's disk audio driver writes the mixed output to the named file rather than to a sound
        // card. These are set before StartEverything creates the sound device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (temp.Path() + "/played.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
    }

    void TearDown() override {
        // Music stops first, then input is released and its host detached, then the sound slots
        // and the sound device.
        StopMusic();
        if (input) {
            ReleaseInput(*input);
            input = nullptr;
            UseInputHost(nullptr);
        }
        ReleaseSoundSlotTable();
        ReleaseSoundDevice(soundDevice);
        // The 3D renderer was made from renderer.get(), so it is released and deleted before the
        // 2D renderer is reset.
        if (renderer3d) renderer3d->ReleaseGlObjects(true);
        delete renderer3d;
        renderer3d = nullptr;
        renderer.reset();
    }

    // Renderer, sound device and slots, input on a fake host, and the slots the sensible arguments name.
    void StartEverything() {
        // A 64 × 48 window.
        renderer = MakeRenderer(64, 48);
        renderer3d = new Rodazoro3R(renderer.get());
        soundDevice = CreateSoundDevice();
        soundSlots = CreateSoundSlotTable();
        ASSERT_EQ(InitSound(*soundDevice), 1);
        // Input reads from the fake host, so no real device is needed.
        UseInputHost(&host);
        ClearInput(inputState);
        input = &inputState;
        InitInput(inputState, renderer->Window(), nullptr, false);
        // Music is playing from the start of the sweep, so the music commands act on a live
        // stream.
        ASSERT_EQ(PlayMusic(wave.c_str()), 0);
        ASSERT_NE(CurrentMusic(), 0u);
        // Fills the slots that the sensible arguments name: sprite 1, render target 2, sound 1 and
        // model 1.
        RefreshSlots();
    }

    // Puts back what an earlier call may have replaced or switched.
    void RefreshSlots() {
        // Drawing goes back to the window, with the viewport, alpha mode and colour key reset,
        // before the slots are refilled.
        UseRenderTarget(-1);
        SetViewport(0, 0, 0, 0);
        SetAlphaMode(0);
        SetTransparentColour(0xFF00FF);
        LoadAnimSprite(picture.c_str(), 1, 8, 8);
        CreateRenderTarget(2, 3, 32, 32);
        LoadSound(wave.c_str(), 1, 2);
        // A triangle in model slot 1, and the default camera and lens.
        const std::vector<uint8_t> image = BinaryModelImage({{{{-1, -1, 0}}, {{1, -1, 0}}, {{0, 1, 0}}}});
        MeshObject mesh;
        ReadBinaryModel(mesh, image.data(), image.size(), true);
        StoreModel(1, ModelFromMeshObject(mesh));
        SetCamera(0, 0, -10, 0, 0, 0);
        SetCameraLens(60, 0.1, 1000);
        // Render target 2 is selected again last, after the slots are refilled, when the sweep
        // draws into it.
        if (intoTarget) UseRenderTarget(2);
    }

    std::vector<Command> Commands() const {
        // Adapts a command without a result to `run`'s signature by returning 0; such commands
        // have no range, so only GL errors are checked.
        const auto none = [](auto call) {
            return [call](const Args& a, const RtString& s) {
                call(a, s);
                return RtNumber{0};
            };
        };
        const Range truth{0, 1};
        const Range colour{0, 0xFFFFFF};
        const Range axis{-1, 1};
        return {
            // Sprites.
            {"LoadSprite",
             {1},
             [](auto& a, auto& s) { return LoadSprite(s, a[0]); },
             truth,
             Needs::Renderer,
             0,
             Text::Read,
             picture},
            {"LoadAnimSprite",
             {1, 8, 8},
             none([](auto& a, auto& s) { LoadAnimSprite(s, a[0], a[1], a[2]); }),
             {},
             Needs::Renderer,
             0,
             Text::Read,
             picture},
            {"LoadBumpSprite",
             {4},
             [](auto& a, auto& s) { return LoadBumpSprite(s, a[0]); },
             truth,
             Needs::Renderer,
             0,
             Text::Read,
             picture},
            {"SetTransparentColour", {0xFF00FF}, none([](auto& a, auto&) { SetTransparentColour(a[0]); })},
            {"SetWindowIcon",
             {},
             [](auto&, auto& s) { return SetWindowIcon(s); },
             truth,
             Needs::Nothing,
             0,
             Text::Read,
             picture},
            {"GetSpriteSize",
             {1},
             [](auto& a, auto&) {
                 // Seeded with −1, so a call that writes nothing gives −1, which is outside the
                 // range.
                 RtNumber w = -1, h = -1;
                 GetSpriteSize(a[0], w, h);
                 return std::max(w, h);
             },
             Range{0, kLargestPictureSide},
             Needs::Renderer},
            {"DrawSprite", {1, 4, 4}, none([](auto& a, auto&) { DrawSprite(a[0], a[1], a[2]); })},
            {"DrawSpriteFrame", {1, 1, 4, 4}, none([](auto& a, auto&) {
                 DrawSpriteFrame(a[0], a[1], a[2], a[3]);
             })},
            {"DrawStretchedSprite", {1, 4, 4, 20, 10}, none([](auto& a, auto&) {
                 DrawStretchedSprite(a[0], a[1], a[2], a[3], a[4]);
             })},
            {"DrawZoomedSprite", {1, 4, 4, 2, 0.5}, none([](auto& a, auto&) {
                 DrawZoomedSprite(a[0], a[1], a[2], a[3], a[4]);
             })},
            {"DrawRotatedSprite", {1, 20, 20, 30}, none([](auto& a, auto&) {
                 DrawRotatedSprite(a[0], a[1], a[2], a[3]);
             })},
            {"DrawRotoZoomSprite", {1, 20, 20, 30, 1.5}, none([](auto& a, auto&) {
                 DrawRotoZoomSprite(a[0], a[1], a[2], a[3], a[4]);
             })},
            {"SetAlphaMode", {0.5}, none([](auto& a, auto&) { SetAlphaMode(a[0]); })},
            {"TestSpriteCollision",
             {1, 0, 0, 1, 4, 4},
             [](auto& a, auto&) { return TestSpriteCollision(a[0], a[1], a[2], a[3], a[4], a[5]); },
             truth,
             Needs::Renderer},
            // Polygons: a fan begun, given a corner, and drawn.
            {"BeginPolygon", {1}, none([](auto& a, auto&) { BeginPolygon(a[0]); })},
            {"AddPolygonVertex", {10, 10, 4, 4, 0x00FF00}, none([](auto& a, auto&) {
                 AddPolygonVertex(a[0], a[1], a[2], a[3], a[4]);
             })},
            {"EndPolygon", {}, none([](auto&, auto&) { EndPolygon(); })},
            // Backgrounds and fonts.
            {"LoadBackground",
             {},
             none([](auto&, auto& s) { LoadBackground(s); }),
             {},
             Needs::Renderer,
             0,
             Text::Read,
             picture},
            {"CrossfadeBackground",
             {},
             [](auto&, auto& s) { return CrossfadeBackground(s); },
             truth,
             Needs::Renderer,
             0,
             Text::Read,
             ""},
            {"LoadFont",
             {2},
             none([](auto& a, auto& s) { LoadFont(s, a[0]); }),
             {},
             Needs::Renderer,
             0,
             Text::Read,
             picture},
            {"SetFont", {2}, none([](auto& a, auto&) { SetFont(a[0]); })},
            {"PrintText",
             {2, 2},
             none([](auto& a, auto& s) { PrintText(s, a[0], a[1]); }),
             {},
             Needs::Renderer,
             0,
             Text::Shown,
             "Score"},
            {"PrintNumber", {12.5, 2, 2}, none([](auto& a, auto&) { PrintNumber(a[0], a[1], a[2]); })},
            {"GetFontSize",
             {},
             [](auto&, auto&) {
                 // Seeded with −1 for the same reason as GetSpriteSize.
                 RtNumber w = -1, h = -1;
                 GetFontSize(w, h);
                 return std::max(w, h);
             },
             Range{0, kLargestPictureSide},
             Needs::Renderer},
            // Primitives, grabs, viewports, targets and saved pictures.
            {"DrawPoint", {3, 3, 0xFFFFFF}, none([](auto& a, auto&) { DrawPoint(a[0], a[1], a[2]); })},
            {"DrawLine", {1, 1, 30, 20, 0xFF}, none([](auto& a, auto&) {
                 DrawLine(a[0], a[1], a[2], a[3], a[4]);
             })},
            {"DrawRect", {1, 1, 30, 20, 0xFF00}, none([](auto& a, auto&) {
                 DrawRect(a[0], a[1], a[2], a[3], a[4]);
             })},
            {"GetPixelColour",
             {3, 3},
             [](auto& a, auto&) { return GetPixelColour(a[0], a[1]); },
             colour,
             Needs::Renderer},
            {"GrabSprite", {5, 0, 0, 16, 16}, none([](auto& a, auto&) {
                 GrabSprite(a[0], a[1], a[2], a[3], a[4]);
             })},
            {"GrabBackground", {}, none([](auto&, auto&) { GrabBackground(); })},
            {"SetViewport", {4, 4, 40, 30}, none([](auto& a, auto&) {
                 SetViewport(a[0], a[1], a[2], a[3]);
             })},
            {"CreateRenderTarget", {2, 3, 32, 32}, none([](auto& a, auto&) {
                 CreateRenderTarget(a[0], a[1], a[2], a[3]);
             })},
            {"UseRenderTarget", {2}, none([](auto& a, auto&) { UseRenderTarget(a[0]); })},
            {"SaveScreen",
             {},
             [](auto&, auto& s) { return SaveScreen(s); },
             truth,
             Needs::Renderer,
             0,
             Text::Write,
             saved},
            {"SaveSprite",
             {1},
             [](auto& a, auto& s) { return SaveSprite(s, a[0]); },
             truth,
             Needs::Renderer,
             0,
             Text::Write,
             saved},
            // Sound effects, music and movies.
            {"LoadSound",
             {1, 2},
             [](auto& a, auto& s) { return LoadSound(s, a[0], a[1]); },
             truth,
             Needs::SoundDevice,
             0,
             Text::Read,
             wave},
            {"PlaySound",
             {1, 0, 1},
             [](auto& a, auto&) { return PlaySound(a[0], a[1], a[2]); },
             Range{-1, kSoundSlotCount * 256 - 1},
             Needs::SoundDevice,
             -1},
            {"IsSoundPlaying",
             {256},
             [](auto& a, auto&) { return IsSoundPlaying(a[0]); },
             truth,
             Needs::SoundDevice},
            // Models.
            {"DrawModel", {1, 0.5, 0, 0, 0, 10, 20, 30, 1}, none([](auto& a, auto&) {
                 DrawModel(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
             })},
            {"SetCamera", {1, 2, -8, 0, 0, 0}, none([](auto& a, auto&) {
                 SetCamera(a[0], a[1], a[2], a[3], a[4], a[5]);
             })},
            {"SetCameraLens", {45, 0.5, 100}, none([](auto& a, auto&) { SetCameraLens(a[0], a[1], a[2]); })},
            {"SetLight", {0.5, -1, 1, 0xFFFFFF}, none([](auto& a, auto&) {
                 SetLight(a[0], a[1], a[2], a[3]);
             })},
            {"SetAmbientLight", {0x404040}, none([](auto& a, auto&) { SetAmbientLight(a[0]); })},
            {"SetModelTexture", {1, 1}, none([](auto& a, auto&) { SetModelTexture(a[0], a[1]); })},
            {"StopAllSounds", {}, none([](auto&, auto&) { StopAllSounds(); })},
            {"PlayMusic",
             {},
             [](auto&, auto& s) { return PlayMusic(s); },
             truth,
             Needs::Nothing,
             0,
             Text::Read,
             "",
             kMusicNotPlayable},
            {"SetMusicVolume", {0.5}, none([](auto& a, auto&) { SetMusicVolume(a[0]); })},
            {"PlayVideo",
             {},
             [](auto&, auto& s) { return PlayVideo(s); },
             Range{0, kVideoNotPlayable},
             Needs::Renderer,
             kVideoNotPlayable,
             Text::Read,
             ""},
            {"PlayVideoLooped",
             {},
             [](auto&, auto& s) { return PlayVideoLooped(s); },
             Range{0, kVideoNotPlayable},
             Needs::Renderer,
             kVideoNotPlayable,
             Text::Read,
             ""},
            {"StopVideo", {}, none([](auto&, auto&) { StopVideo(); })},
            // Joysticks.
            {"GetJoystickX", {0}, [](auto& a, auto&) { return GetJoystickX(a[0]); }, axis},
            {"GetJoystickY", {0}, [](auto& a, auto&) { return GetJoystickY(a[0]); }, axis},
            {"GetJoystickZ", {0}, [](auto& a, auto&) { return GetJoystickZ(a[0]); }, axis},
            {"GetJoystickRX", {0}, [](auto& a, auto&) { return GetJoystickRX(a[0]); }, axis},
            {"GetJoystickRY", {0}, [](auto& a, auto&) { return GetJoystickRY(a[0]); }, axis},
            {"GetJoystickRZ", {0}, [](auto& a, auto&) { return GetJoystickRZ(a[0]); }, axis},
            {"GetJoystickHatX", {0}, [](auto& a, auto&) { return GetJoystickHatX(a[0]); }, axis},
            {"GetJoystickHatY", {0}, [](auto& a, auto&) { return GetJoystickHatY(a[0]); }, axis},
            {"GetJoystickState",
             {},
             [](auto&, auto&) {
                 // Seeded with NaN: if any output is left unwritten the sum is NaN and fails the
                 // range. The bound 2 + 2 × 255 allows axes up to 1 in size and buttons up to 255
                 // each.
                 RtNumber x = kNaN, y = kNaN, b0 = kNaN, b1 = kNaN;
                 GetJoystickState(x, y, b0, b1);
                 return std::fabs(x) + std::fabs(y) + b0 + b1;
             },
             Range{0, 2 + 2 * 255}},
            {"GetJoystickName",
             {0},
             [](auto& a, auto&) { return RtNumber(GetJoystickName(a[0]).Length()); },
             Range{0, kJoystickNameSize}},
            {"GetJoystickCount",
             {},
             [](auto&, auto&) { return GetJoystickCount(); },
             Range{0, kMaxJoysticks}},
            {"PlayJoystickForce", {0, 200, 0.5, -0.5}, none([](auto& a, auto&) {
                 PlayJoystickForce(a[0], a[1], a[2], a[3]);
             })},
        };
    }

    // Calls `command`, and checks its result and that GL was left without an error.
    void Call(const Command& command, const Args& args, const RtString& text, const std::string& what) {
        // NaN fails both comparisons below, so a NaN result is always reported.
        const RtNumber result = command.run(args, text);
        if (command.results) {
            EXPECT_TRUE(result >= command.results->lowest && result <= command.results->highest)
                << what << " gave " << result;
        }
        // Without a renderer there is no GL context to query. Commands with a result and a need
        // must then return their failure value.
        if (!renderer) {
            if (command.results && command.needs != Needs::Nothing) {
                EXPECT_EQ(result, command.failure) << what << " without a renderer or sound device";
            }
            return;
        }
        CheckGl(what);
    }

    // glGetError returns one error flag per call, so the loop drains and reports every flag set.
    static void CheckGl(const std::string& what) {
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
            ADD_FAILURE() << what << " left GL error 0x" << std::hex << error;
    }

    // Each numeric argument of each command in turn takes each hostile number; then each string argument
    // takes each hostile string.
    void Sweep() {
        for (const Command& command : Commands()) {
            const RtString sensibleText(command.sensibleText.c_str());
            // A command without numeric arguments is called once, on its sensible text.
            if (command.sensible.empty()) Call(command, {}, sensibleText, command.name);
            for (size_t i = 0; i < command.sensible.size(); ++i) {
                // Nine arguments, as DrawModel has, give 9 × 20 = 180 calls.
                for (const RtNumber hostile : kHostileNumbers) {
                    Args args = command.sensible;
                    args[i] = hostile;
                    Call(command, args, sensibleText,
                         std::string(command.name) + " argument " + std::to_string(i) + " = " +
                             std::to_string(hostile));
                }
            }
            if (command.text != Text::None) {
                for (const auto& [name, fileExists] : hostileTexts) {
                    const std::string what = std::string(command.name) + " on \"" + name.substr(0, 80) + "\"";
                    // Hostile strings go in with the sensible numeric arguments.
                    const RtNumber result = command.run(command.sensible, RtString(name.c_str()));
                    // Commands without a result skip these checks, including the GL check.
                    if (!command.results) continue;
                    if (command.text == Text::Read) {
                        // For reading, an existing plain file gives `unusable` where that is set,
                        // for example kMusicNotPlayable for PlayMusic, and otherwise the same
                        // failure value as a missing one.
                        EXPECT_EQ(result,
                                  fileExists ? command.unusable.value_or(command.failure) : command.failure)
                            << what;
                    } else if (command.text == Text::Write && !fileExists) {
                        EXPECT_EQ(result, command.failure) << what;
                    }
                    if (renderer) CheckGl(what);
                }
            }
            // Slots are refilled after each command, so one command's hostile calls cannot change
            // what the next one finds.
            if (renderer) RefreshSlots();
            // A save may have made a picture of it, which a looped movie would show until a key is pressed.
            WriteText(odd, "not a picture");
        }
    }

    // The temporary folder holds the picture, wave, pipe and odd file for the whole test.
    ScopedTempFolder temp;
    std::string picture, wave, saved, odd;
    // A name, and whether it names a plain file (one that holds nothing usable, or may be written).
    std::vector<std::pair<std::string, bool>> hostileTexts;
    RendererPtr renderer;
    bool intoTarget = false;  // each command draws into render target 2 instead of the window
    FakeInputHost host;
    InputState inputState;
};

TEST_F(CommandSweep, WithoutRendererSoundOrInputEveryCommandFailsQuietly) {
    // Nothing has been started, so every command with a result and a need must give its failure
    // value and nothing checks GL.
    ASSERT_EQ(renderer2d, nullptr);
    ASSERT_EQ(soundDevice, nullptr);
    ASSERT_EQ(input, nullptr);
    Sweep();
}

TEST_F(CommandSweep, WithEverythingRunningHostileArgumentsAreQuietFailures) {
    StartEverything();
    // One sweep draws into the window, the second, after intoTarget is set, into render target 2.
    Sweep();
    intoTarget = true;
    RefreshSlots();
    Sweep();
    intoTarget = false;
    RefreshSlots();
    // The sweep left the runtime usable: the sensible calls still work.
    EXPECT_EQ(LoadSprite(picture.c_str(), 1), 1);
    EXPECT_EQ(LoadSound(wave.c_str(), 1, 2), 1);
    EXPECT_GE(PlaySound(1, 0, 1), 256);
}

}  // namespace
