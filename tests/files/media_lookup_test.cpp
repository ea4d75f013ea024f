/*
 * ResolveMediaFile is checked against files on disk and a media archive. A name that opens on disk
 * comes back exactly as given; otherwise its base name is looked up in the archive without regard
 * to case, and the entry is unpacked into a per-process folder under TMPDIR. At most one unpacked
 * file exists at a time, because each call first deletes the previous one. A bad trailer switches
 * the archive off until SetMediaArchive is called again, while damaged or hostile entries only
 * fail the lookup and write nothing.
 */
#include "files/media_lookup.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "media_lookup_fixture.h"
#include "platform/files.h"
#include "support/child_process.h"

namespace {

// The file exists on disk, so the archive entry with the same base name is never unpacked.
TEST_F(MediaLookupTest, NamesOnDiskResolveUnchanged) {
    const std::string path = Put("disk/gfx/ball.png", "on disk");
    UseArchive(StandardArchive());
    std::string backslashed = path;
    // Only the last separator becomes a backslash, and the result must still come back spelt as
    // given.
    backslashed.replace(backslashed.rfind('/'), 1, "\\");
    for (const std::string& name : {path, backslashed}) {
        std::string resolved = "previous";
        EXPECT_TRUE(ResolveMediaFile(&context, name.c_str(), resolved));
        EXPECT_EQ(resolved, name);  // the separators as given; "\" is turned only for the open
    }
    ExpectOnlyExtracted("");

    // Missing names without a context search the disk alone.
    std::string resolved = "previous";
    // Without a context a miss leaves the result untouched, whereas a miss through a live context
    // clears it.
    EXPECT_FALSE(ResolveMediaFile(nullptr, (temp.Path() + "/disk/none.png").c_str(), resolved));
    EXPECT_EQ(resolved, "previous");
    // Both the empty name and a null pointer fail and empty the result.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(ResolveMediaFile(&context, empty, resolved));
        EXPECT_EQ(resolved, "");
    }
}

// A second copy of a game finds the music the first one is playing: reading does not hold a file alone.
TEST_F(MediaLookupTest, AFileAnotherReaderHoldsIsFound) {
    const std::string path = Put("disk/music.ogg", "notes");
    // The open grants read sharing to others, as a player of the file would.
    platform::File playing = platform::File::Open(path, {.sharing = platform::FileSharing::Read});
    ASSERT_TRUE(playing.IsOpen());
    // The child is a separate process, as a second copy of the game would be, and its exit code
    // carries the result.
    const int status = InChild([&] {
        std::string resolved;
        _exit(ResolveMediaFile(&context, path.c_str(), resolved) && resolved == path ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MediaLookupTest, AFileHeldWithoutSharingCountsAsMissing) {
    const std::string path = Put("disk/ball.png", "on disk");
    UseArchive(StandardArchive());
    // Read-write access with no sharing keeps the disk file from opening, so the lookup falls
    // through to the archive.
    platform::File held = platform::File::Open(
        path, {.access = platform::FileAccess::ReadWrite, .sharing = platform::FileSharing::None});
    ASSERT_TRUE(held.IsOpen());
    std::string resolved;
    ASSERT_TRUE(ResolveMediaFile(&context, path.c_str(), resolved));
    EXPECT_EQ(ReadFile(resolved), "BALL-PIXELS");  // the archive's copy
}

TEST_F(MediaLookupTest, TrailerAndDirectoryCases) {
    // kUntouched goes with an archive switched off (enabledAfter 0), where the miss leaves the
    // result alone; kEmptied goes with an archive still on, where the miss clears it.
    enum Resolved { kUntouched, kEmptied };
    const std::string archiveFile = temp.Path() + "/media.pak";
    const struct {
        const char* what;
        std::string archivePath;
        std::string bytes;  // written to media.pak when the case uses it
        Resolved resolved;
        uint8_t enabledAfter;
    } cases[] = {
        {"tag sbx", archiveFile, "\0" + Trailer("sbx", 0), kUntouched, 0},
        {"no trailer (a program without media)", archiveFile,
         "\x7f"
         "ELF and code, no archive",
         kUntouched, 0},
        {"no archive path", "", "", kUntouched, 0},
        {"missing archive", temp.Path() + "/none.pak", "", kUntouched, 0},
        {"a folder as the archive", temp.Path() + "/disk", "", kUntouched, 0},
        {"shorter than the trailer", archiveFile, "sbX\0", kEmptied, 1},
        {"empty directory", archiveFile, std::string(1, '\0') + Trailer("sbX", 0), kEmptied, 1},
        {"name not in the directory", archiveFile, StandardArchive(), kEmptied, 1},
        {"directory past the end", archiveFile, Trailer("sbX", 5000), kEmptied, 1},
        {"directory before the start", archiveFile, Trailer("sbX", -5000), kEmptied, 1},
    };
    const std::string onDisk = Put("disk/paddle.png", "paddle");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is rewritten for every case, even those whose archive path points elsewhere, so
        // a stale archive cannot leak in.
        Put("media.pak", c.bytes);
        // A fresh context, so a switch-off left by the previous case does not carry over.
        context = MediaLookupContext();
        SetMediaArchive(&context, c.archivePath);
        std::string resolved = "previous";
        EXPECT_FALSE(ResolveMediaFile(&context, "gfx\\missing.png", resolved));
        EXPECT_EQ(resolved, c.resolved == kUntouched ? "previous" : "");
        EXPECT_EQ(context.archiveEnabled, c.enabledAfter);
        // A name on disk still resolves.
        EXPECT_TRUE(ResolveMediaFile(&context, onDisk.c_str(), resolved));
        EXPECT_EQ(resolved, onDisk);
        ExpectOnlyExtracted("");
    }
}

TEST_F(MediaLookupTest, ASwitchedOffArchiveStaysOffUntilSetAgain) {
    // The first miss finds no trailer and switches the archive off.
    UseArchive("no archive here");
    std::string resolved;
    EXPECT_FALSE(ResolveMediaFile(&context, "ball.png", resolved));
    ASSERT_EQ(context.archiveEnabled, 0);

    // Only SetMediaArchive, below, turns the archive back on; changing the file alone does not.
    Put("media.pak", StandardArchive());  // a good archive now, but it is not looked at
    resolved = "previous";
    EXPECT_FALSE(ResolveMediaFile(&context, "ball.png", resolved));
    EXPECT_EQ(resolved, "previous");

    SetMediaArchive(&context, temp.Path() + "/media.pak");
    EXPECT_EQ(context.archiveEnabled, 1);
    EXPECT_TRUE(ResolveMediaFile(&context, "ball.png", resolved));
}

TEST_F(MediaLookupTest, EntriesAreFoundFromTheStartOrFromTheEnd) {
    // The temporary name's letters come from the entry's offset and stored size, both taken mod 26.
    const std::string pixels(290, 'p');
    // Four size bytes plus the literal stream of 290 bytes make the 300 stored bytes that the
    // name's second letter is taken from.
    const std::string stored300 = Uint32Bytes(290) + LiteralLzoStream(pixels);
    ASSERT_EQ(stored300.size(), 300u);
    // The stored bytes sit at offset 1000 and the directory at 1300, right after them; the zero
    // byte ends the directory.
    const std::string fromStart = std::string(1000, '\xEE') + stored300 +
                                  DirectoryRecord("ball.png", 1000, 300) + '\0' + Trailer("sbX", 1300);

    // Directory at -50 of a 1000-byte file (byte 950); its entry at -900 (byte 100).
    const std::string stored14 = Uint32Bytes(6) + LiteralLzoStream("PIXELS");
    ASSERT_EQ(stored14.size(), 14u);
    // Within 1000 bytes, the entry at 100 is 1000 - 900 and the directory at 950 is 1000 - 50, and
    // the seven trailer bytes (a three-letter tag and a four-byte offset) fill bytes 993 to 999.
    std::string fromEnd(1000, '\xEE');
    fromEnd.replace(100, stored14.size(), stored14);
    const std::string directory = DirectoryRecord("ball.png", -900, 14) + '\0';
    fromEnd.replace(950, directory.size(), directory);
    fromEnd.replace(993, 7, Trailer("sbX", -50));

    const struct {
        std::string archive;
        const char* temporaryName;
        std::string content;
    } cases[] = {
        {fromStart, "sbxMOball.png", pixels},
        {fromEnd, "sbxGOball.png", "PIXELS"},  // -900 as unsigned 32-bit is 4294966396, mod 26 is 6
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temporaryName);
        UseArchive(c.archive);
        std::string resolved;
        ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", resolved));
        // The name is "sbx", two letters and the entry's name: for fromStart 1000 mod 26 = 12
        // gives M and 300 mod 26 = 14 gives O; for fromEnd 14 stored bytes again give O.
        EXPECT_EQ(fs::path(resolved).filename(), c.temporaryName);
        ExpectOnlyExtracted(resolved);
        EXPECT_EQ(context.lastExtractedPath, resolved);
        EXPECT_EQ(ReadFile(resolved), c.content);
    }
}

// The request is cut to its base name after the last slash or backslash, and that whole name must
// equal an entry's name apart from case; prefixes, suffixes and an empty base name never match.
TEST_F(MediaLookupTest, OnlyTheBaseNameMatchesIgnoringCase) {
    UseArchive(StandardArchive());
    const struct {
        const char* requested;
        const char* entry;  // null: no match
        const char* content;
    } cases[] = {
        {"data\\BALL.PNG", "ball.png", "BALL-PIXELS"},
        {"/somewhere/else/Ball.Png", "ball.png", "BALL-PIXELS"},
        {"levels/LEVEL1", "Level1", "1\r\n2\r\n3\r\n"},
        {"ball.pn", nullptr, nullptr},
        {"all.png", nullptr, nullptr},
        {"ball.png.bak", nullptr, nullptr},
        {"data/", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        std::string resolved = "previous";
        const bool found = ResolveMediaFile(&context, c.requested, resolved);
        if (!c.entry) {
            EXPECT_FALSE(found);
            EXPECT_EQ(resolved, "");
            continue;
        }
        ASSERT_TRUE(found);
        const std::string file = fs::path(resolved).filename().string();
        EXPECT_EQ(file.substr(0, 3), "sbx");
        // Skipping "sbx" and the two offset and size letters leaves the entry's name as the
        // directory spells it.
        EXPECT_EQ(file.substr(5), c.entry);  // spelt as the directory spells it
        EXPECT_EQ(ReadFile(resolved), c.content);
    }

    // In place, as the loaders call it.
    std::string name = "data\\BALL.PNG";
    // The input and the output are the same string, so the name must be used before the result is
    // written into it.
    ASSERT_TRUE(ResolveMediaFile(&context, name.c_str(), name));
    EXPECT_EQ(ReadFile(name), "BALL-PIXELS");

    // The first of two matching records wins.
    const std::string first = Uint32Bytes(5) + LiteralLzoStream("first");
    const std::string second = Uint32Bytes(6) + LiteralLzoStream("second");
    // Both records match "ball.png" once case is ignored, and the one listed first is unpacked.
    UseArchive(first + second + DirectoryRecord("BALL.png", 0, first.size()) +
               DirectoryRecord("ball.PNG", first.size(), second.size()) + '\0' +
               Trailer("sbX", first.size() + second.size()));
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", name));
    EXPECT_EQ(ReadFile(name), "first");
}

TEST_F(MediaLookupTest, OnlyOneExtractedFileExistsAtATime) {
    UseArchive(StandardArchive());
    const std::string onDisk = Put("disk/paddle.png", "paddle");
    std::string first, second, resolved;
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", first));
    ExpectOnlyExtracted(first);
    // Unpacking "level1" deletes the ball file, so only the newer file remains.
    ASSERT_TRUE(ResolveMediaFile(&context, "level1", second));
    ExpectOnlyExtracted(second);

    // Gone once the next call starts, whatever that call finds.
    ASSERT_TRUE(ResolveMediaFile(&context, onDisk.c_str(), resolved));
    ExpectOnlyExtracted("");
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", resolved));
    // A failed call with an empty name deletes it as well and clears lastExtractedPath.
    EXPECT_FALSE(ResolveMediaFile(&context, "", resolved));
    ExpectOnlyExtracted("");
    EXPECT_EQ(context.lastExtractedPath, "");

    // The same name twice is extracted afresh.
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", first));
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", second));
    // Same entry, same offset and size letters, same path; the file is unpacked again rather than
    // reused.
    EXPECT_EQ(first, second);
    EXPECT_EQ(ReadFile(second), "BALL-PIXELS");

    // Setting the archive deletes it too, and so does the release.
    SetMediaArchive(&context, temp.Path() + "/media.pak");
    ExpectOnlyExtracted("");
    EXPECT_EQ(context.lastExtractedPath, "");
    // Replacing the context destroys the old one, and its unpack folder is removed with it.
    context = MediaLookupContext();  // its folder goes with it
    EXPECT_TRUE(UnpackFoldersOf(getpid()).empty());

    // The release removes the last file and the folder.
    MediaLookupContext* owned = new MediaLookupContext();
    SetMediaArchive(owned, temp.Path() + "/media.pak");
    ASSERT_TRUE(ResolveMediaFile(owned, "hit.wav", resolved));
    ExpectOnlyExtracted(resolved);
    // ReleaseMediaLookup takes the pointer by reference, deletes the context and sets the pointer
    // to null.
    ReleaseMediaLookup(owned);
    EXPECT_EQ(owned, nullptr);
    EXPECT_TRUE(fs::is_empty(Tmp()));
    ReleaseMediaLookup(owned);  // safe on null
}

TEST_F(MediaLookupTest, HostileArchivesWriteNothing) {
    const std::string stream = LiteralLzoStream(std::string(100, 'h'));
    const std::string stored = Uint32Bytes(100) + stream;
    // Where the directory starts when it follows this one stored entry.
    const int32_t afterStored = static_cast<int32_t>(stored.size());
    // One byte over the 256 MiB that a lookup will unpack.
    constexpr uint32_t kAboveLimit = (256u << 20) + 1;
    const struct {
        const char* what;
        const char* requested;
        std::string archive;
    } cases[] = {
        {"entry ../x", "../x", OneEntryArchive("../x", Uint32Bytes(4) + LiteralLzoStream("evil"))},
        {"entry ..\\x", "x", OneEntryArchive("..\\x", Uint32Bytes(4) + LiteralLzoStream("evil"))},
        {"entry ..", "gfx/..", OneEntryArchive("..", Uint32Bytes(4) + LiteralLzoStream("evil"))},
        {"entry .", "gfx/.", OneEntryArchive(".", Uint32Bytes(4) + LiteralLzoStream("evil"))},
        {"entry with a zero byte", "a",
         OneEntryArchive(std::string("a\0b", 3), Uint32Bytes(4) + LiteralLzoStream("evil"))},
        {"unpacked size 0xFFFFFFFF", "ball.png",
         OneEntryArchive("ball.png", Uint32Bytes(0xFFFFFFFF) + stream)},
        {"unpacked size above 256 MiB", "ball.png",
         OneEntryArchive("ball.png", Uint32Bytes(kAboveLimit) + RepeatLzoStream(kAboveLimit))},
        {"truncated stream", "ball.png",
         OneEntryArchive("ball.png", Uint32Bytes(100) + stream.substr(0, 50))},
        {"stream shorter than declared", "ball.png", OneEntryArchive("ball.png", Uint32Bytes(101) + stream)},
        {"stream longer than declared", "ball.png", OneEntryArchive("ball.png", Uint32Bytes(99) + stream)},
        {"match before the start of the output", "ball.png",
         OneEntryArchive("ball.png", Uint32Bytes(100) +
                                         "\x15"
                                         "abcd\x7f\xff" +
                                         stream)},
        {"stored size smaller than its size field", "ball.png", OneEntryArchive("ball.png", "\x01\x02")},
        {"stored size past the end", "ball.png",
         stored + DirectoryRecord("ball.png", 0, 0x7FFFFFFF) + '\0' + Trailer("sbX", afterStored)},
        {"entry before the start", "ball.png",
         DirectoryRecord("ball.png", -100000, 20) + '\0' + Trailer("sbX", -25)},
        {"directory running off the end", "ball.png",
         stored +
             "\xC8"
             "ball.png" +
             Trailer("sbX", afterStored)},
    };
    // Every hostile case fails and clears the result, yet leaves the archive on and writes nothing
    // into the temporary folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseArchive(c.archive);
        std::string resolved = "previous";
        EXPECT_FALSE(ResolveMediaFile(&context, c.requested, resolved));
        EXPECT_EQ(resolved, "");
        EXPECT_EQ(context.archiveEnabled, 1);
        ExpectOnlyExtracted("");
    }

    // The kind of stream the size case uses does unpack, when it stays within the limit.
    UseArchive(OneEntryArchive("ball.png", Uint32Bytes(1000) + RepeatLzoStream(1000)));
    std::string resolved;
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", resolved));
    EXPECT_EQ(ReadFile(resolved), "abc" + std::string(997, 'd'));
}

TEST_F(MediaLookupTest, TheTemporaryFileIsMadeAnewForItsOwnerAlone) {
    UseArchive(StandardArchive());
    std::string path, other;
    // Noting ball.png's path, then looking up two other entries, deletes its file and frees the
    // name for the planted link.
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", path));
    ASSERT_TRUE(ResolveMediaFile(&context, "hit.wav", other));
    ASSERT_TRUE(ResolveMediaFile(&context, "level1", other));

    // A link planted under the name must not lead the write to its target.
    const std::string victim = Put("disk/victim", "keep me");
    fs::create_symlink(victim, path);
    std::string resolved;
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", resolved));
    ASSERT_EQ(resolved, path);
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(ReadFile(path), "BALL-PIXELS");
    // The new file is readable and writable by its owner and by no one else.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A folder under the name cannot be replaced: the lookup fails rather than handing it on.
    ASSERT_TRUE(ResolveMediaFile(&context, "level1", other));
    fs::create_directory(path);
    resolved = "previous";
    EXPECT_FALSE(ResolveMediaFile(&context, "ball.png", resolved));
    EXPECT_EQ(resolved, "");
    EXPECT_EQ(context.lastExtractedPath, "");
}

using MediaLookupDeathTest = MediaLookupTest;

// A temporary file that cannot be written completely is no success: the part written goes.
TEST_F(MediaLookupDeathTest, AFailedWriteOfTheTemporaryFileFailsTheLookup) {
    // At 100000 bytes ball.png outgrows the 50000-byte limit below, while tiny.png fits.
    UseArchive(Archive({{"ball.png", std::string(100'000, 'b')}, {"tiny.png", "tiny"}}));
    auto lookUpWithAFileSizeLimit = [&] {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = 50'000;
        limit.rlim_max = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string resolved = "previous";
        // Failure must leave no trace: the result and lastExtractedPath empty, and the unpack
        // folder present but empty.
        const bool failed = !ResolveMediaFile(&context, "ball.png", resolved) && resolved.empty() &&
                            context.lastExtractedPath.empty() && UnpackFoldersOf(getpid()).size() == 1 &&
                            fs::is_empty(UnpackFoldersOf(getpid())[0]);
        // A file within the limit must still unpack after the failure.
        const bool smallOneWorks = ResolveMediaFile(&context, "tiny.png", resolved);
        std::exit(failed && smallOneWorks ? 0 : 1);
    };
    // EXPECT_EXIT runs the lambda in a child, so the size limit and the ignored signal never reach
    // the rest of the tests.
    EXPECT_EXIT(lookUpWithAFileSizeLimit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MediaLookupTest, LongPathsAndNames) {
    const struct {
        size_t length;
        bool accepted;
    } cases[] = {{1023, true}, {1024, false}, {5000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path(c.length, 'a');
        // A path of 1023 characters is kept; a longer one is refused and leaves the archive path
        // empty.
        EXPECT_EQ(SetMediaArchive(&context, path), c.accepted);
        EXPECT_EQ(std::string(context.archivePath), c.accepted ? path : "");
    }

    // Every name the packer takes unpacks, even under a temporary folder deeper than the archive path's
    // field: a name too long for the file system beside "sbx" and the letters loses its front, never its
    // extension.
    std::string deep = Tmp();
    while (deep.size() < 1100) deep += "/" + std::string(200, 'd');
    fs::create_directories(deep);
    setenv("TMPDIR", deep.c_str(), 1);
    const size_t lengths[] = {1, 250, 251, 255};
    std::vector<std::string> contents;
    for (size_t length : lengths) contents.push_back("pixels of " + std::to_string(length));
    std::vector<MediaArchiveFile> files;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        std::string name(lengths[i], static_cast<char>('a' + i));
        // Names longer than four characters end in ".png", so a cut from the front can be seen to
        // keep the extension.
        if (name.size() > 4) name.replace(name.size() - 4, 4, ".png");
        files.push_back({name, contents[i]});
    }
    UseArchive(Archive(files));
    for (const MediaArchiveFile& file : files) {
        SCOPED_TRACE(file.name.size());
        std::string resolved;
        ASSERT_TRUE(ResolveMediaFile(&context, ("gfx/" + file.name).c_str(), resolved));
        EXPECT_EQ(ReadFile(resolved), file.bytes);
        EXPECT_EQ(resolved.substr(0, deep.size()), deep);
        const std::string temporaryName = fs::path(resolved).filename().string();
        EXPECT_LE(temporaryName.size(), 255u);
        EXPECT_EQ(temporaryName.substr(0, 3), "sbx");
        // "sbx" and two letters take five of the 255 allowed characters, so at most 250 of the
        // name remain: 251 loses one leading character and 255 loses five.
        const size_t kept = std::min<size_t>(file.name.size(), 250);
        EXPECT_EQ(temporaryName.substr(5), file.name.substr(file.name.size() - kept));
    }
}

TEST_F(MediaLookupTest, StartUpUsesTheProgramFileAsTheArchive) {
    // The global mediaLookup is made with the running program's own file as its archive path.
    CreateMediaLookup();
    ASSERT_NE(mediaLookup, nullptr);
    EXPECT_EQ(std::string(mediaLookup->archivePath), platform::ProgramFile());
    // This test program carries no archive: the first miss switches the archive off.
    std::string resolved = "previous";
    EXPECT_FALSE(ResolveMediaFile(mediaLookup, "ball.png", resolved));
    EXPECT_EQ(mediaLookup->archiveEnabled, 0);
    // Release deletes the global context and sets the pointer to null.
    ReleaseMediaLookup(mediaLookup);
    EXPECT_EQ(mediaLookup, nullptr);
}

}  // namespace
