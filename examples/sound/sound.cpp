// Sound effects on keys, and music that loops; the example writes all of them as WAV files at start.
//
// LoadSound reads a WAV file into one of 128 sound slots and PlaySound plays a slot, over whatever else
// is playing. PlayMusic plays one piece at a time from its file and starts it again whenever it ends.
#include <korvane/korvane.h>

#include <cstdlib>
#include <functional>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Key codes name a key by its place, whatever the layout: the keys 1, 2 and 3 play the effects.
constexpr KeyboardKey kKeyDigit[] = {kKey1, kKey2, kKey3};

// Colours are written 0x00BBGGRR.
constexpr int kBackground = 0x402828;
constexpr int kGreen = 0x00C000;
constexpr int kGrey = 0x606060;

constexpr int kRate = 22050;  // samples a second

// Writes a WAV file of `count` 16-bit samples, one channel, taking sample i (-1..1) from `wave`.
// False when the file cannot be created; a write that fails ends the program with a file error.
bool WriteWave(const RtString& file, int count, const std::function<RtNumber(int)>& wave) {
    if (OpenFileChannel(0, file, 0) == 0) return false;
    WriteFileString(0, "RIFF");
    WriteFileLong(0, 36 + 2 * count);  // the size of what follows
    WriteFileString(0, "WAVEfmt ");
    WriteFileLong(0, 16);         // the size of the format block
    WriteFileWord(0, 1);          // plain samples
    WriteFileWord(0, 1);          // one channel
    WriteFileLong(0, kRate);      // samples a second
    WriteFileLong(0, 2 * kRate);  // bytes a second
    WriteFileWord(0, 2);          // bytes a sample
    WriteFileWord(0, 16);         // bits a sample
    WriteFileString(0, "data");
    WriteFileLong(0, 2 * count);
    for (int i = 0; i < count; ++i) WriteFileWord(0, wave(i) * 32767);
    CloseFileChannel(0);
    return true;
}

// A tone of `hertz` at sample i, as a sine or as a square wave.
RtNumber Sine(RtNumber hertz, int i) { return SinDeg(360.0 * hertz * i / kRate); }
RtNumber Square(RtNumber hertz, int i) { return Sine(hertz, i) >= 0 ? 1 : -1; }

// Falls from 1 to 0 over `count` samples.
RtNumber Fade(int i, int count) { return 1.0 - static_cast<RtNumber>(i) / count; }

// The effects, 0.3 seconds each, loud; the music, eight notes of a quarter of a second, soft.
constexpr int kEffectLength = kRate * 3 / 10;
constexpr int kNoteLength = kRate / 4;
constexpr RtNumber kNotes[] = {262, 330, 392, 523, 392, 330, 294, 247};
constexpr RtNumber kMusicLoudness = 0.25;

RtNumber Beep(int i) { return 0.9 * Fade(i, kEffectLength) * Square(880, i); }
// A tone that falls from 1200 to 200 Hz: the phase is the sum of the frequency so far.
RtNumber Zap(int i) {
    const RtNumber t = static_cast<RtNumber>(i) / kEffectLength;
    return 0.9 * Fade(i, kEffectLength) * SinDeg(360.0 * (1200 * t - 500 * t * t) * kEffectLength / kRate);
}
RtNumber Crash(int i) { return 0.9 * Fade(i, kEffectLength) * (Random(2000) / 1000 - 1); }
RtNumber Tune(int i) {
    const int note = i / kNoteLength;
    return kMusicLoudness * Fade(i % kNoteLength, kNoteLength) * Sine(kNotes[note], i);
}

// The sounds are made in the temporary folder; a game would ship them beside the program instead.
RtString TemporaryFile(const char* name) { return GetTempDir() + name; }
constexpr const char* kMusicName = "example-sound-music.wav";

// True in the frame a key goes down. IsKeyDown stays 1 while the key is held, and is 1 once for a tap
// shorter than a frame.
bool KeyPressed(int code) {
    static bool wasDown[256] = {};
    const bool down = IsKeyDown(code) != 0;
    const bool pressed = down && !wasDown[code];
    wasDown[code] = down;
    return pressed;
}

}  // namespace

[[noreturn]] void GameMain() {
    const RtString music = TemporaryFile(kMusicName);
    const bool musicMade = WriteWave(music, 8 * kNoteLength, Tune);
    // Music is read from its file while it plays, so the file goes only when the program ends. A file that
    // could not be written is not ours: another program may hold it.
    if (musicMade) std::atexit([] { DeleteFile(TemporaryFile(kMusicName)); });
    const std::function<RtNumber(int)> effects[] = {Beep, Zap, Crash};
    int loaded = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const RtString file = TemporaryFile("example-sound-effect.wav");
        // One buffer: playing the slot again starts it over. With up to 4, shots overlap. LoadSound gives
        // 0 without a sound device.
        if (!WriteWave(file, kEffectLength, effects[slot])) continue;
        if (LoadSound(file, slot, 1) != 0) ++loaded;
        DeleteFile(file);  // the sound stays in its slot
    }

    // 0 when it plays, and also when there is no such file. The file stays open while it plays.
    bool musicOn = musicMade && PlayMusic(music) == 0;
    RtNumber playing[3] = {-1, -1, -1};  // the channel each effect last played on
    for (;;) {
        for (int slot = 0; slot < 3; ++slot) {
            if (KeyPressed(kKeyDigit[slot])) playing[slot] = PlaySound(slot, 0, 1);  // centred, full loudness
        }
        if (KeyPressed(kKeyM)) {
            if (musicOn) {
                StopMusic();
                musicOn = false;
            } else {
                musicOn = musicMade && PlayMusic(music) == 0;
            }
        }

        // Nothing clears the window between frames: paint the background first.
        DrawRect(0, 0, kWidth, kHeight, kBackground);
        PrintText("Keys 1, 2 and 3 play sounds; M stops and starts the music. Escape ends.", 8, 8);
        if (loaded < 3)
            PrintText("No sound device, or the sounds could not be written: keys play nothing.", 8, 24);
        for (int slot = 0; slot < 3; ++slot) {
            // Green while the effect plays.
            DrawRect(40 + 120 * slot, 100, 80, 80, IsSoundPlaying(playing[slot]) != 0 ? kGreen : kGrey);
            PrintNumber(slot + 1, 77 + 120 * slot, 136);
        }
        DrawRect(40, 240, 20, 20, musicOn ? kGreen : kGrey);
        PrintText(musicOn ? "Music on" : "Music off", 70, 246);
        PresentFrame();
    }
}

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    ProgramMain(argc, argv, settings, "Example: Sound", GameMain);
}
