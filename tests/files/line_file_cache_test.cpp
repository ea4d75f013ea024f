#include "files/line_file_cache.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/end_program.h"
#include "base/error_state.h"
#include "core/startup.h"
#include "files/data_line_commands.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

class LineFiles : public ::testing::Test {
  protected:
    void SetUp() override { errorState.errorCode = 0; }
    // A changed cache goes back to its file while the folder still exists.
    void TearDown() override { SelectLineFile(nullptr); }

    std::string MakeFile(const std::string& name, const std::string& bytes) {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }
    std::string Read(const std::string& name) const { return folder_.Read(name); }

    RtString LineText(const std::string& path, RtNumber line) {
        RtString text = "untouched";
        ReadDataLineText(path.c_str(), line, text);
        return text;
    }
    RtNumber LineNumber(const std::string& path, RtNumber line) {
        RtNumber value = -1;
        ReadDataLineNumber(path.c_str(), line, value);
        return value;
    }

  private:
    ScopedTempFolder folder_;
};

TEST_F(LineFiles, ReadsLinesWithoutTheirTrailingControlCharacters) {
    const std::string path = MakeFile("level1", "12abc\r\n   \r\n\t\n7\xE9\x01\n \t8\x7F\n");
    const struct {
        RtNumber line;
        const char* text;
        RtNumber number;
        RtNumber code;
    } cases[] = {
        {0, "12abc", 12, 0},    {0.9, "12abc", 12, 0},  {1, "   ", 0, 0},  // spaces are kept
        {2, "NO_DATA", 0, 0},   {3, "7\xE9", 7, 0},                        // a letter above 127 stays
        {4, " \t8\x7F", 8, 0},  {5, "NO_DATA", 0, 0},                      // past the last line
        {255, "NO_DATA", 0, 0}, {256, "NO_DATA", 0, 7}, {-1, "NO_DATA", 0, 7}, {1e12, "NO_DATA", 0, 7},
    };
    for (const auto& c : cases) {
        errorState.errorCode = 0;
        EXPECT_STREQ(LineText(path, c.line).CStr(), c.text) << c.line;
        EXPECT_EQ(LineNumber(path, c.line), c.number) << c.line;
        EXPECT_EQ(errorState.errorCode, c.code) << c.line;
    }
}

// The level loop asks for a missing level hundreds of times a frame: the name is looked for once, and
// again only once another name was selected in between.
TEST_F(LineFiles, AMissingFileIsLookedForOncePerSelection) {
    const std::string path = Path("level9");
    for (int attempt = 0; attempt < 2; ++attempt) {
        errorState.errorCode = 0;
        EXPECT_STREQ(LineText(path, 0).CStr(), "NO_FILE");
        EXPECT_EQ(errorState.errorCode, 3);
        EXPECT_EQ(LineNumber(path, 0), 0);
    }
    MakeFile("level9", "5\n");
    EXPECT_STREQ(LineText(path, 0).CStr(), "NO_FILE") << "the name is not looked for again";
    EXPECT_STREQ(LineText("", 0).CStr(), "NO_FILE");
    EXPECT_EQ(LineNumber(path, 0), 5) << "selected anew, the file that appeared is found";
}

TEST_F(LineFiles, CachesTheSelectedFileAndReloadsItWhenSelectedAgain) {
    const std::string first = MakeFile("first", "1\n");
    const std::string second = MakeFile("second", "2\n");
    EXPECT_EQ(LineNumber(first, 0), 1);
    MakeFile("first", "10\n");
    EXPECT_EQ(LineNumber(first, 0), 1) << "the same file again is read from the cache";
    EXPECT_EQ(LineNumber(second, 0), 2);
    EXPECT_EQ(LineNumber(first, 0), 10) << "selected again, the file is read anew";
    // Names are compared as given: another spelling of the same file selects it anew.
    MakeFile("first", "11\n");
    EXPECT_EQ(LineNumber(Path("") + "\\first", 0), 11);
}

TEST_F(LineFiles, WritesGoBackWhenAnotherFileIsSelected) {
    const std::string path = MakeFile("level2", "a\r\nb\r\nc\r\n");
    RtNumber value = 0;
    ReadDataLineNumber(path.c_str(), 5, value);
    WriteDataLineText(path.c_str(), 5, "x");
    WriteDataLineText(path.c_str(), 1, "  b2  ");
    EXPECT_STREQ(LineText(path, 5).CStr(), "x");
    EXPECT_EQ(Read("level2"), "a\r\nb\r\nc\r\n") << "nothing is written before another file is selected";

    LineNumber(MakeFile("other", "1\n"), 0);
    EXPECT_EQ(Read("level2"), "a\r\n  b2  \r\nc\r\n\r\n\r\nx\r\n");
    // A clean cache is not written again.
    EXPECT_EQ(LineNumber(path, 1), 0);
    MakeFile("level2", "changed on disk\n");
    LineNumber(Path("other"), 0);
    EXPECT_EQ(Read("level2"), "changed on disk\n");
}

TEST_F(LineFiles, WritesNumbersAndLongTextsAndCreatesMissingFiles) {
    const std::string path = Path("scores");  // does not exist yet
    const std::string longText(2000, 'x');
    WriteDataLineNumber(path.c_str(), 0.9, 2.5);
    WriteDataLineNumber(path.c_str(), 1, 3);
    WriteDataLineNumber(path.c_str(), 2, -0.25);
    WriteDataLineNumber(path.c_str(), 3, 1e10);
    WriteDataLineText(path.c_str(), 4, longText.c_str());
    EXPECT_EQ(errorState.errorCode, 3) << "the missing file was recorded";
    EXPECT_EQ(std::string(LineText(path, 4).CStr()), longText.substr(0, 1023));

    errorState.errorCode = 0;
    WriteDataLineNumber(path.c_str(), 256, 9);
    WriteDataLineText(path.c_str(), -1, "no");
    EXPECT_EQ(errorState.errorCode, 7);
    EXPECT_EQ(lineFileCache.lastLine, 4);

    SelectLineFile(nullptr);
    EXPECT_EQ(Read("scores"), "2.5\r\n3\r\n-0.25\r\n1.e+010\r\n" + longText.substr(0, 1023) + "\r\n");
    EXPECT_EQ(LineNumber(path, 3), 1e10);
}

TEST_F(LineFiles, LinesBeyondTheCacheAreNotRead) {
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += std::to_string(i) + "\n";
    const std::string path = MakeFile("big", lines);
    EXPECT_EQ(LineNumber(path, 255), 255);
    EXPECT_EQ(lineFileCache.lastLine, 255);
    // A line longer than the reader's budget comes in parts, each cut to what a line holds.
    const std::string longLines = MakeFile("long", std::string(1500, 'y') + "\nz\n");
    EXPECT_EQ(std::string(LineText(longLines, 0).CStr()), std::string(1023, 'y'));
    EXPECT_EQ(std::string(LineText(longLines, 1).CStr()), std::string(476, 'y'));
    EXPECT_STREQ(LineText(longLines, 2).CStr(), "z");
}

// What the game cannot see (lines past 256, the rest of a long line, a byte after a zero, the file's own
// line ends) goes back unchanged; only the lines the game wrote are new.
TEST_F(LineFiles, TheWriteBackKeepsEveryLineTheGameDidNotWrite) {
    std::string lines300;
    for (int i = 0; i < 300; ++i) lines300 += std::to_string(i) + "\n";
    std::string lines300Changed = lines300;
    lines300Changed.replace(lines300.find("3\n"), 2, "three\r\n");
    const std::string y1024(1024, 'y'), y1023(1023, 'y');
    const struct {
        const char* what;
        std::string before;
        int line;
        const char* text;
        std::string after;
    } cases[] = {
        {"300 lines", lines300, 3, "three", lines300Changed},
        {"the line after a long one", std::string(2000, 'y') + "\r\nz\n", 2, "w",
         std::string(2000, 'y') + "\r\nw\r\n"},
        // The rest of the long line is read as line 1: written, it follows the part the game did not write,
        // so reading the file again gives both lines as the game had them.
        {"the rest of a long line", y1024 + "tail\nz\n", 1, "w", y1024 + "w\r\nz\n"},
        {"a zero byte and mixed line ends", std::string("a\0b\r\nc\nd\r\n", 11), 1, "x",
         std::string("a\0b\r\nx\r\nd\r\n", 12)},
        {"a line added after a last line without a line feed", "a\r\nb", 3, "w", "a\r\nb\r\n\r\nw\r\n"},
        {"a line added after a last line of the reader's whole budget", y1024, 1, "w", y1024 + "w\r\n"},
        // The line end added must not push the line feed past the budget, nor leave a carriage return in it.
        {"a line added after a last line of 1023 bytes", y1023, 2, "w", y1023 + "\n\r\nw\r\n"},
        {"a line added after a last line ending in a carriage return", "a\r\nb\r", 2, "w", "a\r\nb\r\nw\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = MakeFile("data", c.before);
        const std::string seenBefore = LineText(path, 255).CStr();
        WriteDataLineText(path.c_str(), c.line, c.text);
        SelectLineFile(nullptr);
        EXPECT_EQ(Read("data"), c.after) << c.what;
        EXPECT_STREQ(LineText(path, c.line).CStr(), c.text) << c.what;
        EXPECT_EQ(LineText(path, 255).CStr(), seenBefore) << c.what;
        SelectLineFile(nullptr);
    }
}

// A file that is there but cannot be read (a writer holds it, or it is a folder) reads as missing, and
// what the game writes to it never replaces it.
TEST_F(LineFiles, AFileThatCouldNotBeReadIsNeverWrittenOver) {
    const std::string scores = MakeFile("scores", "900\r\n800\r\n");
    std::filesystem::create_directory(Path("folder"));
    for (const std::string& path : {scores, Path("folder")}) {
        {
            platform::File writer = platform::File::Open(
                scores, {.access = platform::FileAccess::ReadWrite, .sharing = platform::FileSharing::None});
            ASSERT_TRUE(writer.IsOpen());
            errorState.errorCode = 0;
            EXPECT_STREQ(LineText(path, 0).CStr(), "NO_FILE") << path;
            EXPECT_EQ(errorState.errorCode, 3) << path;
            WriteDataLineNumber(path.c_str(), 0, 1000);
            EXPECT_EQ(LineNumber(path, 0), 1000) << "the game reads what it wrote";
        }
        LineNumber(Path("other"), 0);  // the write-back would come here
        EXPECT_EQ(Read("scores"), "900\r\n800\r\n") << path;
        EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
    }
    EXPECT_EQ(LineNumber(scores, 1), 800) << "readable again, the file is read as it was";
}

TEST_F(LineFiles, TheEndPathWritesTheChangedFileBack) {
    const std::string path = MakeFile("save", "0\r\n");
    EXPECT_EXIT(
        {
            SetShutdownRoutine(ShutdownRuntime);
            WriteDataLineNumber(path.c_str(), 1, 42);
            EndProgram();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Read("save"), "0\r\n42\r\n");
}

// The write-back dies part way, as when the process is killed or the disk fills: the file keeps its old
// contents whole.
TEST_F(LineFiles, AnInterruptedWriteBackLeavesThePreviousFile) {
    const std::string path = MakeFile("level3", "16\r\n16\r\n1\r\n");
    const int status = InChild([&] {
        for (int line = 0; line < 256; ++line)
            WriteDataLineText(path.c_str(), line, std::string(1000, 'z').c_str());
        // Past this size the kernel ends the writer in the middle of the write-back.
        LimitFileSize(64 * 1024, PastTheLimit::ProcessIsKilled);
        SelectLineFile(nullptr);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write-back was expected to be stopped part way";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(Read("level3"), "16\r\n16\r\n1\r\n");
    EXPECT_EQ(LineNumber(path, 2), 1);
}

}  // namespace
