/*
 * Answers machine queries by key. PlatformInfo uppercases the key once, then compares it with
 * fixed names; GL entry-point checks go to the platform layer, machine identity to MachineIdText
 * and the clock reading to DateTimeText. Any key that matches none of these falls through to one
 * fixed answer.
 */
#include "lang/platform_info.h"

#include <string>
#include <string_view>

#include "lang/number_text.h"
#include "platform/gl_entry_point.h"
#include "platform/volume_serial.h"

namespace {

constexpr uint32_t kIdMask = 0x5A3C96E1;
constexpr std::string_view kGLEntryKey = "GLEXT:";

}  // namespace

RtString PlatformInfo(TextArgument key) {
    const RtString upper = ToUpperText(key);
    const std::string_view name(upper.CStr(), upper.Length());
    if (name.empty()) return RtString("LINUX");
    // Only the prefix is compared, and on the uppercased key, so "glext:" matches too.
    if (name.starts_with(kGLEntryKey)) {
        // The entry point's name keeps the caller's case: GL names are case-sensitive.
        const std::string entryPoint(key.View().substr(kGLEntryKey.size()));
        return RtString(platform::HasGLEntryPoint(entryPoint.c_str()) ? "1" : "0");
    }
    if (name == "ID") {
        // The serial starts at the default, so that value stands whenever the read leaves it
        // untouched.
        uint32_t serial = kDefaultVolumeSerial;
        platform::ReadRootVolumeSerial(serial);
        return MachineIdText(serial);
    }
    if (name == "DEVICE") return RtString("DESKTOP");
    if (name == "TIME") return DateTimeText(platform::ReadLocalDateTime());
    return RtString("NO_DATA");
}

RtString MachineIdText(uint32_t volumeSerial) {
    // After the XOR, bytes are taken least significant first, so serial 0 yields the mask's own
    // bytes in that order.
    const uint32_t masked = volumeSerial ^ kIdMask;
    const uint8_t bytes[4] = {static_cast<uint8_t>(masked), static_cast<uint8_t>(masked >> 8),
                              static_cast<uint8_t>(masked >> 16), static_cast<uint8_t>(masked >> 24)};
    return HexOfBytes(bytes, sizeof bytes);
}

RtString DateTimeText(const platform::LocalDateTime& time) {
    char number[kNumberTextSize];
    RtString text;
    // Writes the unpadded decimal value, then the separator that follows it.
    const auto appendInt = [&](int value, const char* after) {
        FormatIntText(value, number);
        text.Append(number);
        text.Append(after);
    };
    appendInt(time.year, "-");
    appendInt(time.month, "-");
    appendInt(time.day, " ");
    text.Append(FormatFixed(2, 0, time.hour));
    text.Append(":");
    text.Append(FormatFixed(2, 0, time.minute));
    text.Append(":");
    text.Append(FormatFixed(2, 0, time.second));
    return text;
}
