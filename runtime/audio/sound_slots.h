// The sound device and the 128 sound slots. A slot holds one sample, converted once to the device's
// format, and up to four buffers that play it: buffer b of slot s is mixer voice 4 x s + b, so copies of
// one effect can overlap and each buffer's status is its own voice's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_mixer.h"

constexpr int kSoundSlotCount = 128;
constexpr int kBuffersPerSlot = 4;
static_assert(kSoundSlotCount * kBuffersPerSlot == SoundMixer::kVoiceCount);

// The format the device is opened in, and every sample converted to.
constexpr int32_t kDeviceSamplesPerSecond = 22050;
constexpr int32_t kDeviceChannels = 2;
constexpr int32_t kDeviceBitsPerSample = 16;

struct SoundDevice {
    // The mixer of the open output device; null when no device could be opened.
    SoundMixer* mixer = nullptr;
    // The format the device was opened in, filled once by InitSound.
    int32_t samplesPerSecond = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
};

struct SoundSlot {
    int32_t bufferCount = 0;         // 0..4; 0 means empty
    int32_t currentBuffer = 0;       // the buffer that played last
    const char* fileName = nullptr;  // the name being loaded; only set while a load runs
    SoundDevice* device = nullptr;   // null when never loaded or when the sample could not be made
    std::vector<int16_t> frames;     // the sample all buffers play: interleaved 16-bit stereo
};
static_assert(offsetof(SoundSlot, fileName) == 8 && offsetof(SoundSlot, device) == 16);

// The running program's device and slot table; null before start-up and after shutdown.
extern SoundDevice* soundDevice;
extern SoundSlot* soundSlots;

SoundDevice* CreateSoundDevice();
// A table of kSoundSlotCount cleared slots.
SoundSlot* CreateSoundSlotTable();

// Opens the output device in the device format above and gives `device` its mixer: 1 on success, 0 when
// there is no device (the program runs on without sound, and the error log says so). The device serves
// the whole program, so it follows no window.
int InitSound(SoundDevice& device);

// Unloads every slot of `soundSlots`, the last first, frees the table and nulls it; safe on null.
void ReleaseSoundSlotTable();
// Closes the output device, frees the record and nulls the pointer; safe on null. The slots go first.
void ReleaseSoundDevice(SoundDevice*& device);

void ClearSoundSlot(SoundSlot& slot);

// Unloads `slot` of the table, then loads the WAV file `path` into it with `count` buffers (clamped to
// 1..4): 1 when the slot holds the sample, else 0 with the slot left empty.
int LoadWaveIntoSlot(int slot, SoundDevice* device, const std::string& path, int count);

// The buffer of `slot` the next shot plays on, or -1 for none: the current one when it is idle; else,
// with more than one buffer, the next one in turn, stopped when it still plays (the oldest shot is cut).
// A single busy buffer is not restarted.
int PickPlayBuffer(int slot);

// Plays `slot` on the buffer PickPlayBuffer chooses with `volume` and `pan` in hundredths of a decibel:
// the buffer's index, or -1 when nothing played.
int PlaySlot(int slot, int32_t volume, int32_t pan);

// Whether buffer `buffer` of `slot` is playing; false for a buffer the slot does not have.
bool IsSlotBufferPlaying(int slot, int buffer);

// Stops and rewinds every buffer of `slot`.
void StopSoundSlot(int slot);
// Stops the slot's buffers and frees its sample; the slot is empty afterwards.
void UnloadSoundSlot(int slot);
