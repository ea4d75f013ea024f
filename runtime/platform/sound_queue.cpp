/*
 * Mixes a caller-fed stream of 16-bit samples into the mixer's output through a post-mix effect.
 * The samples wait in a ring sized for four seconds of the mixer's format. QueueSound appends on
 * the caller's thread and AddQueuedSound drains on the audio thread, while the mutex guards the
 * ring, its read position and its count. OpenSoundQueue must succeed before any samples are taken.
 */
#include "platform/sound_queue.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// At 44100 samples a second in stereo the ring holds 44100 × 2 × 4 = 352800 samples.
constexpr size_t kRoomSeconds = 4;

// A ring of samples, filled on the main thread and drained on the audio thread.
struct Queue {
    bool open = false;
    std::mutex lock;
    std::vector<int16_t> ring;
    size_t readAt = 0;
    size_t count = 0;
};
Queue queue;

// Runs after the mixer's own channels and music, on the audio thread.
void AddQueuedSound(int /*channel*/, void* stream, int length, void* /*userData*/) {
    auto* out = static_cast<int16_t*>(stream);
    const size_t wanted = static_cast<size_t>(length) / sizeof(int16_t);
    std::lock_guard guard(queue.lock);
    // Output beyond what is queued is left as the mixer made it.
    const size_t taken = std::min(wanted, queue.count);
    for (size_t i = 0; i < taken; ++i) {
        const int32_t sum = out[i] + queue.ring[queue.readAt];
        // Summed in 32 bits and clamped, so 30000 + 10000 gives 32767 instead of wrapping.
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, std::numeric_limits<int16_t>::min(),
                                                          std::numeric_limits<int16_t>::max()));
        queue.readAt = (queue.readAt + 1) % queue.ring.size();
    }
    queue.count -= taken;
}

}  // namespace

bool OpenSoundQueue(MixerFormat& format) {
    if (queue.open || !AcquireMixer(format)) return false;
    {
        std::lock_guard guard(queue.lock);
        queue.ring.assign(static_cast<size_t>(format.samplesPerSecond) * format.channels * kRoomSeconds, 0);
        queue.readAt = 0;
        queue.count = 0;
    }
    if (queue.ring.empty() || !Mix_RegisterEffect(MIX_CHANNEL_POST, AddQueuedSound, nullptr, nullptr)) {
        ReleaseMixer();
        return false;
    }
    queue.open = true;
    return true;
}

void QueueSound(const int16_t* samples, size_t count) {
    if (!queue.open) return;
    std::lock_guard guard(queue.lock);
    const size_t size = queue.ring.size();
    // Only the free room is filled: with 8 slots, 6 queued and 5 offered, 2 are taken and 3
    // dropped.
    const size_t taken = std::min(count, size - queue.count);
    // The write position is just past the last queued sample, wrapping around the ring.
    size_t writeAt = (queue.readAt + queue.count) % size;
    for (size_t i = 0; i < taken; ++i) {
        queue.ring[writeAt] = samples[i];
        writeAt = writeAt + 1 == size ? 0 : writeAt + 1;
    }
    queue.count += taken;
}

size_t QueuedSoundSamples() {
    std::lock_guard guard(queue.lock);
    return queue.count;
}

void CloseSoundQueue() {
    if (!queue.open) return;
    // The effect is removed first, so the audio thread no longer reads the ring when it is cleared
    // below.
    Mix_UnregisterEffect(MIX_CHANNEL_POST, AddQueuedSound);
    ReleaseMixer();
    std::lock_guard guard(queue.lock);
    queue.open = false;
    queue.ring.clear();
    queue.count = 0;
}

}  // namespace platform
