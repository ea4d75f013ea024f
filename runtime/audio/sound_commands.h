// The sound-effect commands game code calls. None of them reports an error: a failure is the result.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "lang/rt_string.h"

// Loads the WAV file `fileName` (found through the media lookup) into `slot` (above 127: 127) with
// `bufferCount` buffers (1..4) for overlapping shots. 1 when the slot holds the sample, else 0; a slot
// below 0 is refused.
RtNumber LoadSound(const RtString& fileName, RtNumber slot, RtNumber bufferCount);

// Plays `slot` once with `pan` (-1 left .. 1 right) and `volume` (0 .. 1). The channel handle
// 256 x slot + buffer, or -1 when nothing played.
RtNumber PlaySound(RtNumber slot, RtNumber pan, RtNumber volume);

// 1 while the buffer of the channel handle plays, else 0.
RtNumber IsSoundPlaying(RtNumber handle);

// Stops and rewinds every buffer of every slot.
void StopAllSounds();

// A volume argument as a buffer volume: hundredths of a decibel, 0 (full) down to -10000, in steps of 100.
int32_t BufferVolume(RtNumber volume);
// A pan argument as a buffer pan: -10000 (right side silenced) .. 10000 (left side silenced).
int32_t BufferPan(RtNumber pan);
