#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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
