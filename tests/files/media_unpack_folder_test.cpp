// Where unpacked entries go: a folder of each run's own, which no other run or user can get in the way of,
// and which a later start removes when the run that made it was killed.
#include "files/media_unpack_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "media_lookup_fixture.h"

namespace {

using MediaUnpackFolderTest = MediaLookupTest;

// Runs `body` in a child process, which exits with what it returns.
template <typename Body>
pid_t StartChild(Body body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    return child;
}

int WaitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(MediaUnpackFolderTest, TheFolderIsPrivateAndGoesWithTheLookup) {
    UseArchive(StandardArchive());
    std::string resolved;
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", resolved));
    const std::vector<std::string> folders = UnpackFoldersOf(getpid());
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(fs::status(folders[0]).permissions() & fs::perms::all, fs::perms::owner_all);

    // A folder someone removed is made again.
    fs::remove_all(folders[0]);
    ASSERT_TRUE(ResolveMediaFile(&context, "level1", resolved));
    EXPECT_EQ(ReadFile(resolved), "1\r\n2\r\n3\r\n");
    ExpectOnlyExtracted(resolved);

    context = MediaLookupContext();
    EXPECT_TRUE(fs::is_empty(Tmp()));
}

TEST_F(MediaUnpackFolderTest, TwoRunningCopiesNeverMeet) {
    // The same archive for both, so both would unpack each entry under one name if they shared a folder.
    const std::string ball = std::string(50'000, 'b') + "end of ball", hit(20'000, 'h');
    const std::vector<MediaArchiveFile> files = {
        {"ball.png", ball}, {"level1", "1\r\n2\r\n3\r\n"}, {"hit.wav", hit}};
    const std::string archive = Put("media.pak", Archive(files, ArchiveOffsets::FromEnd));
    auto run = [&] {
        int wrong = 0;
        {
            MediaLookupContext own;
            SetMediaArchive(&own, archive);
            for (int i = 0; i < 2000; ++i) {
                const MediaArchiveFile& file = files[i % files.size()];
                std::string resolved;
                if (!ResolveMediaFile(&own, ("data/" + file.name).c_str(), resolved) ||
                    ReadFile(resolved) != file.bytes) {
                    ++wrong;
                }
            }
        }
        return wrong == 0 ? 0 : 1;
    };
    const pid_t first = StartChild(run);
    const pid_t second = StartChild(run);
    const int firstStatus = WaitStatus(first), secondStatus = WaitStatus(second);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
    EXPECT_TRUE(fs::is_empty(Tmp())) << "each removed its folder at the end";
}

TEST_F(MediaUnpackFolderTest, NothingPlantedInTheTemporaryFolderBlocksALookup) {
    UseArchive(StandardArchive());
    const char* names[] = {"ball.png", "level1", "hit.wav"};
    std::vector<std::string> unpackedNames;
    for (const char* name : names) {
        std::string resolved;
        ASSERT_TRUE(ResolveMediaFile(&context, name, resolved));
        unpackedNames.push_back(fs::path(resolved).filename().string());
    }
    context = MediaLookupContext();
    UseArchive(StandardArchive());

    // What another user could put in the shared folder under the names the entries unpack to: a folder,
    // a link to a file of ours, a file that is not ours.
    fs::create_directory(Tmp() + "/" + unpackedNames[0]);
    const std::string victim = Put("disk/victim", "keep me");
    fs::create_symlink(victim, Tmp() + "/" + unpackedNames[1]);
    const std::string foreign = Tmp() + "/" + unpackedNames[2];
    std::ofstream(foreign) << "not yours";
    if (chown(foreign.c_str(), 65534, 65534) != 0) std::perror("chown (not needed for the test)");

    std::string resolved;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ResolveMediaFile(&context, name, resolved));
        EXPECT_NE(fs::path(resolved).parent_path(), Tmp());
    }
    EXPECT_EQ(ReadFile(resolved), "RIFF");
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(ReadFile(foreign), "not yours");
}

TEST_F(MediaUnpackFolderTest, StartUpRemovesTheFoldersOfRunsThatHaveEnded) {
    UseArchive(StandardArchive());
    std::string resolved;
    ASSERT_TRUE(ResolveMediaFile(&context, "ball.png", resolved));  // this run's own folder

    // A run killed while its unpacked level stood in its folder.
    const std::string archive = temp.Path() + "/media.pak";
    const pid_t killed = StartChild([&] {
        MediaLookupContext own;
        SetMediaArchive(&own, archive);
        std::string level;
        if (ResolveMediaFile(&own, "level1", level)) raise(SIGKILL);
        return 1;
    });
    const int status = WaitStatus(killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::vector<std::string> left = UnpackFoldersOf(killed);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(Names(left[0]).size(), 1u);

    // A run that has ended without its folder, but that no one has waited for yet.
    const pid_t zombie = StartChild([&] {
        MediaLookupContext* own = new MediaLookupContext();
        SetMediaArchive(own, archive);
        std::string level;
        return ResolveMediaFile(own, "level1", level) ? 0 : 1;
    });
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, zombie, &ended, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(UnpackFoldersOf(zombie).size(), 1u);

    // Folders that are not stale, or not ours to judge.
    const std::string dead = "korvane-media-" + std::to_string(killed) + "-";
    auto folderWithAFile = [&](const std::string& name) {
        fs::create_directory(Tmp() + "/" + name);
        std::ofstream(Tmp() + "/" + name + "/sbxAAball.png") << "ball";
        return Tmp() + "/" + name;
    };
    const std::vector<std::string> kept = {
        folderWithAFile("korvane-media-" + std::to_string(getppid()) + "-Live01"),  // its run goes on
        folderWithAFile(dead + "Longer7"),                                          // not a name we give
        folderWithAFile("korvane-media-x" + std::to_string(killed) + "-abcdef"),
        folderWithAFile("sbx-" + std::to_string(killed) + "-abcdef"),
        UnpackFoldersOf(getpid())[0],
    };
    const std::string target = folderWithAFile("target");
    fs::create_directory_symlink(target, Tmp() + "/" + dead + "Linked");
    std::ofstream(Tmp() + "/" + dead + "AFile1") << "a file";
    std::string foreign = folderWithAFile(dead + "Other1");
    const bool chowned = chown(foreign.c_str(), 65534, 65534) == 0;

    CreateMediaLookup();
    ReleaseMediaLookup(mediaLookup);
    EXPECT_FALSE(fs::exists(left[0]));
    EXPECT_TRUE(UnpackFoldersOf(zombie).empty());
    WaitStatus(zombie);
    for (const std::string& folder : kept) EXPECT_EQ(Names(folder).size(), 1u) << folder;
    EXPECT_TRUE(fs::is_symlink(Tmp() + "/" + dead + "Linked"));
    EXPECT_EQ(Names(target).size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(Tmp() + "/" + dead + "AFile1"));
    EXPECT_EQ(fs::exists(foreign), chowned) << "another user's folder stays";

    // This run's own file was not touched.
    EXPECT_EQ(ReadFile(resolved), "BALL-PIXELS");
}

}  // namespace
