// The identifier of the file system the program's machine boots from.
#pragma once

#include <cstdint>

namespace platform {

// The root file system's identifier folded to 32 bits. False when it cannot be read or the file system
// has none (an identifier of 0); `serial` is then left alone.
bool ReadRootVolumeSerial(uint32_t& serial);

// Both halves of a 64-bit file-system identifier count: folded by XOR.
constexpr uint32_t FoldVolumeId(uint64_t id) { return static_cast<uint32_t>(id ^ (id >> 32)); }

}  // namespace platform
