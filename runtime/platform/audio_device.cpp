#include "platform/audio_device.h"

#include "platform/audio_driver.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

namespace {

// Frames per block handed to the device: about 23 ms at 22050 Hz, the latency of a short effect.
constexpr int kBlockFrames = 512;

struct OpenDevice {
    bool open = false;
    int channels = 0;
    AudioMixRoutine mix = nullptr;
    void* context = nullptr;
};
OpenDevice device;

// A post-mix effect: it sees the whole block after the mixer's own channels and music, and is never
// unregistered by the mixer on its own, unlike per-channel effects.
void MixBlock(int /*channel*/, void* stream, int length, void* /*userData*/) {
    const int frameBytes = static_cast<int>(sizeof(int16_t)) * device.channels;
    device.mix(static_cast<int16_t*>(stream), length / frameBytes, device.context);
}

}  // namespace

bool OpenAudioDevice(int samplesPerSecond, int channels, AudioMixRoutine mix, void* context) {
    if (device.open || !mix || channels < 1) return false;
    const bool opened = StartAudioAndOpen([&] {
        return Mix_OpenAudioDevice(samplesPerSecond, AUDIO_S16SYS, channels, kBlockFrames, nullptr, 0) == 0;
    });
    if (!opened) return false;
    device = {true, channels, mix, context};
    if (!Mix_RegisterEffect(MIX_CHANNEL_POST, MixBlock, nullptr, nullptr)) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device = {};
        return false;
    }
    return true;
}

bool AudioDeviceIsOpen() { return device.open; }

void CloseAudioDevice() {
    if (!device.open) return;
    Mix_UnregisterEffect(MIX_CHANNEL_POST, MixBlock);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = {};
}

}  // namespace platform
