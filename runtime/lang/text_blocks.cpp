#include "lang/text_blocks.h"

#include <sanitizer/asan_interface.h>

#include <new>

#include "lang/rt_string.h"

namespace {

constexpr int kKeptBlocks = 16;
constexpr uint32_t kKeptSize = RtString::kBlockSize;

// Blocks kept for reuse are poisoned while they wait, so a string read after its release is still caught
// in a sanitizer build. The store itself needs no destruction, so strings that go after the thread's own
// clean-up (static ones at exit) still find it, closed, and free their blocks at once.
struct KeptBlocks {
    char* blocks[kKeptBlocks];
    int count;
    bool closed;
};

constinit thread_local KeptBlocks keptBlocks{};

// Frees the kept blocks when the thread ends and closes the store.
struct KeptBlocksRelease {
    ~KeptBlocksRelease() {
        KeptBlocks& kept = keptBlocks;
        while (kept.count > 0) {
            char* block = kept.blocks[--kept.count];
            ASAN_UNPOISON_MEMORY_REGION(block, kKeptSize);
            delete[] block;
        }
        kept.closed = true;
    }
};

thread_local KeptBlocksRelease keptBlocksRelease;

}  // namespace

char* AllocateTextBlock(uint32_t size) {
    // The first use on a thread arranges the release at its end, before any static string goes.
    static_cast<void>(&keptBlocksRelease);
    KeptBlocks& kept = keptBlocks;
    if (size == kKeptSize && kept.count > 0) {
        char* block = kept.blocks[--kept.count];
        ASAN_UNPOISON_MEMORY_REGION(block, kKeptSize);
        return block;
    }
    return new (std::nothrow) char[size];
}

void FreeTextBlock(char* block, uint32_t size) {
    if (block == nullptr) return;
    KeptBlocks& kept = keptBlocks;
    if (size == kKeptSize && kept.count < kKeptBlocks && !kept.closed) {
        static_cast<void>(&keptBlocksRelease);
        ASAN_POISON_MEMORY_REGION(block, kKeptSize);
        kept.blocks[kept.count++] = block;
        return;
    }
    delete[] block;
}
