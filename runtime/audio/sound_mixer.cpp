/*
 * Mixes up to 512 voices into the device's buffer under one mutex. The game thread's Start, Stop
 * and IsPlaying and the device thread's Mix all take that mutex. Mix cuts each request into blocks
 * of at most kBlockFrames, so the fixed sums_ array is always large enough. MixBlock starts sums_
 * from the samples already in the buffer and adds each playing voice, scaled by its gain for each
 * side. It then moves the voice's position on, ends the voice at its last frame, and rounds the
 * sums back to 16 bits.
 */
#include "audio/sound_mixer.h"

#include <algorithm>
#include <cmath>

// -600 hundredths gives 10^(-0.3), about 0.501, which roughly halves the amplitude.
double DecibelGain(int32_t hundredths) { return std::pow(10.0, hundredths / 2000.0); }

void SoundMixer::Start(int voice, const int16_t* frames, uint32_t frameCount, int32_t volume, int32_t pan) {
    if (voice < 0 || voice >= kVoiceCount) return;
    // Worked out before the lock, so the device thread never waits for the maths.
    const double gainLeft = DecibelGain(volume - std::max(pan, 0));
    const double gainRight = DecibelGain(volume - std::max(-pan, 0));
    const std::lock_guard<std::mutex> hold(lock_);
    voices_[voice] = {frames, frameCount, 0, gainLeft, gainRight, frames != nullptr && frameCount > 0};
}

void SoundMixer::Stop(int voice) {
    if (voice < 0 || voice >= kVoiceCount) return;
    const std::lock_guard<std::mutex> hold(lock_);
    voices_[voice].playing = false;
    voices_[voice].position = 0;
}

bool SoundMixer::IsPlaying(int voice) const {
    if (voice < 0 || voice >= kVoiceCount) return false;
    const std::lock_guard<std::mutex> hold(lock_);
    return voices_[voice].playing;
}

void SoundMixer::Mix(int16_t* samples, int frameCount) {
    const std::lock_guard<std::mutex> hold(lock_);
    for (int done = 0; done < frameCount; done += kBlockFrames) {
        MixBlock(samples + 2 * done, std::min(kBlockFrames, frameCount - done));
    }
}

void SoundMixer::MixBlock(int16_t* samples, int frameCount) {
    const int sampleCount = 2 * frameCount;
    for (int i = 0; i < sampleCount; ++i) sums_[i] = samples[i];
    for (Voice& voice : voices_) {
        if (!voice.playing) continue;
        // Limited by the frames the voice has left, so the last block never reads past the end of
        // the sound.
        const uint32_t count = std::min<uint32_t>(frameCount, voice.frameCount - voice.position);
        const int16_t* from = voice.frames + 2 * static_cast<size_t>(voice.position);
        const double left = voice.gainLeft, right = voice.gainRight;
        double* sums = sums_.data();
        for (size_t i = 0; i < count; ++i) {
            sums[2 * i] += from[2 * i] * left;
            sums[2 * i + 1] += from[2 * i + 1] * right;
        }
        voice.position += count;
        if (voice.position >= voice.frameCount) voice.playing = false;
    }
    for (int i = 0; i < sampleCount; ++i) {
        // floor(x + 0.5) within the 16-bit range, written so the loop needs no library call per sample.
        const double shifted = std::min(std::max(sums_[i] + 0.5, -32768.0), 32767.0);
        const auto whole = static_cast<int32_t>(shifted);
        // For a sum of -2.7, shifted is -2.2 and the cast truncates it to -2. Since -2 > -2.2, 1
        // is subtracted, giving -3, which equals floor(-2.2).
        samples[i] = static_cast<int16_t>(whole - static_cast<int32_t>(static_cast<double>(whole) > shifted));
    }
}
