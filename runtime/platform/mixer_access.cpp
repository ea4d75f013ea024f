#include "platform/mixer_access.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

namespace {

constexpr int kSamplesPerSecond = 22050;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 512;

}  // namespace

bool AcquireMixer(MixerFormat& format) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    int frequency = kSamplesPerSecond;
    int channels = kChannels;
    Uint16 sampleFormat = AUDIO_S16SYS;
    // The mixer counts its opens: opening it again in the format it already has only adds a share, where
    // another format would close it under its other users and open it anew.
    Mix_QuerySpec(&frequency, &sampleFormat, &channels);
    if (sampleFormat != AUDIO_S16SYS ||
        Mix_OpenAudioDevice(frequency, sampleFormat, channels, kBlockFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&format.samplesPerSecond, &sampleFormat, &format.channels);
    return true;
}

void ReleaseMixer() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
