// A stream of samples the program hands over as it makes them (a movie's sound track), added to the
// audio device's output as it plays. One queue exists at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mixer_access.h"

namespace platform {

// Opens the queue on a share of the mixer; samples are to be given in `format`. False when there is no
// audio device or the queue is open already.
bool OpenSoundQueue(MixerFormat& format);

// Adds interleaved samples at the end of the queue. What does not fit in its room of a few seconds is
// dropped, so a producer far ahead of the device never makes it wait.
void QueueSound(const int16_t* samples, size_t count);
// The samples not played yet.
size_t QueuedSoundSamples();

// Stops the queue, drops what it still holds and gives the mixer share back.
void CloseSoundQueue();

}  // namespace platform
