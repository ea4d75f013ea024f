#include <gtest/gtest.h>

#include "core/startup.h"

namespace {

TEST(Startup, ProgramFolderCutsAtTheLastSeparator) {
    struct Case {
        const char* file;
        const char* folder;
    } cases[] = {
        {"/usr/games/zephyrine/zephyrine", "/usr/games/zephyrine"},
        {"C:\\Games\\Zephyrine\\zephyrine.exe", "C:\\Games\\Zephyrine"},
        {"C:\\zephyrine.exe", "C:"},  // the root of a drive: the drive name without the separator
        {"/zephyrine", "/"},          // the root folder stays a folder
        {"zephyrine", "zephyrine"},   // no separator: the whole name
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramFolder(c.file), c.folder) << c.file;
}

}  // namespace
