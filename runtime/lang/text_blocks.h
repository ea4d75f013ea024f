// The storage blocks of runtime strings.
#pragma once

#include <cstdint>

// The blocks of the smallest size hold nearly every string, and a game makes and drops such strings every
// frame ("level" + number, printed numbers), so each thread keeps a few of them for reuse instead of going
// to the allocator each time. Null when the storage cannot be had.
char* AllocateTextBlock(uint32_t size);
// Gives a block of `size` bytes from AllocateTextBlock back; null is ignored.
void FreeTextBlock(char* block, uint32_t size);

// A block on its way out: freed when this goes, so a caller can still read from it until then.
class ReleasedTextBlock {
  public:
    ReleasedTextBlock(char* block, uint32_t size) : block_(block), size_(size) {}
    ReleasedTextBlock(const ReleasedTextBlock&) = delete;
    ReleasedTextBlock& operator=(const ReleasedTextBlock&) = delete;
    ~ReleasedTextBlock() { FreeTextBlock(block_, size_); }

  private:
    char* block_;
    uint32_t size_;
};
