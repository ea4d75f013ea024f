// The sound-effect mixer: a fixed table of voices, each playing one sound from its start to its end with
// its own gain per side, added into the device's blocks. Plain CPU code; the device calls Mix from its
// own thread, the game thread starts, stops and queries voices.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

// The multiplier of an attenuation in hundredths of a decibel: 10^(hundredths / 2000); 0 gives 1.
double DecibelGain(int32_t hundredths);

class SoundMixer {
  public:
    static constexpr int kVoiceCount = 512;

    // Plays `frameCount` frames of interleaved signed 16-bit stereo on `voice` from the first frame,
    // replacing whatever the voice played. `volume` is an attenuation of both sides in hundredths of a
    // decibel (0 down to -10000); a positive `pan` attenuates the left side by that many hundredths of a
    // decibel, a negative one the right side. The frames must stay in place until the voice is stopped or
    // has ended. Takes no allocation.
    void Start(int voice, const int16_t* frames, uint32_t frameCount, int32_t volume, int32_t pan);
    // Ends the voice now; the next start plays from the first frame again.
    void Stop(int voice);
    // True from Start until the voice's last frame has been mixed or it is stopped.
    bool IsPlaying(int voice) const;

    // Adds every playing voice into `samples` (interleaved stereo, what was there stays: a music stream),
    // each sample rounded to the nearest whole value (halves up) and held within the 16-bit range.
    void Mix(int16_t* samples, int frameCount);

  private:
    static constexpr int kBlockFrames = 1024;

    struct Voice {
        const int16_t* frames = nullptr;
        uint32_t frameCount = 0;
        uint32_t position = 0;
        double gainLeft = 1, gainRight = 1;
        bool playing = false;
    };

    void MixBlock(int16_t* samples, int frameCount);

    mutable std::mutex lock_;
    std::array<Voice, kVoiceCount> voices_{};
    // Double precision: a float cannot tell which side of a half a loud product lies, so single
    // precision would round some samples the wrong way.
    std::array<double, 2 * kBlockFrames> sums_{};
};
