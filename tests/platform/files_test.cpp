#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_folder.h"

namespace {

TEST(Files, PipesAndFoldersAreRefusedWithoutWaiting) {
    ScopedTempFolder folder;
    const std::string pipe = folder.Path() + "/level1";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    alarm(10);  // an open that waits for a writer ends the test instead of hanging it
    for (const std::string& path : {pipe, folder.Path()}) {
        for (const platform::FileAccess access :
             {platform::FileAccess::Read, platform::FileAccess::ReadWrite}) {
            EXPECT_FALSE(platform::File::Open(path, {.access = access}).IsOpen()) << path;
        }
    }
    alarm(0);
}

}  // namespace
