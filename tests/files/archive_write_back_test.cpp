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
#include "platform/files.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// An archive holding a settings file and a level, made the lookup's archive; the game's changes are read
// from and written to the files named in the test.
class ArchiveWriteBack : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string archive, error;
        ASSERT_TRUE(
            BuildMediaArchive({{"settings.ini", "[Screen]\r\nWidth=640\r\n"}, {"level1", "10\r\n20\r\n"}},
                              ArchiveOffsets::FromEnd, archive, error))
            << error;
        WriteText(folder.Path() + "/game.pak", archive);
        ASSERT_TRUE(SetMediaArchive(&context, folder.Path() + "/game.pak"));
        mediaLookup = &context;
    }
    void TearDown() override {
        iniDocument = IniDocument();
        mediaLookup = nullptr;
        SetMediaArchive(&context, "");  // deletes the last unpacked copy
    }

    // Reads both files, which come from the archive, and changes each.
    void ReadAndChange(const std::string& settings, const std::string& level) {
        OpenIniFile(settings.c_str());
        EXPECT_STREQ(GetIniValue("Screen", "Width").CStr(), "640") << "read from the archive";
        PutIniValue("Screen", "Height", "480");
        RtString line;
        ReadDataLineText(level.c_str(), 1, line);
        EXPECT_STREQ(line.CStr(), "20") << "read from the archive";
        WriteDataLineText(level.c_str(), 2, "30");
    }

    void WriteBoth() {
        OpenIniFile((folder.Path() + "/other.ini").c_str());  // writes the settings back
        SelectLineFile(nullptr);                              // writes the level back
    }

    ScopedTempFolder folder;
    MediaLookupContext context;
};

TEST_F(ArchiveWriteBack, ChangedFilesFromTheArchiveAreWrittenUnderTheGamesNames) {
    std::filesystem::create_directory(folder.Path() + "/game");
    ReadAndChange(folder.Path() + "/game/settings.ini", folder.Path() + "/game/level1");
    WriteBoth();
    EXPECT_EQ(folder.Read("game/settings.ini"), "[Screen]\r\nWidth=640\r\nHeight=480\r\n");
    EXPECT_EQ(folder.Read("game/level1"), "10\r\n20\r\n30\r\n");
}

// The player's own files stand beside the program but cannot be opened (another program is writing them):
// the game reads the archive's copies, and its changes never replace the player's files with them.
TEST_F(ArchiveWriteBack, ThePlayersFilesThatCouldNotBeOpenedAreNotReplacedByTheArchiveCopies) {
    const std::string settings = folder.Path() + "/settings.ini";
    const std::string level = folder.Path() + "/level1";
    WriteText(settings, "[Screen]\r\nWidth=1920\r\n");
    WriteText(level, "1\r\n2\r\n3\r\n");
    {
        const platform::FileOpenOptions writer{.access = platform::FileAccess::ReadWrite,
                                               .sharing = platform::FileSharing::None};
        const platform::File heldSettings = platform::File::Open(settings, writer);
        const platform::File heldLevel = platform::File::Open(level, writer);
        ASSERT_TRUE(heldSettings.IsOpen() && heldLevel.IsOpen());
        ReadAndChange(settings, level);
    }
    WriteBoth();
    EXPECT_EQ(folder.Read("settings.ini"), "[Screen]\r\nWidth=1920\r\n");
    EXPECT_EQ(folder.Read("level1"), "1\r\n2\r\n3\r\n");
}

}  // namespace
