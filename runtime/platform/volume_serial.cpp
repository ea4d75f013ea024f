/*
 * Reads the root file system's identifier through statvfs and folds its two halves into 32 bits.
 */
#include "platform/volume_serial.h"

#include <sys/statvfs.h>

namespace platform {

bool ReadRootVolumeSerial(uint32_t& serial) {
    struct statvfs info {};
    if (statvfs("/", &info) != 0) return false;
    const uint32_t folded = FoldVolumeId(static_cast<uint64_t>(info.f_fsid));
    // A fold of 0 is also refused, e.g. an identifier with equal halves such as
    // 0x0000000500000005.
    if (folded == 0) return false;
    serial = folded;
    return true;
}

}  // namespace platform
