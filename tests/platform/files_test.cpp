#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// A device would not end a read to the end of the file: /dev/zero never runs out.
TEST(Files, PipesFoldersAndDevicesAreRefusedWithoutWaiting) {
    ScopedTempFolder folder;
    const std::string pipe = folder.Path() + "/level1";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    alarm(10);  // an open that waits for a writer ends the test instead of hanging it
    for (const std::string& path : {pipe, folder.Path(), std::string("/dev/zero")}) {
        for (const platform::FileAccess access :
             {platform::FileAccess::Read, platform::FileAccess::ReadWrite}) {
            EXPECT_FALSE(platform::File::Open(path, {.access = access}).IsOpen()) << path;
        }
    }
    alarm(0);
}

// Readers share a file with each other, never with a writer; the same holds between two handles of one
// process and between two processes (two copies of a game). A refused writer leaves the contents alone.
TEST(Files, ReadersShareAFileAndAWriterHoldsItAlone) {
    using platform::FileAccess;
    using platform::FileDisposition;
    using platform::FileSharing;
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/music.ogg";
    WriteText(path, "notes");
    const platform::FileOpenOptions reader{.sharing = FileSharing::None};
    const platform::FileOpenOptions sharingReader{.sharing = FileSharing::Read};
    const platform::FileOpenOptions writer{.access = FileAccess::ReadWrite,
                                           .disposition = FileDisposition::OpenExisting,
                                           .sharing = FileSharing::None};
    const platform::FileOpenOptions replacer{.access = FileAccess::Write,
                                             .disposition = FileDisposition::CreateAlways,
                                             .sharing = FileSharing::None};
    const struct {
        const char* what;
        platform::FileOpenOptions held, second;
        bool opens;
    } cases[] = {
        {"reader, reader", reader, reader, true},  {"reader, sharing reader", reader, sharingReader, true},
        {"reader, writer", reader, writer, false}, {"reader, replacing writer", reader, replacer, false},
        {"writer, reader", writer, reader, false}, {"writer, sharing reader", writer, sharingReader, false},
        {"writer, writer", writer, writer, false},
    };
    for (const auto& c : cases) {
        platform::File held = platform::File::Open(path, c.held);
        ASSERT_TRUE(held.IsOpen()) << c.what;
        EXPECT_EQ(platform::File::Open(path, c.second).IsOpen(), c.opens) << c.what << ", one process";
        const int status = InChild([&] { _exit(platform::File::Open(path, c.second).IsOpen() ? 1 : 0); });
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status) == 1, c.opens) << c.what << ", another process";
        EXPECT_EQ(folder.Read("music.ogg"), "notes") << c.what;
    }
    EXPECT_TRUE(platform::File::Open(path, writer).IsOpen()) << "the last handle closed frees the file";
}

// Only a path under which nothing stands counts as nothing: a write-back may then make the file. Whatever
// stands there, readable or not, is something.
TEST(Files, NothingAtTellsAMissingPathFromAnythingElse) {
    ScopedTempFolder folder;
    const std::string file = folder.Path() + "/level1";
    WriteText(file, "1");
    const struct {
        std::string path;
        bool nothing;
    } cases[] = {
        {folder.Path() + "/level2", true},
        {folder.Path() + "/no-folder/level1", true},
        {file + "/level1", true},
        {"", true},
        {file, false},
        {folder.Path() + "\\level1", false},
        {folder.Path(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::NothingAt(c.path), c.nothing) << c.path;
}

TEST(Files, ReadWholeFileRefusesWhatItCannotReadOrIsTooLarge) {
    ScopedTempFolder folder;
    const std::string file = folder.Path() + "/scores";
    WriteText(file, "1234567");
    std::string bytes = "previous";
    EXPECT_TRUE(platform::ReadWholeFile(file, bytes, 7));
    EXPECT_EQ(bytes, "1234567");
    for (const std::string& path : {file, folder.Path(), folder.Path() + "/missing"}) {
        bytes = "previous";
        EXPECT_FALSE(platform::ReadWholeFile(path, bytes, path == file ? 6 : 100)) << path;
        EXPECT_EQ(bytes, "") << path;
    }
}

// Unpacked media and the error log go to the temporary folder: a $TMPDIR that cannot take them gives way to
// /tmp/ instead of leaving the program without either.
TEST(Files, TheTemporaryFolderIsTmpdirOnlyWhenItCanBeWrittenIn) {
    ScopedTempFolder folder;
    const std::string usable = folder.Path() + "/usable";
    const std::string readOnly = folder.Path() + "/read-only";
    const std::string file = folder.Path() + "/file";
    ASSERT_EQ(mkdir(usable.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(readOnly.c_str(), 0500), 0);
    ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
    const struct {
        bool set;
        std::string tmpdir;
        std::string expected;
    } cases[] = {
        {false, "", "/tmp/"},
        {true, "", "/tmp/"},
        {true, usable, usable + "/"},
        {true, usable + "/", usable + "/"},
        {true, folder.Path() + "/missing", "/tmp/"},
        {true, file, "/tmp/"},
        // The superuser writes in any folder, so it keeps a read-only one.
        {true, readOnly, geteuid() == 0 ? readOnly + "/" : "/tmp/"},
    };
    for (const auto& c : cases) {
        if (c.set) {
            setenv("TMPDIR", c.tmpdir.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(platform::TempFolder(), c.expected) << (c.set ? c.tmpdir : "(unset)");
    }
}

}  // namespace
