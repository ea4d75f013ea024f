// Facts about the machine the game runs on, asked for by key.
#pragma once

#include <cstdint>

#include "lang/rt_string.h"
#include "lang/string_commands.h"
#include "platform/local_time.h"

// The key is matched without regard to ASCII case:
//   ""             "LINUX"
//   "GLEXT:name"   "1" when the current GL context offers the entry point name (in the case given), else "0"
//   "ID"           8 hexadecimal digits that identify the machine (MachineIdText)
//   "DEVICE"       "DESKTOP"
//   "TIME"         the local date and time (DateTimeText)
// Any other key gives "NO_DATA". Never fails.
RtString PlatformInfo(TextArgument key);

// The identifier used when the machine gives no volume serial.
inline constexpr uint32_t kDefaultVolumeSerial = 0x00FA17ED;
// The serial masked, its bytes from least to most significant, two capital hexadecimal digits each.
RtString MachineIdText(uint32_t volumeSerial);

// Year-month-day without padding, then hours, minutes and seconds padded to two places with a blank:
// "2008-1-5  9: 5: 7".
RtString DateTimeText(const platform::LocalDateTime& time);
