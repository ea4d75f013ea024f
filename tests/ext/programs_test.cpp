#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "ext/programs.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/temp_folder.h"

namespace {

// Polls for up to ten seconds.
template <typename Condition>
bool Eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        usleep(10'000);
    }
    return condition();
}

// A program that runs until the file "go" appears in `folder`, then leaves the file "done" there.
std::string WaitForGoCommand(const std::string& folder) {
    return "sh -c \"while [ ! -e \\\"$0/go\\\" ]; do sleep 0.02; done; touch \\\"$0/done\\\"\" \"" + folder +
           "\"";
}

TEST(RunProgram, WaitingGivesTheProgramsExitCode) {
    struct Case {
        const char* command;
        RtNumber exitCode;
    } cases[] = {
        {"true", 0},
        {"false", 1},
        {"sh -c \"exit 7\"", 7},
        {"sh -c \"exit 259\"", 3},  // exit statuses are 8 bits wide here: no code reads as "still running"
        {"sh -c \"kill -9 $$\"", 128 + 9},
    };
    for (const Case& c : cases) {
        RtNumber exitCode = -1;
        EXPECT_EQ(RunProgram(c.command, 1, 1, exitCode), 1) << c.command;
        EXPECT_EQ(exitCode, c.exitCode) << c.command;
    }
}

TEST(RunProgram, AProgramThatCannotStartGivesZero) {
    ScopedTempFolder temp;
    const std::string notExecutable = temp.Path() + "/data.txt";
    std::ofstream(notExecutable) << "text\n";
    for (const std::string& command :
         {std::string("/no/such/program"), std::string("no-such-program-anywhere"), std::string(""),
          std::string("   "), notExecutable}) {
        RtNumber exitCode = 5;
        EXPECT_EQ(RunProgram(command.c_str(), 1, 1, exitCode), 0) << command;
        EXPECT_EQ(exitCode, 0) << command;
    }
}

TEST(RunProgram, QuotedProgramAndArgumentsArriveIntact) {
    ScopedTempFolder temp;
    const std::string folder = temp.Path() + "/my folder";
    std::filesystem::create_directory(folder);
    const std::string script = folder + "/show args";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n";
    chmod(script.c_str(), 0755);

    RtNumber exitCode = -1;
    const std::string command = "\"" + script + "\" \"a b\" x\\\"y c:\\dir\\ \"\" \"q \\\\\" last";
    ASSERT_EQ(RunProgram(command.c_str(), 1, 0, exitCode), 1);
    EXPECT_EQ(exitCode, 0);
    std::ifstream in(folder + "/args");
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "a b\nx\"y\nc:\\dir\\\n\nq \\\nlast\n");
}

TEST(RunProgram, WithoutWaitingTheProgramRunsOnAndIsReapedOnceEnded) {
    ScopedTempFolder temp;
    RtNumber exitCode = -1;
    ASSERT_EQ(RunProgram(WaitForGoCommand(temp.Path()).c_str(), 0, 1, exitCode), 1);
    EXPECT_EQ(exitCode, 0);
    // It cannot have finished: it waits for a file that is not there yet.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/done"));

    std::ofstream(temp.Path() + "/go");
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(temp.Path() + "/done"); }));
    EXPECT_TRUE(Eventually([] { return platform::ReapEndedPrograms() == 0; }));
    // No zombie is left behind: the process has no children at all now.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunProgram, TheProgramInheritsTheStandardStreamsOnly) {
    ScopedTempFolder temp;
    // As a library might open it: without close-on-exec.
    const int fd = open((temp.Path() + "/open.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 3);
    struct Case {
        int fd;
        RtNumber exitCode;  // of "test -e", 0 when the program has the handle
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {fd, 1}};
    for (const Case& c : cases) {
        const std::string command = "sh -c \"test -e /proc/$$/fd/" + std::to_string(c.fd) + "\"";
        RtNumber exitCode = -1;
        ASSERT_EQ(RunProgram(command.c_str(), 1, 1, exitCode), 1);
        EXPECT_EQ(exitCode, c.exitCode) << c.fd;
    }
    close(fd);
}

}  // namespace
