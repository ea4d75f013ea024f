// The largest single allocation made while a test watches, to show that a count a file declares is not
// allocated before the file is known to hold it and the count is within the limits. Replaces the global
// allocation functions: include it in one source file of a test program.
#pragma once

#include <cstdlib>
#include <new>

namespace {
bool watchingAllocations = false;
size_t largestAllocation = 0;

void* Allocate(size_t size) {
    if (watchingAllocations && size > largestAllocation) largestAllocation = size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
