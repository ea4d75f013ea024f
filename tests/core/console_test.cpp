// OpenConsole in child processes that have a pseudo-terminal as their controlling terminal, or none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/window_commands.h"

namespace {

// Reads from fd until `until` has arrived or five seconds pass; what arrived.
std::string ReadUntil(int fd, const std::string& until) {
    std::string text;
    while (text.find(until) == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 5000) <= 0) break;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

struct Terminal {
    int master = -1;
    std::string slaveName;

    Terminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slaveName = ptsname(master);
    }
    ~Terminal() { close(master); }

    // In the child: a new session with this terminal as its controlling terminal; the terminal's fd.
    int BecomeControlling() const {
        setsid();
        return open(slaveName.c_str(), O_RDWR);
    }
};

TEST(OpenConsole, AProgramWithoutTerminalStreamsUsesTheTerminalItWasStartedFrom) {
    // Standard input and output on /dev/null, or closed: the terminal then opens on one of their numbers.
    const struct { bool inClosed, outClosed; } cases[] = {{false, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stdin closed " << c.inClosed << ", stdout closed " << c.outClosed);
        Terminal terminal;
        ASSERT_FALSE(terminal.slaveName.empty());
        int result[2];
        ASSERT_EQ(pipe(result), 0);
        const pid_t child = fork();
        if (child == 0) {
            terminal.BecomeControlling();
            const int nothing = open("/dev/null", O_RDWR);
            dup2(nothing, STDIN_FILENO);
            dup2(nothing, STDOUT_FILENO);
            if (c.inClosed) close(STDIN_FILENO);
            if (c.outClosed) close(STDOUT_FILENO);
            if (!c.outClosed) std::printf("before\n");
            OpenConsole();
            std::printf("hello\n");  // line-buffered: no flush needed
            char line[64] = {};
            if (!std::fgets(line, sizeof line, stdin)) std::snprintf(line, sizeof line, "nothing read\n");
            const ssize_t size = static_cast<ssize_t>(std::string(line).size());
            _exit(write(result[1], line, size) == size ? 0 : 1);
        }
        close(result[1]);
        const std::string shown = ReadUntil(terminal.master, "hello");
        EXPECT_EQ(shown.find("before"), std::string::npos);
        EXPECT_NE(shown.find("hello"), std::string::npos);
        ASSERT_EQ(write(terminal.master, "typed\n", 6), 6);
        EXPECT_EQ(ReadUntil(result[0], "\n"), "typed\n");
        close(result[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST(OpenConsole, StreamsElsewhereStayButOutputIsLineBuffered) {
    // Standard input a terminal and standard output a pipe; or no terminal at all.
    for (const bool withTerminal : {true, false}) {
        SCOPED_TRACE(withTerminal);
        Terminal terminal;
        ASSERT_FALSE(terminal.slaveName.empty());
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t child = fork();
        if (child == 0) {
            int in = open("/dev/null", O_RDONLY);
            if (withTerminal) {
                in = terminal.BecomeControlling();
            } else {
                setsid();
            }
            dup2(in, STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            OpenConsole();
            std::printf("line\n");
            pause();  // never flushes on its own
            _exit(0);
        }
        close(output[1]);
        EXPECT_EQ(ReadUntil(output[0], "\n"), "line\n");
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(output[0]);
    }
}

}  // namespace
