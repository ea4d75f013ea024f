// Running part of a test in a child process, where it may be killed or limited without harming the test.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a child process and returns how it ended (the wait status).
template <typename Body>
int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

enum class PastTheLimit {
    WritesFail,      // a write past the limit fails, as on a full disk
    ProcessIsKilled  // the process dies with SIGXFSZ in the middle of the write (no core file)
};

// Files this process writes may grow to `bytes` at most.
inline void LimitFileSize(rlim_t bytes, PastTheLimit past) {
    if (past == PastTheLimit::WritesFail) {
        signal(SIGXFSZ, SIG_IGN);
    } else {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    }
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}
