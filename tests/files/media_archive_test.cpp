/*
 * Archives built by BuildMediaArchive are read back from memory through the same three steps a
 * lookup takes: ReadArchiveTrailer yields the directory offset, FindArchiveEntry finds the record
 * by name, and UnpackArchiveEntry expands its stored bytes. Both offset modes are covered, and so
 * are names matched without regard to case. The writer is also held to refusing any name that a
 * lookup by base name could never find.
 */
#include "files/media_archive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/archive_source.h"
#include "files/media_archive_writer.h"

namespace {

// About one byte in seven is arbitrary and the rest are 'a' to 'c', so the data compresses but not
// trivially; the fixed seed makes every run see the same bytes.
std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() % 7 == 0 ? generator() : 'a' + generator() % 3);
    return bytes;
}

// What the archive gives for `name`, read from memory; "<none>" when the entry is missing or unreadable.
std::string Unpack(const std::string& image, const std::string& name) {
    MemoryArchiveSource source(image.data(), image.size());
    int32_t directoryOffset = 0;
    // A negative directory offset marks an archive whose offsets count from the end, and that sign
    // is passed on to UnpackArchiveEntry as its third argument.
    if (ReadArchiveTrailer(source, directoryOffset) != ArchiveTrailer::Found) return "<no trailer>";
    ArchiveEntry entry;
    UnpackedEntry unpacked;
    if (!FindArchiveEntry(source, directoryOffset, name, entry) ||
        !UnpackArchiveEntry(source, entry, directoryOffset < 0, unpacked)) {
        return "<none>";
    }
    return std::string(reinterpret_cast<const char*>(unpacked.bytes.get()), unpacked.size);
}

TEST(MediaArchive, WrittenArchivesGiveBackEveryFile) {
    const std::string big = RandomBytes(300'000, 1);
    const std::string noise = RandomBytes(5'000, 2);
    const std::vector<MediaArchiveFile> files = {
        {"ball.png", big}, {"Level1", "1\r\n2\r\n"}, {"empty.txt", ""}, {"x", noise}};
    const std::string program =
        "\x7f"
        "ELF" +
        std::string(1000, '\x90');
    for (ArchiveOffsets offsets : {ArchiveOffsets::FromStart, ArchiveOffsets::FromEnd}) {
        std::string archive, error;
        ASSERT_TRUE(BuildMediaArchive(files, offsets, archive, error)) << error;
        // The whole archive, with every file in it, must come out smaller than the 300000-byte
        // file alone.
        EXPECT_LT(archive.size(), big.size());  // it does compress
        // Offsets from the end find the archive whatever stands before it.
        const std::string image = offsets == ArchiveOffsets::FromEnd ? program + archive : archive;
        for (const MediaArchiveFile& file : files)
            EXPECT_EQ(Unpack(image, file.name), file.bytes) << file.name;
        // The directory spells the name "Level1", so this shows that names match whatever their
        // case.
        EXPECT_EQ(Unpack(image, "LEVEL1"), "1\r\n2\r\n");
        EXPECT_EQ(Unpack(image, "missing"), "<none>");
    }
}

TEST(MediaArchive, WriterRefusesNamesTheLookupCouldNeverFind) {
    const struct {
        std::vector<std::string> names;
        const char* message;
    } cases[] = {
        {{""}, "cannot be an entry name"},
        {{"."}, "cannot be an entry name"},
        {{".."}, "cannot be an entry name"},
        {{"gfx/ball.png"}, "cannot be an entry name"},
        {{"gfx\\ball.png"}, "cannot be an entry name"},
        {{std::string(256, 'n')}, "cannot be an entry name"},
        {{"ball.png", "BALL.PNG"}, "repeats the name \"ball.png\""},
    };
    for (const auto& c : cases) {
        std::vector<MediaArchiveFile> files;
        for (const std::string& name : c.names) files.push_back({name, "bytes"});
        std::string archive, error;
        EXPECT_FALSE(BuildMediaArchive(files, ArchiveOffsets::FromStart, archive, error)) << c.names.back();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Lengths up to 255 are accepted; the 256-character name above is the first refused.
    std::string archive, error;
    EXPECT_TRUE(
        BuildMediaArchive({{std::string(255, 'n'), "bytes"}}, ArchiveOffsets::FromStart, archive, error));
}

}  // namespace
