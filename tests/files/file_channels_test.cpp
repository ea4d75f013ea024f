#include "files/file_channels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/end_program.h"
#include "files/file_channel_table.h"
#include "lang/runtime_error_test_support.h"
#include "support/temp_folder.h"

namespace {

class FileChannels : public ::testing::Test {
  protected:
    void TearDown() override { CloseAllFileChannels(); }

    // A file in the test's folder holding exactly `bytes`; returns its path.
    std::string MakeFile(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }
    std::string Read(const std::string& name) const { return folder_.Read(name); }

  private:
    ScopedTempFolder folder_;
};

// The end path runs this as the shutdown, so a child that ends with an error reports where channel 0 was.
void ReportChannelZeroPosition() { std::fprintf(stderr, "position %u\n", fileChannels[0].position); }

TEST_F(FileChannels, ReadsLinesUntilTheEndOfAFileWithoutAFinalLineFeed) {
    ASSERT_EQ(OpenFileChannel(0, MakeFile("lines", "ab\r\ncd").c_str(), 1), 1);
    EXPECT_EQ(fileChannels[0].size, 6u);
    RtString line;
    const struct {
        const char* text;
        uint32_t position;
        RtNumber endOfFile;
    } reads[] = {{"ab", 4, 0}, {"cd", 7, 1}};  // the end of the file ends the last line one byte past it
    for (const auto& read : reads) {
        ReadFileLine(0, line);
        EXPECT_STREQ(line.CStr(), read.text);
        EXPECT_EQ(fileChannels[0].position, read.position) << read.text;
        EXPECT_EQ(IsEndOfFile(0), read.endOfFile) << read.text;
    }
    SetShutdownRoutine(ReportChannelZeroPosition);
    ExpectRuntimeError([&] { ReadFileLine(0, line); }, 3, "position 7");
    SetShutdownRoutine(nullptr);
}

TEST_F(FileChannels, ReadsTypedValuesLittleEndianAndUnsigned) {
    const double onePointFive = 1.5;
    std::string doubleBytes(8, '\0');
    std::memcpy(doubleBytes.data(), &onePointFive, 8);
    const struct {
        std::string bytes;
        void (*read)(RtNumber, RtNumber&);
        RtNumber value;
    } cases[] = {
        {"\xFF", ReadFileByte, 255},
        {"\x34\x12", ReadFileWord, 4660},
        {"\xFF\xFF", ReadFileWord, 65535},
        {"\xFF\xFF\xFF\xFF", ReadFileLong, 4294967295.0},
        {std::string("\x70\x11\x01\x00", 4), ReadFileLong, 70000},
        {doubleBytes, ReadFileDouble, 1.5},
        {" 12abc\r\n", ReadFileNumber, 12},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(OpenFileChannel(3, MakeFile("value", c.bytes).c_str(), 1), 1);
        RtNumber value = -1;
        c.read(3, value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(fileChannels[3].position, c.bytes.size()) << c.value;
        EXPECT_EQ(IsEndOfFile(3), 1) << c.value;
        CloseFileChannel(3);
    }
}

TEST_F(FileChannels, ReadsStringsOfAFixedCountThatEndAtTheirFirstZero) {
    ASSERT_EQ(OpenFileChannel(1, MakeFile("text", std::string("ab\0cdxyz", 8)).c_str(), 1), 1);
    RtString text = "old";
    ReadFileString(1, text, 5.9);
    EXPECT_STREQ(text.CStr(), "ab");
    EXPECT_EQ(text.Length(), 2u);
    EXPECT_EQ(fileChannels[1].position, 5u);
    ReadFileString(1, text, 3);
    EXPECT_STREQ(text.CStr(), "xyz");
    // No count: nothing is read and the channel number is not even looked at.
    ReadFileString(99, text, 0);
    EXPECT_STREQ(text.CStr(), "");
    EXPECT_EQ(fileChannels[1].position, 8u);
}

TEST_F(FileChannels, WritesEachKindOfValue) {
    const double onePointFive = 1.5;
    std::string doubleBytes(8, '\0');
    std::memcpy(doubleBytes.data(), &onePointFive, 8);
    const struct {
        std::function<void()> write;
        std::string bytes;
    } cases[] = {
        {[] { WriteFileByte(2, 300); }, "\x2C"},
        {[] { WriteFileByte(2, -1); }, "\xFF"},
        {[] { WriteFileByte(2, 65.9); }, "A"},
        {[] { WriteFileWord(2, 70000); }, "\x70\x11"},
        {[] { WriteFileWord(2, -1); }, "\xFF\xFF"},
        // All 32 bits: the values a long read gives come back, not only those up to 65535.
        {[] { WriteFileLong(2, 70000); }, std::string("\x70\x11\x01\x00", 4)},
        {[] { WriteFileLong(2, 4294967295.0); }, "\xFF\xFF\xFF\xFF"},
        {[] { WriteFileLong(2, -2); }, "\xFE\xFF\xFF\xFF"},
        {[] { WriteFileDouble(2, 1.5); }, doubleBytes},
        {[] { WriteFileString(2, "ab"); }, "ab"},
        {[] { WriteFileString(2, ""); }, ""},
        {[] { WriteFileLine(2, "ab"); }, "ab\r\n"},
        {[] { WriteFileNumber(2, 2.5); }, "2.5\r\n"},
        {[] { WriteFileNumber(2, 1e10); }, "1.e+010\r\n"},
    };
    for (const auto& c : cases) {
        MakeFile("out", "previous contents");
        ASSERT_EQ(OpenFileChannel(2, Path("out").c_str(), 0), 1);
        EXPECT_EQ(IsEndOfFile(2), 1);  // a new file has no size
        c.write();
        EXPECT_EQ(fileChannels[2].position, 0u);
        EXPECT_EQ(fileChannels[2].size, 0u);
        CloseFileChannel(2);
        EXPECT_EQ(Read("out"), c.bytes);
    }
}

TEST_F(FileChannels, LongValuesComeBackAsTheyWereWritten) {
    const RtNumber values[] = {0, 65535, 65536, 70000, 4294967295.0};
    ASSERT_EQ(OpenFileChannel(0, Path("longs").c_str(), 0), 1);
    for (RtNumber value : values) WriteFileLong(0, value);
    ASSERT_EQ(OpenFileChannel(0, Path("longs").c_str(), 1), 1);
    for (RtNumber value : values) {
        RtNumber back = -1;
        ReadFileLong(0, back);
        EXPECT_EQ(back, value);
    }
}

TEST_F(FileChannels, ChannelNumbersAreTruncatedAndCheckedByEveryCommandButTheEndTest) {
    const std::string path = MakeFile("data", "x");
    ASSERT_EQ(OpenFileChannel(7.9, path.c_str(), 1), 1);
    EXPECT_TRUE(fileChannels[7].handle.IsOpen());
    EXPECT_EQ(IsEndOfFile(7), 0);
    // The end test answers "at the end" for a channel that does not exist and touches nothing.
    for (RtNumber channel : {8.0, -1.0, 1e12, -1e12}) EXPECT_EQ(IsEndOfFile(channel), 1) << channel;

    RtNumber value = 0;
    RtString text;
    const std::function<void()> outOfRange[] = {
        [&] { OpenFileChannel(8, path.c_str(), 1); },
        [&] { OpenFileChannel(-1, path.c_str(), 1); },
        [&] { CloseFileChannel(8); },
        [&] { ReadFileByte(8, value); },
        [&] { ReadFileString(8, text, 1); },
        [&] { ReadFileLine(-1, text); },
        [&] { WriteFileLine(8, "x"); },
        [&] { WriteFileNumber(1e12, 1); },
    };
    for (const auto& command : outOfRange) ExpectRuntimeError(command, 7);
}

TEST_F(FileChannels, FailedReadsAndWritesEndTheProgramWithAFileError) {
    RtNumber value = 0;
    RtString text;
    const struct {
        std::string bytes;
        std::function<void()> command;
        const char* position;
    } cases[] = {
        // A fixed-width read counts its width first, so the end report sees it moved.
        {"", [&] { ReadFileByte(0, value); }, "position 1"},
        {"abc", [&] { ReadFileLong(0, value); }, "position 4"},
        {"", [&] { ReadFileLine(0, text); }, "position 0"},
        {"abc", [&] { ReadFileString(0, text, 4); }, "position 4"},
        {"abc", [&] { ReadFileString(0, text, 2e9); }, "position 2000000000"},
        // A channel opened for reading cannot be written.
        {"abc", [&] { WriteFileByte(0, 1); }, "position 0"},
    };
    SetShutdownRoutine(ReportChannelZeroPosition);
    for (const auto& c : cases) {
        ASSERT_EQ(OpenFileChannel(0, MakeFile("short", c.bytes).c_str(), 1), 1);
        ExpectRuntimeError(c.command, 3, c.position);
    }
    // A closed channel can be neither read nor written.
    CloseFileChannel(0);
    ExpectRuntimeError([&] { ReadFileDouble(0, value); }, 3);
    ExpectRuntimeError([&] { WriteFileLine(0, "x"); }, 3);
    SetShutdownRoutine(nullptr);
}

// Channels reading a file share it with each other; a channel writing a file holds it alone.
TEST_F(FileChannels, ReadersShareAFileAndAWriterHoldsItAlone) {
    const std::string path = MakeFile("held", "keep me");
    EXPECT_EQ(OpenFileChannel(0, Path("missing").c_str(), 1), 0);
    EXPECT_FALSE(fileChannels[0].handle.IsOpen());
    EXPECT_EQ(OpenFileChannel(0, Path("no-such-folder/out").c_str(), 0), 0);

    ASSERT_EQ(OpenFileChannel(0, path.c_str(), 1), 1);
    EXPECT_EQ(OpenFileChannel(1, path.c_str(), 1), 1) << "a second reader";
    EXPECT_EQ(GetFileLength(path.c_str()), 7);
    // The refused create must not have emptied the file the readers hold.
    EXPECT_EQ(OpenFileChannel(2, path.c_str(), 0), 0);
    EXPECT_EQ(Read("held"), "keep me");

    // Opening the channels again lets go of the file they held; then a writer has it alone.
    ASSERT_EQ(OpenFileChannel(0, MakeFile("other", "").c_str(), 1), 1);
    CloseFileChannel(1);
    ASSERT_EQ(OpenFileChannel(2, path.c_str(), 0), 1);
    EXPECT_EQ(OpenFileChannel(1, path.c_str(), 1), 0);
    EXPECT_EQ(GetFileLength(path.c_str()), 0) << "a file being written cannot be opened";
    CloseFileChannel(2);
    EXPECT_EQ(GetFileLength(Path("missing").c_str()), 0);
    // Either separator names the same file.
    MakeFile("held", "keep me");
    ASSERT_EQ(OpenFileChannel(1, (Path("") + "\\held").c_str(), 1), 1);
    EXPECT_EQ(fileChannels[1].size, 7u);
}

}  // namespace
