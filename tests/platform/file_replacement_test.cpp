#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/end_program.h"
#include "base/settings.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

TEST(FileReplacement, WritesNewAndExistingFilesWhole) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/level1";
    ASSERT_TRUE(platform::ReplaceFileContents(path, "first"));
    EXPECT_EQ(folder.Read("level1"), "first");
    ASSERT_TRUE(platform::ReplaceFileContents(folder.Path() + "\\level1", "second, longer"));
    EXPECT_EQ(folder.Read("level1"), "second, longer");
    ASSERT_TRUE(platform::ReplaceFileContents(path, ""));
    EXPECT_EQ(folder.Read("level1"), "");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file is left behind";

    // The longest name a file can have: its temporary must still fit.
    const std::string longest(255, 'n');
    ASSERT_TRUE(platform::ReplaceFileContents(folder.Path() + "/" + longest, "long"));
    EXPECT_EQ(folder.Read(longest), "long");
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);
}

TEST(FileReplacement, KeepsALinkAndReplacesItsTarget) {
    ScopedTempFolder folder;
    WriteText(folder.Path() + "/target", "old");
    std::filesystem::create_symlink("target", folder.Path() + "/link");
    ASSERT_TRUE(platform::ReplaceFileContents(folder.Path() + "/link", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/link"));
    EXPECT_EQ(folder.Read("target"), "new");

    // A link to a file not made yet, through a second link: the file is made where the links lead.
    std::filesystem::create_directory(folder.Path() + "/shots");
    std::filesystem::create_symlink("shots/first", folder.Path() + "/second");
    std::filesystem::create_symlink("second", folder.Path() + "/dangling");
    ASSERT_TRUE(platform::ReplaceFileContents(folder.Path() + "/dangling", "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/dangling"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/second"));
    EXPECT_EQ(folder.Read("shots/first"), "made");

    // A loop of links leads to no file and stays as it is.
    std::filesystem::create_symlink("loop-b", folder.Path() + "/loop-a");
    std::filesystem::create_symlink("loop-a", folder.Path() + "/loop-b");
    EXPECT_FALSE(platform::ReplaceFileContents(folder.Path() + "/loop-a", "text"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/loop-a"));
    EXPECT_EQ(EntriesIn(folder.Path()), 7u) << "no temporary file is left behind";
}

TEST(FileReplacement, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
    ScopedTempFolder folder;
    EXPECT_FALSE(platform::ReplaceFileContents(folder.Path() + "/missing/level1", "text"));
    EXPECT_FALSE(platform::FileReplacement(folder.Path() + "/").IsOpen());
    EXPECT_EQ(EntriesIn(folder.Path()), 0u);
}

// Renaming over them would remove a named pipe or a folder and put a file in its place.
TEST(FileReplacement, LeavesWhatIsNoFileAndReadOnlyFilesAlone) {
    ScopedTempFolder folder;
    const std::string pipe = folder.Path() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path() + "/folder");
    const std::string readOnly = folder.Path() + "/level1";
    WriteText(readOnly, "1\n");
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    for (const std::string& path : {pipe, folder.Path() + "/folder", readOnly}) {
        EXPECT_FALSE(platform::ReplaceFileContents(path, "text")) << path;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/folder"));
    EXPECT_EQ(folder.Read("level1"), "1\n");
    EXPECT_EQ(EntriesIn(folder.Path()), 3u) << "no temporary file is left behind";
}

// A writer holding the file to itself would lose what it writes to a file renamed away under it: the
// replacement waits its turn as any other open would, while a mere reader does not stand in its way.
TEST(FileReplacement, LeavesAFileAWriterHoldsAndReplacesOneBeingRead) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/settings.ini";
    WriteText(path, "[Screen]\r\nWidth=640\r\n");
    {
        platform::File writer = platform::File::Open(
            path, {.access = platform::FileAccess::ReadWrite, .sharing = platform::FileSharing::None});
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_FALSE(platform::ReplaceFileContents(path, "lost"));
        EXPECT_EQ(folder.Read("settings.ini"), "[Screen]\r\nWidth=640\r\n");
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file is left behind";
    }
    platform::File reader = platform::File::Open(path, {.access = platform::FileAccess::Read});
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_TRUE(platform::ReplaceFileContents(path, "new"));
    EXPECT_EQ(folder.Read("settings.ini"), "new");
}

TEST(FileReplacement, AProcessKilledWhileWritingLeavesTheOldFile) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/settings.ini";
    WriteText(path, "[game]\nlevel=3\n");
    const int status = InChild([&] {
        platform::FileReplacement replacement(path);
        replacement.Write("[game]\nlev", 10);
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(folder.Read("settings.ini"), "[game]\nlevel=3\n");
}

TEST(FileReplacement, AWriteErrorLeavesTheOldFileAndNoTemporary) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/level2";
    WriteText(path, "1\n2\n3\n");
    // The file size limit makes the write fail part way, as a full disk would.
    const int status = InChild([&] {
        LimitFileSize(100, PastTheLimit::WritesFail);
        const std::string big(1000, 'x');
        _exit(platform::ReplaceFileContents(path, big) ? 1 : 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write must be reported";
    EXPECT_EQ(folder.Read("level2"), "1\n2\n3\n");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// The end path does not unwind the call that holds an unfinished replacement: it discards it itself.
TEST(FileReplacement, TheEndPathDiscardsAnUnfinishedReplacement) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/settings.ini";
    WriteText(path, "[game]\nlevel=3\n");
    const int status = InChild([&] {
        projectSettings.debugMode = 0;  // no error log beside the file
        platform::FileReplacement unfinished(path);
        unfinished.Write("[game]\nlev", 10);
        platform::FileReplacement committed(folder.Path() + "/new.ini");
        committed.Write("[new]\n", 6);
        committed.Commit();
        EndProgramWithStatus(5);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(folder.Read("settings.ini"), "[game]\nlevel=3\n");
    EXPECT_EQ(folder.Read("new.ini"), "[new]\n");
    EXPECT_EQ(EntriesIn(folder.Path()), 2u) << "no temporary file is left behind";
}

}  // namespace
