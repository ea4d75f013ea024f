/*
 * Defines the eight-entry channel table the channel commands share.
 */
#include "files/file_channel_table.h"

FileChannel fileChannels[kFileChannelCount];
