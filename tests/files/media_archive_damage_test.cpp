// A damaged archive appended to a program is said once, on standard error and in the error log, naming
// the program and what is wrong; the lookups go on as they would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "base/error_log.h"
#include "media_lookup_fixture.h"
#include "platform/files.h"

namespace {

using MediaArchiveDamageTest = MediaLookupTest;

// A program with its media appended, and where the parts of its archive lie.
struct Program {
    // The whole program image: a fake ELF start, 2000 filler bytes, then the archive, so damage
    // can be made at known positions.
    std::string bytes;
    size_t ballRecord = 0;  // the directory record of ball.png
    size_t ballData = 0;    // its stored bytes

    void SetUint32(size_t at, uint32_t value) { bytes.replace(at, 4, Uint32Bytes(value)); }
    // Little-endian: byte at+3 is shifted in first and ends up most significant, so the bytes 01
    // 00 00 00 give 1.
    uint32_t Uint32At(size_t at) const {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
        return value;
    }
    // The trailer ends the file: the tag's last letter sits at size - 5 and the four bytes after
    // it hold the directory offset.
    size_t DirectoryOffsetAt() const { return bytes.size() - 4; }
    // A record starts with its name's length byte, then the eight letters of "ball.png", then a
    // four-byte offset (read at +9), so the stored size follows at +13.
    size_t BallStoredSizeAt() const { return ballRecord + 1 + 8 + 4; }
};

Program MakeProgram() {
    // 3000 bytes plus "ball" makes the 3004 bytes that the unpack messages cite.
    const std::string ball = std::string(3000, 'b') + "ball";
    std::string archive, error;
    EXPECT_TRUE(BuildMediaArchive({{"ball.png", ball}, {"level1", "1\r\n2\r\n3\r\n"}, {"hit.wav", "RIFF"}},
                                  ArchiveOffsets::FromEnd, archive, error))
        << error;
    Program program;
    program.bytes =
        "\x7f"
        "ELF" +
        std::string(2000, '\x90') + archive;
    // The length byte 8 followed by the name finds the directory record, not the name's bytes
    // anywhere else.
    program.ballRecord = program.bytes.find(
        "\x08"
        "ball.png");
    // Offsets count from the end of the file, so the signed offset added to the size gives the
    // absolute start of the stored bytes, whose first four bytes hold the unpacked size.
    const int32_t offset = static_cast<int32_t>(program.Uint32At(program.ballRecord + 9));
    program.ballData = program.bytes.size() + offset;
    return program;
}

TEST_F(MediaArchiveDamageTest, EachDamageIsSaidOnceAndTheLookupGoesOn) {
    const struct {
        const char* what;
        std::function<void(Program&)> damage;
        const char* requested;
        std::string said;  // empty: nothing is said
        // 0 where the trailer is missing or its tag is wrong, which switches the archive off;
        // damage found later leaves it on.
        uint8_t enabledAfter;
        bool levelFound;  // another entry is still there
    } cases[] = {
        {"intact", [](Program&) {}, "missing.png", "", 1, true},
        {"no archive at all", [](Program& p) { p.bytes.resize(2004); }, "ball.png", "", 0, false},
        {"tag", [](Program& p) { p.bytes[p.bytes.size() - 5] = 'Y'; }, "ball.png",
         "its trailer tag reads \"sbY\" instead of \"sbX\"", 0, false},
        {"tag case", [](Program& p) { p.bytes[p.bytes.size() - 5] = 'x'; }, "ball.png",
         "its trailer tag reads \"sbx\" instead of \"sbX\"", 0, false},
        {"directory offset outside", [](Program& p) { p.SetUint32(p.DirectoryOffsetAt(), -100000); },
         "ball.png", "its directory offset -100000 points outside the file", 1, false},
        {"directory offset from the start", [](Program& p) { p.SetUint32(p.DirectoryOffsetAt(), 0); },
         "ball.png", "does not lie within the file", 1, false},
        {"directory offset shifted",
         [](Program& p) { p.SetUint32(p.DirectoryOffsetAt(), p.Uint32At(p.DirectoryOffsetAt()) + 1); },
         "ball.png", "its directory runs past the end of the file", 1, false},
        {"stored size one more",
         [](Program& p) { p.SetUint32(p.BallStoredSizeAt(), p.Uint32At(p.BallStoredSizeAt()) + 1); },
         "ball.png", "the entry \"ball.png\" does not unpack to the 3004 bytes it declares", 1, true},
        {"stored size past the end", [](Program& p) { p.SetUint32(p.BallStoredSizeAt(), 1u << 30); },
         "missing.png", "the entry \"ball.png\" does not lie within the file", 1, true},
        {"unpacked size", [](Program& p) { p.SetUint32(p.ballData, 3005); }, "ball.png",
         "the entry \"ball.png\" does not unpack to the 3005 bytes it declares", 1, true},
        {"unpacked size huge", [](Program& p) { p.SetUint32(p.ballData, 0xFFFFFFFF); }, "ball.png",
         "the entry \"ball.png\" claims 4294967295 bytes, more than the 256 MiB a lookup unpacks", 1, true},
        {"stream bytes", [](Program& p) { p.bytes[p.ballData + 4] = '\xFF'; }, "ball.png",
         "the entry \"ball.png\" does not unpack to the 3004 bytes it declares", 1, true},
        {"record name", [](Program& p) { p.bytes[p.ballRecord + 3] = '/'; }, "missing.png",
         "its directory holds \"ba/l.png\", which cannot be an entry name", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program program = MakeProgram();
        c.damage(program);
        // Each case writes a freshly damaged copy, so no damage carries over from the case before.
        const std::string path = Put("game", program.bytes);
        // Deleting the log first means the log compared below holds this case's report alone.
        DeleteErrorLog();
        context = MediaLookupContext();
        // Reporting is switched on explicitly for every new context.
        context.reportDamage = 1;
        // Setting the archive succeeds even when it is damaged; the damage shows only once a
        // lookup reads it.
        ASSERT_TRUE(SetMediaArchive(&context, path));

        ::testing::internal::CaptureStderr();
        std::string resolved = "previous";
        // The same failing lookup twice: the report must still appear only once, which the
        // single-line check below proves.
        EXPECT_FALSE(ResolveMediaFile(&context, c.requested, resolved));
        EXPECT_FALSE(ResolveMediaFile(&context, c.requested, resolved));
        // Whether another entry still resolves after the damage was met.
        const bool levelFound = ResolveMediaFile(&context, "level1", resolved);
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(context.archiveEnabled, c.enabledAfter);
        EXPECT_EQ(levelFound, c.levelFound);

        // An empty expectation means neither standard error nor the error log file may show
        // anything.
        if (c.said.empty()) {
            EXPECT_EQ(stderrText, "");
            EXPECT_FALSE(platform::FileExists(ErrorLogPath()));
            continue;
        }
        const std::string start = "test-files: the media archive " + path + " is damaged: ";
        ASSERT_EQ(stderrText.substr(0, start.size()), start);
        EXPECT_NE(stderrText.find(c.said, start.size()), std::string::npos) << stderrText;
        // The only line feed is the last character, so the repeated lookup said nothing again.
        EXPECT_EQ(stderrText.find('\n'), stderrText.size() - 1) << "one line";
        std::string logged = stderrText;
        // The log holds the same text, ending in a carriage return and line feed instead of a bare
        // line feed.
        logged.replace(logged.size() - 1, 1, "\r\n");
        EXPECT_EQ(ReadFile(ErrorLogPath()), logged);
    }
}

}  // namespace
