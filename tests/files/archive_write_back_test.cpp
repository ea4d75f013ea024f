// Files the game changes after they came from the media archive are written back under the game's own
// names, never to the unpacked copies in the temporary folder, which the next lookup deletes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/data_line_commands.h"
#include "files/ini_commands.h"
#include "files/line_file_cache.h"
#include "files/media_archive_writer.h"
#include "files/media_lookup.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

TEST(ArchiveWriteBack, ChangedFilesFromTheArchiveAreWrittenUnderTheGamesNames) {
    ScopedTempFolder folder;
    std::string archive, error;
    ASSERT_TRUE(BuildMediaArchive({{"settings.ini", "[Screen]\r\nWidth=640\r\n"}, {"level1", "10\r\n20\r\n"}},
                                  ArchiveOffsets::FromEnd, archive, error))
        << error;
    WriteText(folder.Path() + "/game.pak", archive);
    std::filesystem::create_directory(folder.Path() + "/game");
    const std::string settings = folder.Path() + "/game/settings.ini";
    const std::string level = folder.Path() + "/game/level1";

    MediaLookupContext context;
    ASSERT_TRUE(SetMediaArchive(&context, folder.Path() + "/game.pak"));
    mediaLookup = &context;

    OpenIniFile(settings.c_str());
    EXPECT_STREQ(GetIniValue("Screen", "Width").CStr(), "640") << "read from the archive";
    PutIniValue("Screen", "Height", "480");
    RtString line;
    ReadDataLineText(level.c_str(), 1, line);
    EXPECT_STREQ(line.CStr(), "20") << "read from the archive";
    WriteDataLineText(level.c_str(), 2, "30");

    OpenIniFile((folder.Path() + "/game/other.ini").c_str());  // writes the settings back
    SelectLineFile(nullptr);                                   // writes the level back
    EXPECT_EQ(folder.Read("game/settings.ini"), "[Screen]\r\nWidth=640\r\nHeight=480\r\n");
    EXPECT_EQ(folder.Read("game/level1"), "10\r\n20\r\n30\r\n");

    iniDocument = IniDocument();
    mediaLookup = nullptr;
    SetMediaArchive(&context, "");  // deletes the last unpacked copy
}

}  // namespace
