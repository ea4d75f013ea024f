// korvane-debug: a line debugger for programs built on the runtime. Commands come one per line on standard
// input; each answer is one line on standard output.
//
//   korvane-debug PROGRAM [ARGUMENTS...]   start PROGRAM under the debugger
//   korvane-debug --pid PID                attach to a running program
//
// Commands: break M:L, delete M:L, continue, step, out, pause, print NAME [FIELDS], set NAME VALUE, locals,
// globals, where, kill. A stop is answered "stopped M:L", the program's end "exited N". Commands given while
// the program runs wait for its next stop, except pause (at once) and kill (when it is next). When standard
// input ends, a program we started is ended and an attached one let go.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "core/debug_block.h"
#include "session.h"
#include "symbols.h"
#include "tracee.h"

namespace {

constexpr int kRunningPollMs = 5;

void Answer(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Execute(Session& session, const std::string& line) {
    const std::string answer = session.Execute(line);
    if (!answer.empty()) Answer(answer);
}

int Usage() {
    std::fputs("usage: korvane-debug PROGRAM [ARGUMENTS...]\n       korvane-debug --pid PID\n", stderr);
    return 2;
}

// An attached program learns of us at once, not only at its next frame, and stops at its next statement.
void Announce(Tracee& tracee, bool present) {
    ProgramSymbols symbols;
    std::string error;
    uint64_t flag = 0;
    uint64_t block = 0;
    if (!symbols.Read(tracee.Pid(), error)) {
        error = "cannot read the program's symbols: " + error;
    } else {
        flag = symbols.Address("korvaneDebuggerPresent");
        block = symbols.Address("debugBlock");
        if (flag == 0 || block == 0) error = "the program's debug symbols are missing";
    }
    if (!error.empty()) {
        std::fprintf(stderr, "korvane-debug: %s%s\n", error.c_str(),
                     present ? "; it stops after its next frame" : "");
    }
    // Nothing is written at an address we do not know.
    if (flag != 0) tracee.WriteValue(flag, int32_t{present ? 1 : 0});
    if (present && block != 0)
        tracee.WriteValue(block + offsetof(DebugBlock, stopAtEveryStatement), int32_t{1});
}

// Reads what standard input has; false at its end.
bool ReadInput(std::string& partial, std::deque<std::string>& queue) {
    char buffer[4096];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) {
        if (!partial.empty()) queue.push_back(partial);
        partial.clear();
        return false;
    }
    partial.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = partial.find('\n')) != std::string::npos;) {
        std::string line = partial.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        partial.erase(0, end + 1);
        if (line.find_first_not_of(" \t") != std::string::npos) queue.push_back(line);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    Tracee tracee;
    std::string error;
    const bool attach = std::string(argv[1]) == "--pid";
    if (attach) {
        if (argc != 3) return Usage();
        char* end = nullptr;
        const long pid = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || pid <= 0 || !tracee.Attach(static_cast<pid_t>(pid), error)) {
            std::fprintf(stderr, "korvane-debug: %s\n", error.empty() ? "bad process id" : error.c_str());
            return 1;
        }
        Announce(tracee, true);
    } else if (!tracee.Start(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "korvane-debug: %s\n", error.c_str());
        return 1;
    }
    tracee.Resume();

    Session session(tracee);
    std::deque<std::string> queue;
    std::string partial;
    bool inputOpen = true;
    while (!session.Over()) {
        if (session.Running()) {
            // Without more input there is nothing to do but wait for the program.
            const Tracee::Event event = tracee.NextEvent(!inputOpen && queue.empty());
            if (event.kind == Tracee::EventKind::Stop) Answer(session.Stopped(event.blockAddress));
            if (event.kind == Tracee::EventKind::Ended) Answer(session.Ended(event.description));
            if (session.Over()) break;
        }
        if (session.Running()) {
            const auto pause = std::find_if(queue.begin(), queue.end(), Session::IsPause);
            if (pause != queue.end()) {
                queue.erase(pause);
                Execute(session, "pause");
            }
        }
        while (!queue.empty() && (!session.Running() || Session::IsKill(queue.front()))) {
            const std::string line = queue.front();
            queue.pop_front();
            Execute(session, line);
        }
        if (!inputOpen) {
            // The last command's answer is given before we go.
            if (queue.empty() && !session.Running()) break;
            continue;
        }
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, session.Running() ? kRunningPollMs : -1) > 0)
            inputOpen = ReadInput(partial, queue);
    }

    if (session.Over()) return 0;
    // Standard input ended: a program we started ends with us, an attached one goes on without us.
    if (tracee.Attached()) {
        session.Release();
        Announce(tracee, false);
        tracee.Detach();
    } else {
        tracee.Kill();
    }
    return 0;
}
