#include "audio/sound_commands.h"

#include <algorithm>
#include <string>

#include "audio/sound_slots.h"
#include "files/media_lookup.h"

namespace {

constexpr int kHandleSlotFactor = 256;

// A slot argument: truncated, above the table the last slot, below 0 none (-1).
int SlotNumber(RtNumber slot) {
    const RtInt number = TruncateToInt(slot);
    if (number < 0) return -1;
    return std::min(number, kSoundSlotCount - 1);
}

}  // namespace

int32_t BufferVolume(RtNumber volume) {
    const RtNumber scaled = volume * 100;
    // Not-a-number is silence, as the lowest volume is.
    const int32_t percent = scaled >= 0 ? TruncateToInt(std::min<RtNumber>(scaled, 100)) : 0;
    return percent * 100 - 10000;
}

int32_t BufferPan(RtNumber pan) { return TruncateToInt(std::clamp<RtNumber>(pan, -1, 1) * 10000); }

RtNumber LoadSound(const RtString& fileName, RtNumber slot, RtNumber bufferCount) {
    const int number = SlotNumber(slot);
    if (number < 0) return 0;
    std::string path;
    // A name that resolves to nothing is still loaded, from no file, so the slot ends up empty.
    if (!ResolveMediaFile(mediaLookup, fileName.CStr(), path)) path.clear();
    return LoadWaveIntoSlot(number, soundDevice, path, TruncateToInt(bufferCount));
}

RtNumber PlaySound(RtNumber slot, RtNumber pan, RtNumber volume) {
    const int number = SlotNumber(slot);
    if (number < 0) return -1;
    const int buffer = PlaySlot(number, BufferVolume(volume), BufferPan(pan));
    if (buffer < 0) return -1;
    return buffer + kHandleSlotFactor * number;
}

RtNumber IsSoundPlaying(RtNumber handle) {
    if (!(handle >= 0)) return 0;
    const RtInt h = TruncateToInt(handle);
    return IsSlotBufferPlaying(h / kHandleSlotFactor, h % kHandleSlotFactor) ? 1 : 0;
}

void StopAllSounds() {
    for (int slot = 0; slot < kSoundSlotCount; ++slot) StopSoundSlot(slot);
}
