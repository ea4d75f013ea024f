/*
 * Controls one traced process with ptrace and reads and writes its memory through /proc/PID/mem.
 * Start forks and execs the program under PTRACE_TRACEME, and Attach seizes an existing process;
 * both leave it stopped with the memory file open. NextEvent turns a SIGTRAP that the program
 * queued to itself, carrying a pointer to the text "BP" plus a hex block address, into a Stop
 * event. It passes other signals on and reports the program's end. stopped_ records whether Resume
 * may continue the process, and Ended, Kill and Detach clear the pid and close the memory file.
 */
#include "tracee.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The text a stop is announced with is at most this long, zero-filled.
constexpr size_t kStopTextSize = 32;

// Accepts "BP" followed by 1 to 16 lowercase hex digits, ending at a zero byte or at the end of
// the buffer. "BP7f00" gives 0x7f00; "BP", "BP7F" and 17 digits all fail.
bool ParseStopText(const char (&text)[kStopTextSize], uint64_t& address) {
    if (text[0] != 'B' || text[1] != 'P' || text[2] == '\0') return false;
    address = 0;
    for (size_t i = 2; i < kStopTextSize && text[i] != '\0'; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        // Digits start at index 2, so a 17th digit (at i = 18) fails before it is shifted in,
        // keeping the value within 64 bits.
        if (i >= 2 + 16) return false;
        address = address << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

}  // namespace

Tracee::~Tracee() {
    if (memory_ >= 0) close(memory_);
}

bool Tracee::OpenMemory(std::string& error) {
    const std::string path = "/proc/" + std::to_string(pid_) + "/mem";
    // Opened read-write so that Write works; O_CLOEXEC keeps the descriptor out of programs we
    // exec.
    memory_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (memory_ < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool Tracee::Start(const std::vector<std::string>& arguments, std::string& error) {
    std::vector<char*> argv;
    // execv takes non-const pointers; the strings in `arguments` outlive `argv` until the exec.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // Our standard input carries the commands and our standard output the answers.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        // Must come before execv, so that the exec stops the child with a SIGTRAP that the
        // parent's waitpid below sees.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(argv[0], argv.data());
        const int failure = errno;
        dprintf(STDERR_FILENO, "korvane-debug: %s: %s\n", argv[0], std::strerror(failure));
        // _exit skips the parent's atexit handlers and stdio buffers copied into the child. The
        // parent then sees an exit instead of a stop and reports that the program did not start.
        _exit(127);
    }
    pid_ = child;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
        error = "the program did not start";
        pid_ = -1;
        return false;
    }
    stopped_ = true;
    // A program we started must not outlive us.
    ptrace(PTRACE_SETOPTIONS, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_EXITKILL));
    return OpenMemory(error);
}

bool Tracee::Attach(pid_t pid, std::string& error) {
    // PTRACE_SEIZE does not stop the process; Interrupt does that next.
    if (ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) {
        error = "attach to " + std::to_string(pid) + ": " + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    attached_ = true;
    if (!Interrupt()) {
        error = "the program did not stop";
        return false;
    }
    return OpenMemory(error);
}

// If the process ended in the meantime, Ended clears the state and the call fails.
bool Tracee::Interrupt() {
    if (ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return false;
    if (!WIFSTOPPED(status)) {
        Ended(status);
        return false;
    }
    stopped_ = true;
    return true;
}

bool Tracee::Read(uint64_t address, void* buffer, size_t size) {
    // Address 0 always fails, so a null pointer in the program reads nothing. A short transfer
    // also counts as a failure.
    if (memory_ < 0 || address == 0) return false;
    return pread(memory_, buffer, size, static_cast<off_t>(address)) == static_cast<ssize_t>(size);
}

bool Tracee::Write(uint64_t address, const void* buffer, size_t size) {
    if (memory_ < 0 || address == 0) return false;
    return pwrite(memory_, buffer, size, static_cast<off_t>(address)) == static_cast<ssize_t>(size);
}

void Tracee::Resume() {
    // Continuing a tracee that is already running fails in ptrace, so the call is skipped.
    if (!stopped_) return;
    // The announcing signal is swallowed here: the program only stood on it.
    ptrace(PTRACE_CONT, pid_, nullptr, nullptr);
    stopped_ = false;
}

Tracee::Event Tracee::Ended(int status) {
    Event event;
    event.kind = EventKind::Ended;
    event.description = WIFEXITED(status) ? "exited " + std::to_string(WEXITSTATUS(status))
                                          : "killed by signal " + std::to_string(WTERMSIG(status));
    if (memory_ >= 0) close(memory_);
    memory_ = -1;
    pid_ = -1;
    stopped_ = false;
    return event;
}

// With WNOHANG, waitpid returns 0 when nothing has changed, which gives a None event.
Tracee::Event Tracee::NextEvent(bool wait) {
    int status = 0;
    const pid_t got = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (got != pid_) return Event{};
    if (WIFEXITED(status) || WIFSIGNALED(status)) return Ended(status);
    if (!WIFSTOPPED(status)) return Event{};
    stopped_ = true;

    const int signal = WSTOPSIG(status);
    // Trace events (a stop we asked for) are not the program's signals.
    if (status >> 16 != 0) {
        Resume();
        return Event{};
    }
    siginfo_t info = {};
    // Only a SIGTRAP that the process queued to itself counts as a stop. A trap from anywhere else
    // is passed on like any other signal.
    if (signal == SIGTRAP && ptrace(PTRACE_GETSIGINFO, pid_, nullptr, &info) == 0 &&
        info.si_code == SI_QUEUE && info.si_pid == pid_) {
        char text[kStopTextSize] = {};
        uint64_t block = 0;
        const auto textAddress = reinterpret_cast<uint64_t>(info.si_value.sival_ptr);
        // If the text cannot be read or does not parse, the trap is handed to the program below.
        if (Read(textAddress, text, sizeof(text)) && ParseStopText(text, block)) {
            Event event;
            event.kind = EventKind::Stop;
            event.blockAddress = block;
            return event;
        }
    }
    // Any other signal is the program's own.
    ptrace(PTRACE_CONT, pid_, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
    stopped_ = false;
    return Event{};
}

// The SIGKILL is sent whether the program was started or attached. waitpid reaps it, and Ended
// closes the memory file.
void Tracee::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    Ended(status);
}

// The result reflects only the ptrace detach; the state is cleared either way.
bool Tracee::Detach() {
    if (pid_ <= 0) return false;
    const bool done = ptrace(PTRACE_DETACH, pid_, nullptr, nullptr) == 0;
    if (memory_ >= 0) close(memory_);
    memory_ = -1;
    pid_ = -1;
    stopped_ = false;
    return done;
}
