#include "platform/debugger.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// The definition of the flag the header declares (C linkage, so a debugger finds it by name).
extern "C" {
int32_t korvaneDebuggerPresent = -1;
}

namespace platform {

namespace {

// The tracer's process id from "TracerPid:" in /proc/self/status; 0 without one or when it cannot be read.
long ReadTracerPid() {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    ssize_t length = 0;
    for (;;) {
        const ssize_t got = read(fd, text + length, sizeof(text) - 1 - length);
        if (got <= 0) break;
        length += got;
        if (length == static_cast<ssize_t>(sizeof(text)) - 1) break;
    }
    close(fd);
    text[length] = '\0';
    const char* field = std::strstr(text, "TracerPid:");
    if (!field) return 0;
    return std::strtol(field + std::strlen("TracerPid:"), nullptr, 10);
}

}  // namespace

bool RefreshDebuggerPresent() {
    korvaneDebuggerPresent = ReadTracerPid() > 0 ? 1 : 0;
    return korvaneDebuggerPresent != 0;
}

void OutputDebugString(const char* text) {
    // A SIGTRAP nobody catches would end the program, so the tracer is checked once more here.
    if (!RefreshDebuggerPresent()) return;

    // Ignored while it is raised: if the tracer detaches in between, the signal is dropped instead of ending
    // the program. A tracer still sees an ignored signal and stops the program on it. The signal goes to this
    // thread, so the thread that reports is the one that stands.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTRAP, &ignore, &previous);
    sigval value = {};
    value.sival_ptr = const_cast<char*>(text);
    pthread_sigqueue(pthread_self(), SIGTRAP, value);
    sigaction(SIGTRAP, &previous, nullptr);
}

}  // namespace platform
