#include "platform/files.h"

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

}  // namespace
