/*
 * Owns the sound device record and the slot table, and maps each slot's buffers onto mixer voices
 * with VoiceOf: slot 3, buffer 2 is voice 14. InitSound opens the platform output with MixVoices
 * as its callback and the new mixer as context, so the device thread ends up in SoundMixer::Mix.
 * LoadWaveIntoSlot empties the slot, reads and converts the WAV, and moves the frames in. PlaySlot
 * starts the voice that PickPlayBuffer chooses on those frames. A slot's voices are stopped before
 * its frames are freed, because the voices point into them.
 */
#include "audio/sound_slots.h"

#include <algorithm>
#include <utility>

#include "audio/sample_conversion.h"
#include "audio/wave_file.h"
#include "base/error_log.h"
#include "platform/audio_device.h"

SoundDevice* soundDevice = nullptr;
SoundSlot* soundSlots = nullptr;

namespace {

void MixVoices(int16_t* samples, int frameCount, void* context) {
    static_cast<SoundMixer*>(context)->Mix(samples, frameCount);
}

// The slot record when `slot` names one of the table, else null.
SoundSlot* SlotAt(int slot) {
    if (!soundSlots || slot < 0 || slot >= kSoundSlotCount) return nullptr;
    return &soundSlots[slot];
}

// The mixer a loaded slot plays on, or null when it has none.
SoundMixer* MixerOf(const SoundSlot& slot) {
    if (!slot.device || slot.bufferCount <= 0) return nullptr;
    return slot.device->mixer;
}

int VoiceOf(int slot, int buffer) { return slot * kBuffersPerSlot + buffer; }

}  // namespace

SoundDevice* CreateSoundDevice() { return new SoundDevice(); }

SoundSlot* CreateSoundSlotTable() { return new SoundSlot[kSoundSlotCount]; }

int InitSound(SoundDevice& device) {
    // A second call keeps the mixer that exists and reports success again.
    if (device.mixer) return 1;
    auto* mixer = new SoundMixer();
    if (!platform::OpenAudioDevice(kDeviceSamplesPerSecond, kDeviceChannels, MixVoices, mixer)) {
        // The record never got this mixer, so device.mixer stays null, and any later load into
        // this device leaves the slot empty.
        delete mixer;
        AppendErrorLogLine("No sound device: sound is off");
        return 0;
    }
    device.mixer = mixer;
    device.samplesPerSecond = kDeviceSamplesPerSecond;
    device.channels = kDeviceChannels;
    device.bitsPerSample = kDeviceBitsPerSample;
    return 1;
}

void ReleaseSoundSlotTable() {
    if (!soundSlots) return;
    // Each unload stops the slot's voices before freeing its frames, so the table can be deleted
    // after the loop.
    for (int slot = kSoundSlotCount - 1; slot >= 0; --slot) UnloadSoundSlot(slot);
    delete[] soundSlots;
    soundSlots = nullptr;
}

void ReleaseSoundDevice(SoundDevice*& device) {
    if (!device) return;
    if (device->mixer) {
        // The device thread stops calling the mixer before it goes.
        platform::CloseAudioDevice();
        delete device->mixer;
    }
    delete device;
    device = nullptr;
}

void ClearSoundSlot(SoundSlot& slot) {
    slot.bufferCount = 0;
    slot.currentBuffer = 0;
    slot.fileName = nullptr;
    slot.device = nullptr;
    // Swapping with an empty vector gives up the capacity as well, which clear() would keep.
    std::vector<int16_t>().swap(slot.frames);
}

void StopSoundSlot(int slot) {
    SoundSlot* record = SlotAt(slot);
    if (!record) return;
    SoundMixer* mixer = MixerOf(*record);
    if (!mixer) return;
    for (int buffer = 0; buffer < record->bufferCount; ++buffer) mixer->Stop(VoiceOf(slot, buffer));
}

void UnloadSoundSlot(int slot) {
    SoundSlot* record = SlotAt(slot);
    if (!record) return;
    // No voice reads the sample once its buffers are stopped, so it can go.
    StopSoundSlot(slot);
    std::vector<int16_t>().swap(record->frames);
    record->bufferCount = 0;
    record->currentBuffer = 0;
}

int LoadWaveIntoSlot(int slot, SoundDevice* device, const std::string& path, int count) {
    SoundSlot* record = SlotAt(slot);
    if (!record) return 0;
    UnloadSoundSlot(slot);
    record->currentBuffer = 0;
    record->device = device;
    // A request for 0 buffers becomes 1, and a request for 9 becomes 4.
    count = std::clamp(count, 1, kBuffersPerSlot);
    // Without a mixer, no file is read and the slot stays empty.
    if (!device || !device->mixer) {
        record->bufferCount = 0;
        record->fileName = nullptr;
        return 0;
    }

    record->fileName = path.c_str();
    WaveData wave;
    std::vector<int16_t> frames;
    bool loaded = ReadWaveFile(path, wave);
    if (loaded && !ConvertToDeviceFormat(wave, static_cast<uint32_t>(device->samplesPerSecond), frames)) {
        // The file was read but no sample can be made of it.
        record->device = nullptr;
        loaded = false;
    }
    record->fileName = nullptr;
    if (!loaded) {
        record->bufferCount = 0;
        return 0;
    }
    // The frames move in only after a successful read and conversion, so a failed load leaves the
    // slot empty after the unload above.
    record->frames = std::move(frames);
    record->bufferCount = count;
    return 1;
}

int PickPlayBuffer(int slot) {
    SoundSlot* record = SlotAt(slot);
    if (!record) return -1;
    SoundMixer* mixer = MixerOf(*record);
    if (!mixer) return -1;
    // Example: with 3 buffers and buffer 1 still playing, the current buffer becomes 2, and buffer
    // 2 is stopped if it is still sounding.
    if (!mixer->IsPlaying(VoiceOf(slot, record->currentBuffer))) return record->currentBuffer;
    // With one busy buffer the shot is dropped and -1 is returned.
    if (record->bufferCount <= 1) return -1;
    record->currentBuffer = (record->currentBuffer + 1) % record->bufferCount;
    const int voice = VoiceOf(slot, record->currentBuffer);
    if (mixer->IsPlaying(voice)) mixer->Stop(voice);
    return record->currentBuffer;
}

int PlaySlot(int slot, int32_t volume, int32_t pan) {
    const int buffer = PickPlayBuffer(slot);
    if (buffer < 0) return -1;
    // PickPlayBuffer returns 0 or more only after SlotAt and MixerOf have succeeded, so this index
    // and record.device->mixer are both valid here.
    const SoundSlot& record = soundSlots[slot];
    record.device->mixer->Start(VoiceOf(slot, buffer), record.frames.data(),
                                static_cast<uint32_t>(record.frames.size() / 2), volume, pan);
    return buffer;
}

bool IsSlotBufferPlaying(int slot, int buffer) {
    const SoundSlot* record = SlotAt(slot);
    // An unloaded slot has bufferCount 0, so every buffer of it reports as not playing.
    if (!record || buffer < 0 || buffer >= record->bufferCount) return false;
    const SoundMixer* mixer = MixerOf(*record);
    return mixer && mixer->IsPlaying(VoiceOf(slot, buffer));
}
