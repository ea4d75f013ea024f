// korvane-debug driving a real program in a real window, as an editor or a script would: one command per
// line in, one answer per line out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "traced_program_lines.h"

namespace {

constexpr int kAnswerTimeoutMs = 60'000;

std::string At(int line) { return "0:" + std::to_string(line); }

// The end report the program leaves in the error log: code, error line - 1, current line, module.
std::string EndReport(int code, int errorLine, int currentLine) {
    return "-End On Line\r\n" + std::to_string(code) + "\r\n" + std::to_string(errorLine - 1) + "\r\n" +
           std::to_string(currentLine) + "\r\n0\r\n";
}

// Windows titled like the program's; RUN_SERIAL keeps other programs' windows away.
int GameWindows(bool visibleOnly) {
    const std::string command = std::string("xdotool search ") + (visibleOnly ? "--onlyvisible " : "") +
                                "--name '^Zephyrine' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    int lines = 0;
    for (int c; (c = std::fgetc(pipe)) != EOF;) lines += c == '\n';
    pclose(pipe);
    return lines;
}

// Polls for the program's window to be shown.
bool WindowShownWithin(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (GameWindows(true) == 1) return true;
        usleep(50'000);
    }
    return false;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A child process with its standard input and output on pipes.
class Child {
  public:
    explicit Child(const std::vector<std::string>& arguments) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            std::vector<char*> argv;
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Child() {
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t Pid() const { return pid_; }

    void Send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        close(input_);
        input_ = -1;
    }

    // The next line of output, or "<timeout>" / "<end>".
    std::string Next() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
        for (;;) {
            const size_t end = buffered_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable = {output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                return "<timeout>";
            char chunk[1024];
            const ssize_t got = read(output_, chunk, sizeof(chunk));
            if (got <= 0) return "<end>";
            buffered_.append(chunk, static_cast<size_t>(got));
        }
    }

    // Sends a command and returns its answer.
    std::string Ask(const std::string& command) {
        Send(command);
        return Next();
    }

    // The exit status, or -1 when it did not end in time.
    int Wait(int timeoutMs = kAnswerTimeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(20'000);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool reaped_ = false;
    std::string buffered_;
};

class DebuggerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the program needs an X display"; }

    std::vector<std::string> Debug(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {KORVANE_DEBUG_TOOL, TRACED_PROGRAM});
        return arguments;
    }

    ScopedTempFolder temp;  // the program's error log goes here
};

TEST_F(DebuggerTest, BreakpointsPrintSetAndKill) {
    Child debugger(Debug());
    EXPECT_EQ(debugger.Next(), "stopped " + At(kLineFirst));  // the first statement stops
    // The window is hidden while the program stands.
    EXPECT_EQ(GameWindows(false), 1);
    EXPECT_EQ(GameWindows(true), 0);
    EXPECT_EQ(debugger.Ask("globals"),
              "globals: score:number total:number never_runs:number flicker:array particles:record");
    EXPECT_EQ(debugger.Ask("break " + At(kLineNeverRuns)), "breakpoint " + At(kLineNeverRuns));
    EXPECT_EQ(debugger.Ask("break " + At(kLineAddTotal)), "breakpoint " + At(kLineAddTotal));

    EXPECT_EQ(debugger.Ask("continue"), "stopped " + At(kLineAddTotal));
    EXPECT_EQ(debugger.Ask("where"), "at " + At(kLineAddTotal));
    EXPECT_EQ(debugger.Ask("print score"), "score = 1");
    EXPECT_EQ(debugger.Ask("print flicker"), "flicker = [0, 1, 2]");
    EXPECT_EQ(debugger.Ask("set score 41.5"), "score = 41.5");

    // The program goes on from the changed value; the breakpoint that never runs is never reported.
    EXPECT_EQ(debugger.Ask("continue"), "stopped " + At(kLineAddTotal));
    EXPECT_EQ(debugger.Ask("print score"), "score = 42.5");
    EXPECT_EQ(debugger.Ask("print total"), "total = 41.5");  // line 18 ran with the new value
    EXPECT_EQ(debugger.Ask("print particles"), "particles = records 2");
    EXPECT_EQ(debugger.Ask("print particles 7"),
              "particles = records 2 [{1, 0, 8, 0, 0, 0, 0}, {42.5, 0, 8, 0, 0, 0, 0}]");
    EXPECT_EQ(debugger.Ask("print nothing"), "error: no variable nothing");
    EXPECT_EQ(debugger.Ask("set flicker 3"), "error: flicker is not a number");

    // The terminate request ends the program at the next statement, with code 0 and that line.
    EXPECT_EQ(debugger.Ask("kill"), "exited 0");
    EXPECT_EQ(debugger.Wait(), 0);
    EXPECT_TRUE(EndsWith(temp.Read("ErrorLog.txt"), EndReport(0, kLineTestEnd, kLineTestEnd)))
        << temp.Read("ErrorLog.txt");
}

TEST_F(DebuggerTest, StepOverStepOutAndLocals) {
    Child debugger(Debug());
    EXPECT_EQ(debugger.Next(), "stopped " + At(kLineFirst));
    EXPECT_EQ(debugger.Ask("break " + At(kLineCallSpawn)), "breakpoint " + At(kLineCallSpawn));
    EXPECT_EQ(debugger.Ask("continue"), "stopped " + At(kLineCallSpawn));
    EXPECT_EQ(debugger.Ask("locals"), "locals:");
    // Over the routine: the next statement of this routine.
    EXPECT_EQ(debugger.Ask("step"), "stopped " + At(kLineAddTotal));

    EXPECT_EQ(debugger.Ask("delete " + At(kLineCallSpawn)), "deleted " + At(kLineCallSpawn));
    EXPECT_EQ(debugger.Ask("delete " + At(kLineCallSpawn)), "error: no breakpoint at " + At(kLineCallSpawn));
    EXPECT_EQ(debugger.Ask("break " + At(kLineSpawnX)), "breakpoint " + At(kLineSpawnX));
    EXPECT_EQ(debugger.Ask("continue"), "stopped " + At(kLineSpawnX));
    EXPECT_EQ(debugger.Ask("locals"), "locals: pa:record");
    EXPECT_EQ(debugger.Ask("print pa"),
              "error: pa is a record: give its number of fields, as in: print pa 7");
    EXPECT_EQ(debugger.Ask("print pa 7"), "pa = {0, 0, 0, 0, 0, 0, 0}");
    // Inside the routine a step stays in it.
    EXPECT_EQ(debugger.Ask("step"), "stopped " + At(kLineSpawnSpeed));
    EXPECT_EQ(debugger.Ask("print pa 7"), "pa = {2, 0, 0, 0, 0, 0, 0}");
    // Out: the next statement of the calling routine.
    EXPECT_EQ(debugger.Ask("out"), "stopped " + At(kLineAddTotal));
    EXPECT_EQ(debugger.Ask("locals"), "locals:");
    EXPECT_EQ(debugger.Ask("step"), "stopped " + At(kLineTestEnd));

    EXPECT_EQ(debugger.Ask("kill"), "exited 0");
    EXPECT_EQ(debugger.Wait(), 0);
    EXPECT_TRUE(EndsWith(temp.Read("ErrorLog.txt"), EndReport(0, kLinePresent, kLinePresent)));
}

// The window hidden at a stop is back in front once the program runs on, while the debugger stays.
TEST_F(DebuggerTest, TheWindowComesBackAfterAStop) {
    Child debugger(Debug());
    EXPECT_EQ(debugger.Next(), "stopped " + At(kLineFirst));
    EXPECT_EQ(GameWindows(true), 0);
    debugger.Send("continue");
    EXPECT_TRUE(WindowShownWithin(5000));
    EXPECT_EQ(debugger.Ask("pause").rfind("stopped 0:", 0), 0u);
    EXPECT_EQ(debugger.Ask("kill"), "exited 0");
    EXPECT_EQ(debugger.Wait(), 0);
}

// A script that gives its commands at once gets its answers in order; a running program can be stopped.
TEST_F(DebuggerTest, ScriptedCommandsAndPause) {
    Child debugger(Debug());
    debugger.Send("continue");
    debugger.Send("print score");  // waits for the stop
    EXPECT_EQ(debugger.Next(), "stopped " + At(kLineFirst));
    usleep(300'000);
    EXPECT_EQ(debugger.Ask("pause").rfind("stopped 0:", 0), 0u);
    const std::string score = debugger.Next();
    EXPECT_EQ(score.rfind("score = ", 0), 0u) << score;
    EXPECT_GT(std::atof(score.c_str() + 8), 0.0);  // the game ran between the stops
    debugger.CloseInput();                         // a program we started ends with us
    EXPECT_EQ(debugger.Wait(), 0);
}

TEST_F(DebuggerTest, AttachToARunningProgram) {
    Child program({TRACED_PROGRAM});
    ASSERT_EQ(program.Next(), "Init OK");
    Child debugger({KORVANE_DEBUG_TOOL, "--pid", std::to_string(program.Pid())});
    // It stops at once, at some statement of the loop.
    const std::string stop = debugger.Next();
    EXPECT_EQ(stop.rfind("stopped 0:", 0), 0u) << stop;
    EXPECT_EQ(debugger.Ask("break " + At(kLineAddTotal)), "breakpoint " + At(kLineAddTotal));
    EXPECT_EQ(debugger.Ask("continue"), "stopped " + At(kLineAddTotal));
    EXPECT_EQ(debugger.Ask("kill"), "exited 0");
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(debugger.Wait(), 0);
}

// Let go again, the program runs on to its end, though a breakpoint is left on a line it runs.
TEST_F(DebuggerTest, DetachLetsTheProgramRunOn) {
    Child program({TRACED_PROGRAM, "frames=120"});
    ASSERT_EQ(program.Next(), "Init OK");
    {
        Child debugger({KORVANE_DEBUG_TOOL, "--pid", std::to_string(program.Pid())});
        EXPECT_EQ(debugger.Next().rfind("stopped 0:", 0), 0u);
        EXPECT_EQ(debugger.Ask("break " + At(kLineAddTotal)), "breakpoint " + At(kLineAddTotal));
        debugger.CloseInput();
        EXPECT_EQ(debugger.Wait(), 0);
    }
    // The window hidden at the stop comes back, though no debugger is left to want it in front.
    EXPECT_TRUE(WindowShownWithin(1000));
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_TRUE(EndsWith(temp.Read("ErrorLog.txt"), EndReport(0, 0, kLineTestEnd)));
}

using ProgramTest = DebuggerTest;

// Without a debugger the program never stands: it runs its frames and ends by itself.
TEST_F(ProgramTest, RunsFreelyWithoutADebugger) {
    Child program({TRACED_PROGRAM, "frames=120"});
    EXPECT_EQ(program.Next(), "Init OK");
    for (int look = 0; look < 10; ++look) {
        EXPECT_EQ(GameWindows(true), 1) << "the window was hidden";
        usleep(50'000);
    }
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_TRUE(EndsWith(temp.Read("ErrorLog.txt"), EndReport(0, 0, kLineTestEnd)));
}

TEST_F(ProgramTest, IndexErrorNamesItsLine) {
    Child program({TRACED_PROGRAM, "index-error"});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_TRUE(EndsWith(temp.Read("ErrorLog.txt"), EndReport(9, kLineIndexError, kLineIndexError)))
        << temp.Read("ErrorLog.txt");
}

}  // namespace
