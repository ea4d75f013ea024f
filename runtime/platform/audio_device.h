// The audio output device: opened once in signed 16-bit samples at a fixed rate, with a mixing routine of
// the runtime's own that adds its voices to every block before it is played. A music stream played on the
// same device is mixed into the block first.
#pragma once

#include <cstdint>

namespace platform {

// Adds the runtime's voices to `samples`: `frameCount` frames of interleaved signed 16-bit samples, in
// the channel count the device was opened with. Runs on the audio thread.
using AudioMixRoutine = void (*)(int16_t* samples, int frameCount, void* context);

// Opens the default output device of the first audio driver that has one (audio_driver.h) in exactly this
// format (the system converts if its hardware differs) and starts calling `mix` for every block. False, with nothing left open, when there is no device or it
// is already open.
bool OpenAudioDevice(int samplesPerSecond, int channels, AudioMixRoutine mix, void* context);

bool AudioDeviceIsOpen();

// Stops the calls to the mixing routine and closes the device. Nothing happens when it is not open.
void CloseAudioDevice();

}  // namespace platform
