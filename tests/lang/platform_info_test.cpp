/*
 * Checks PlatformInfo's answers for its text keys, the date-and-time text and the machine
 * identifier built from the root volume serial. Keys match without regard to case but otherwise
 * exactly, and the C-string and RtString overloads must agree.
 */
#include "lang/platform_info.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/volume_serial.h"

namespace {

std::string Text(const RtString& s) { return std::string(s.CStr(), s.Length()); }

TEST(PlatformInfo, KeysInAnyCase) {
    struct Case {
        const char* key;
        const char* answer;
    };
    // Unknown keys, keys with extra blanks and a GLEXT key without a colon give NO_DATA, while the
    // empty key names the platform.
    const Case cases[] = {
        {"", "LINUX"},
        {"DEVICE", "DESKTOP"},
        {"device", "DESKTOP"},
        {"DeViCe", "DESKTOP"},
        {"NO_SUCH", "NO_DATA"},
        {"IDX", "NO_DATA"},
        {" ID", "NO_DATA"},
        {"GLEXT", "NO_DATA"},
        {"TIME ", "NO_DATA"},
        // No GL context is current in this process.
        {"GLEXT:glBindBufferARB", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Text(PlatformInfo(c.key)), c.answer);
        EXPECT_EQ(Text(PlatformInfo(RtString(c.key))), c.answer);
    }
}

TEST(PlatformInfo, TimeInEveryCaseHasTheSameShape) {
    // The year has four digits, and month and day are unpadded. Hours, minutes and seconds are two
    // characters, with a leading blank below ten, and seconds may reach 60.
    const std::regex shape(R"(\d{4}-(1[0-2]|[1-9])-(3[01]|[12]\d|[1-9]) [ 12]\d:[ 1-5]\d:[ 1-6]\d)");
    for (const char* key : {"time", "Time", "TIME"}) {
        const std::string answer = Text(PlatformInfo(key));
        EXPECT_TRUE(std::regex_match(answer, shape)) << key << ": " << answer;
    }
}

TEST(DateTimeText, DateUnpaddedTimePaddedWithBlanks) {
    struct Case {
        platform::LocalDateTime time;
        const char* text;
    };
    const Case cases[] = {
        {{2008, 1, 5, 9, 5, 7}, "2008-1-5  9: 5: 7"},
        {{2024, 12, 31, 23, 59, 59}, "2024-12-31 23:59:59"},
        {{2000, 10, 10, 0, 0, 0}, "2000-10-10  0: 0: 0"},
        {{1999, 6, 30, 10, 30, 60}, "1999-6-30 10:30:60"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(DateTimeText(c.time)), c.text);
}

TEST(MachineId, MaskedSerialLeastSignificantByteFirst) {
    // A serial that masks to 0x12345678 is written from its lowest byte.
    EXPECT_EQ(Text(MachineIdText(0x12345678u ^ 0x5A3C96E1u)), "78563412");
    EXPECT_EQ(Text(MachineIdText(0x5A3C96E1u)), "00000000");
    EXPECT_EQ(Text(MachineIdText(kDefaultVolumeSerial)), "0C81C65A");
    EXPECT_EQ(Text(MachineIdText(0xFFFFFFFFu)), "1E69C3A5");

    // Both halves of a 64-bit file-system identifier count.
    EXPECT_EQ(platform::FoldVolumeId(0x1111111122222222u), 0x33333333u);
    EXPECT_EQ(platform::FoldVolumeId(0x12345678u), 0x12345678u);
    EXPECT_EQ(platform::FoldVolumeId(0xABCDEF0000000000u), 0xABCDEF00u);
}

TEST(MachineId, AnswerForTheRootFileSystem) {
    // The serial starts at the default, so the expected text is still defined if the read leaves
    // it untouched.
    uint32_t serial = kDefaultVolumeSerial;
    platform::ReadRootVolumeSerial(serial);
    for (const char* key : {"ID", "id", "Id"}) {
        const std::string answer = Text(PlatformInfo(key));
        EXPECT_TRUE(std::regex_match(answer, std::regex("[0-9A-F]{8}"))) << answer;
        EXPECT_EQ(answer, Text(MachineIdText(serial)));
    }
}

}  // namespace
