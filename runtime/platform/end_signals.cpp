#include "platform/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>

namespace platform {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> endRequested{false};
std::atomic<bool> watchActive{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from a signal handler");

// Made once and kept for the process: a handler still running on another thread when a watch ends must
// never write into a descriptor that has been closed and given to another file since.
int wakePipe[2] = {-1, -1};

// Downloads on several threads may watch at once: the first watch puts the handlers in place and the
// last one gives back those of before.
std::mutex watchesLock;
int watchCount = 0;
struct sigaction previous[std::size(kEndSignals)];
bool replaced[std::size(kEndSignals)];

void NoteEndSignal(int) {
    const int savedErrno = errno;
    endRequested = true;
    if (wakePipe[1] >= 0 && ::write(wakePipe[1], "!", 1) < 0) {
        // The pipe is full, so already readable: the byte that did not fit is not needed.
    }
    errno = savedErrno;
}

void DrainWakePipe() {
    char bytes[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

EndSignalWatch::EndSignalWatch() {
    const std::lock_guard lock(watchesLock);
    // A signal noted for a watch still running stays noted: it ends the program all the same.
    if (watchCount++ > 0) return;
    // Without the pipe a signal is still noted; only the waits are not cut short by it.
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
    DrainWakePipe();
    endRequested = false;
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        replaced[i] = false;
        if (sigaction(kEndSignals[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        replaced[i] = sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
    watchActive = true;
}

EndSignalWatch::~EndSignalWatch() {
    const std::lock_guard lock(watchesLock);
    if (--watchCount > 0) return;
    watchActive = false;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        if (replaced[i]) sigaction(kEndSignals[i], &previous[i], nullptr);
    }
}

bool EndSignalWatch::EndRequested() const { return endRequested; }

int EndSignalWakeDescriptor() { return watchActive ? wakePipe[0] : -1; }

}  // namespace platform
