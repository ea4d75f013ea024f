// The table behind the file channel commands. Apart from the commands, so that code including every
// command does not see the platform's file type.
#pragma once

#include <cstdint>

#include "platform/files.h"

constexpr int kFileChannelCount = 8;

struct FileChannel {
    platform::File handle;  // closed when the channel is
    uint32_t size = 0;      // the file's size at opening; 0 for a channel opened for writing
    uint32_t position = 0;  // bytes the reads have consumed since opening
};

// Cleared at program start.
extern FileChannel fileChannels[kFileChannelCount];
