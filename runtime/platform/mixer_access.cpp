#include "platform/mixer_access.h"

#include "platform/audio_driver.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

namespace {

constexpr int kSamplesPerSecond = 22050;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 512;

}  // namespace

bool AcquireMixer(MixerFormat& format) {
    Uint16 sampleFormat = AUDIO_S16SYS;
    const bool opened = StartAudioAndOpen([&] {
        int frequency = kSamplesPerSecond;
        int channels = kChannels;
        sampleFormat = AUDIO_S16SYS;
        // The mixer counts its opens: opening it again in the format it already has only adds a share,
        // where another format would close it under its other users and open it anew.
        Mix_QuerySpec(&frequency, &sampleFormat, &channels);
        return sampleFormat == AUDIO_S16SYS &&
               Mix_OpenAudioDevice(frequency, sampleFormat, channels, kBlockFrames, nullptr, 0) == 0;
    });
    if (!opened) return false;
    Mix_QuerySpec(&format.samplesPerSecond, &sampleFormat, &format.channels);
    return true;
}

void ReleaseMixer() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
