// A lookup context with its own temporary folder, and the archives and files the lookup tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/media_archive_writer.h"
#include "files/media_lookup.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lookups write into their own temporary folder, tmp/ inside the test's private folder; the archive and
// the disk files stand beside it, so anything written outside tmp/ shows.
class MediaLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(Tmp());
        setenv("TMPDIR", Tmp().c_str(), 1);
    }

    std::string Tmp() const { return temp.Path() + "/tmp"; }

    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string path = temp.Path() + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    void UseArchive(const std::string& bytes) {
        ASSERT_TRUE(SetMediaArchive(&context, Put("media.pak", bytes)));
    }

    static std::string Archive(const std::vector<MediaArchiveFile>& files,
                               ArchiveOffsets offsets = ArchiveOffsets::FromStart) {
        std::string archive, error;
        EXPECT_TRUE(BuildMediaArchive(files, offsets, archive, error)) << error;
        return archive;
    }

    static std::string StandardArchive() {
        return Archive({{"ball.png", "BALL-PIXELS"}, {"Level1", "1\r\n2\r\n3\r\n"}, {"hit.wav", "RIFF"}});
    }

    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
        return names;
    }

    // The folders of unpacked files that process `process` made in the temporary folder.
    std::vector<std::string> UnpackFoldersOf(pid_t process) const {
        const std::string prefix = "korvane-media-" + std::to_string(process) + "-";
        std::vector<std::string> folders;
        for (const std::string& name : Names(Tmp())) {
            if (name.starts_with(prefix)) folders.push_back(Tmp() + "/" + name);
        }
        return folders;
    }

    // The lookup's temporary folder holds at most its own folder, which holds exactly this file (or
    // nothing), and nothing appeared beside it.
    void ExpectOnlyExtracted(const std::string& path) {
        const std::vector<std::string> folders = UnpackFoldersOf(getpid());
        std::set<std::string> expected;
        if (!path.empty()) {
            expected.insert(fs::path(path).filename().string());
            ASSERT_EQ(folders.size(), 1u);
            EXPECT_EQ(fs::path(path).parent_path(), folders[0]);
        }
        EXPECT_EQ(Names(Tmp()).size(), folders.size()) << "only the unpack folder";
        EXPECT_LE(folders.size(), 1u);
        for (const std::string& folder : folders) EXPECT_EQ(Names(folder), expected);
        for (const std::string& name : Names(temp.Path())) {
            EXPECT_TRUE(name == "tmp" || name == "media.pak" || name == "disk") << name << " was written";
        }
    }

    ScopedTempFolder temp;
    MediaLookupContext context;
};
