// Variables registered by name, so an attached debugger can show and change them.
#pragma once

#include <cstddef>
#include <cstdint>

// What a registered variable's storage holds.
enum RegistryKind : int32_t {
    kRegistryNumber = 0,       // one RtNumber
    kRegistryNumberArray = 2,  // an RtArray of numbers
    kRegistryRecord = 4,       // a record of numbers, or an RtArray of such records
};

// One registered variable. The debugger reads these from the program's memory, so the layout is fixed:
// name, 32-bit kind, storage, each address at pointer width.
struct RegistryEntry {
    const char* name;  // zero-terminated
    int32_t kind;      // RegistryKind
    void* storage;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(RegistryEntry) == 12);
static_assert(offsetof(RegistryEntry, kind) == 4 && offsetof(RegistryEntry, storage) == 8);
#else
static_assert(sizeof(RegistryEntry) == 24);
static_assert(offsetof(RegistryEntry, kind) == 8 && offsetof(RegistryEntry, storage) == 16);
#endif

// A 32-bit count followed by the entries. Removal moves the last entry into the gap, so entry order is
// kept only until the first removal.
template <int32_t Capacity>
struct VariableRegistry {
    static constexpr int32_t kCapacity = Capacity;

    int32_t count = 0;
    RegistryEntry entries[static_cast<std::size_t>(Capacity)];

    // Appends an entry; a full registry refuses it (the variable is then not visible to a debugger).
    bool Add(const char* name, int32_t kind, void* storage) {
        if (count < 0 || count >= Capacity) return false;
        entries[count] = RegistryEntry{name, kind, storage};
        ++count;
        return true;
    }

    // Removes the entry of the variable at `storage`; an unknown address changes nothing.
    void Remove(const void* storage) {
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i].storage != storage) continue;
            entries[i] = entries[count - 1];
            --count;
            return;
        }
    }
};

// The program's globals. Constant-initialised, so static initialisers of any translation unit may fill it.
using GlobalRegistry = VariableRegistry<1024>;
// One per running routine, held in that routine's frame.
using LocalRegistry = VariableRegistry<64>;

extern constinit GlobalRegistry globalRegistry;
