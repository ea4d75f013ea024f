/*
 * Tests the file helpers against real folders made under a temporary folder: wildcard matching,
 * directory listing, copying, existence checks, deletion and the current folder. The listing and
 * current folder tests change the process working folder through ScopedCurrentFolder, which
 * restores it when the test ends. Copies that must fail part way run in a child process from
 * InChild, so the file size limit set there does not reach the test process. Files held open
 * through platform::File with no sharing show how CopyFile and DoesFileExist treat a file that
 * another open holds.
 */
#include "files/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/child_process.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// Makes a folder current for the test and puts the previous one back.
class ScopedCurrentFolder {
  public:
    // The previous folder is captured before the change so the destructor can return to it;
    // std::filesystem::current_path throws if the path cannot be made current.
    explicit ScopedCurrentFolder(const std::string& path) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

// The cases show that * may match nothing and ? matches exactly one character. The pattern must
// cover the whole name, and brackets are plain characters. Case is folded for ASCII letters but
// not for bytes above 127.
TEST(FileSystem, MatchWildcardIsAnchoredAndBlindToCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.png", "a.png", true},
        {"*.png", "B.PNG", true},
        {"*.png", "c.txt", false},
        {"*.png", "a.png.bak", false},
        {"?.txt", "a.txt", true},
        {"?.txt", ".txt", false},
        {"?.txt", "ab.txt", false},
        {"a?c", "a.c", false},
        {"*", "anything.at.all", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"**.**", "x.y", true},
        {"a**", "abc", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*?", "", false},
        {"*a*a", "banana", true},
        {"level?", "LEVEL1", true},
        {"level?", "level12", false},
        {"*.*", "noext", false},
        {"[x]", "[X]", true},
        {"caf\xC9", "caf\xE9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
    }
}

TEST(FileSystem, ListDirectoryGivesFoldersThenMatchingFiles) {
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() + "/saves");
    std::filesystem::create_directory(folder.Path() + "/shots");
    // A relative symlink to a folder, which the expected list counts among the folders.
    std::filesystem::create_directory_symlink("saves", folder.Path() + "/linked");
    for (const char* name : {"a.png", "B.PNG", "c.txt"}) WriteText(folder.Path() + "/" + name, "x");
    ScopedCurrentFolder current(folder.Path());

    RtArray<RtString> names;
    DimArray(names, 20);
    // "." and ".." come with the folders the system reports.
    EXPECT_EQ(ListDirectory("*.png", names), 5 * 65536 + 2);
    ASSERT_EQ(names.size1, 7);
    std::set<std::string> folders, files;
    for (int i = 0; i < 5; ++i) folders.insert(ArrayElement(names, i).CStr());
    for (int i = 5; i < 7; ++i) files.insert(ArrayElement(names, i).CStr());
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "linked", "saves", "shots"}));
    EXPECT_EQ(files, (std::set<std::string>{"a.png", "B.PNG"}));

    // With no matching file the low part is 0, and the array shrinks to the 5 folders.
    EXPECT_EQ(ListDirectory("*.wav", names), 5 * 65536);
    EXPECT_EQ(names.size1, 5);
}

TEST(FileSystem, CopyFileCopiesWholeAndReplacesTheDestination) {
    ScopedTempFolder folder;
    std::string content;
    // This makes 12305 bytes, a size that is no multiple of 4096; since 7 is odd, i * 7 runs
    // through every byte value, zero included.
    for (int i = 0; i < 3 * 4096 + 17; ++i) content += static_cast<char>(i * 7);
    WriteText(folder.Path() + "/source.bin", content);
    WriteText(folder.Path() + "/old.bin", "older and longer text than nothing");

    // The source is named with a backslash, which CopyFile accepts as a separator.
    CopyFile((folder.Path() + "\\source.bin").c_str(), (folder.Path() + "/copy.bin").c_str());
    EXPECT_EQ(folder.Read("copy.bin"), content);
    CopyFile((folder.Path() + "/source.bin").c_str(), (folder.Path() + "/old.bin").c_str());
    EXPECT_EQ(folder.Read("old.bin"), content);
    WriteText(folder.Path() + "/empty", "");
    CopyFile((folder.Path() + "/empty").c_str(), (folder.Path() + "/old.bin").c_str());
    EXPECT_EQ(folder.Read("old.bin"), "");
    // The four entries are source.bin, old.bin, copy.bin and empty.
    EXPECT_EQ(EntriesIn(folder.Path()), 4u) << "no temporary file is left behind";
}

TEST(FileSystem, CopyFileThatCannotCopyChangesNothing) {
    ScopedTempFolder folder;
    const std::string source = folder.Path() + "/source";
    WriteText(source, "source text");

    CopyFile((folder.Path() + "/missing").c_str(), (folder.Path() + "/copy").c_str());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/copy")) << "a missing source creates nothing";
    // Copying into a folder that does not exist, and copying a file onto itself, both leave the
    // source as it was.
    CopyFile(source.c_str(), (folder.Path() + "/no-folder/copy").c_str());
    CopyFile(source.c_str(), source.c_str());
    EXPECT_EQ(folder.Read("source"), "source text") << "a file copied onto itself stays whole";

    // A destination another open holds, even one only reading it, is left alone.
    WriteText(folder.Path() + "/held", "held text");
    {
        platform::File held =
            platform::File::Open(folder.Path() + "/held", {.sharing = platform::FileSharing::None});
        ASSERT_TRUE(held.IsOpen());
        CopyFile(source.c_str(), (folder.Path() + "/held").c_str());
    }
    EXPECT_EQ(folder.Read("held"), "held text");
    // Only source and held remain, so none of the failed copies left a file behind.
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);
}

// A copy that fails part way (here the file size limit, as a full disk would) keeps the old destination.
TEST(FileSystem, CopyFileFailingPartWayKeepsTheOldDestination) {
    ScopedTempFolder folder;
    WriteText(folder.Path() + "/big", std::string(20000, 'b'));
    WriteText(folder.Path() + "/level1", "1\n2\n3\n");
    // The limit applies only inside the child; with writes failing past 5000 bytes, neither
    // 20000-byte copy can complete.
    const int status = InChild([&] {
        LimitFileSize(5000, PastTheLimit::WritesFail);
        CopyFile((folder.Path() + "/big").c_str(), (folder.Path() + "/level1").c_str());
        CopyFile((folder.Path() + "/big").c_str(), (folder.Path() + "/level2").c_str());
    });
    // The child must end normally, which shows the failed writes did not kill it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(folder.Read("level1"), "1\n2\n3\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/level2"));
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);
}

TEST(FileSystem, ExistenceAndDeletion) {
    ScopedTempFolder folder;
    const std::string file = folder.Path() + "/level1";
    WriteText(file, "1");
    EXPECT_EQ(DoesFileExist(file.c_str()), 1);
    EXPECT_EQ(DoesFileExist((folder.Path() + "\\level1").c_str()), 1);
    EXPECT_EQ(DoesFileExist(folder.Path().c_str()), 0) << "a folder is no file";
    EXPECT_EQ(DoesFileExist(""), 0);
    {
        platform::File reader = platform::File::Open(file, {.sharing = platform::FileSharing::None});
        EXPECT_EQ(DoesFileExist(file.c_str()), 1) << "a file another reader holds is there";
    }
    {
        platform::File writer = platform::File::Open(
            file, {.access = platform::FileAccess::ReadWrite, .sharing = platform::FileSharing::None});
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(DoesFileExist(file.c_str()), 0) << "a file a writer holds counts as absent";
    }
    // DeleteFile returns nonzero on success and 0 when there is nothing to delete, including for
    // an empty name.
    EXPECT_NE(DeleteFile(file.c_str()), 0);
    EXPECT_EQ(DoesFileExist(file.c_str()), 0);
    EXPECT_EQ(DeleteFile(file.c_str()), 0);
    EXPECT_EQ(DeleteFile(""), 0);
}

TEST(FileSystem, CurrentFolderUsesForwardSlashesAndEndsInOne) {
    ScopedTempFolder folder;
    std::filesystem::create_directory(folder.Path() + "/Bricks");
    ScopedCurrentFolder current(folder.Path());
    EXPECT_EQ(SetCurrentDir("Bricks"), 1);
    // canonical resolves any symlinks in the temporary path, because GetCurrentDir reports the
    // resolved folder.
    const std::string real = std::filesystem::canonical(folder.Path()).string();
    EXPECT_STREQ(GetCurrentDir().CStr(), (real + "/Bricks/").c_str());
    EXPECT_EQ(SetCurrentDir("..\\Bricks"), 1) << "either separator is taken";
    // A failed change leaves the current folder where it was, as the next check shows.
    EXPECT_EQ(SetCurrentDir("missing"), 0);
    EXPECT_EQ(SetCurrentDir(""), 0);
    EXPECT_STREQ(GetCurrentDir().CStr(), (real + "/Bricks/").c_str());
    EXPECT_EQ(SetCurrentDir("/"), 1);
    EXPECT_STREQ(GetCurrentDir().CStr(), "/") << "the root gets no second slash";
    // A current folder that was deleted has no path to give.
    std::filesystem::create_directory(folder.Path() + "/gone");
    EXPECT_EQ(SetCurrentDir((folder.Path() + "/gone").c_str()), 1);
    std::filesystem::remove(folder.Path() + "/gone");
    EXPECT_STREQ(GetCurrentDir().CStr(), "");

    RtString path = "C:\\Games\\Bricks\\";
    EXPECT_STREQ(ToForwardSlashes(path).CStr(), "C:/Games/Bricks/");
    // ToForwardSlashes rewrites its argument in place as well as returning it.
    EXPECT_STREQ(path.CStr(), "C:/Games/Bricks/");
}

}  // namespace
