#include "platform/socket_wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

SocketWake::SocketWake() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SocketWake::~SocketWake() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void SocketWake::Wake() {
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    // A full counter already means "wake"; nothing is lost when the write fails.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void SocketWake::WaitReadable(int socket, int ms) {
    pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    // An interrupted wait simply returns early: the caller loops.
    if (poll(fds, count, ms) > 0 && count == 2 && (fds[1].revents & POLLIN) != 0) {
        uint64_t value = 0;
        [[maybe_unused]] const ssize_t taken = read(wakeFd_, &value, sizeof value);
    }
}

void SocketWake::Wait(int ms) {
    // poll passes over a negative descriptor.
    WaitReadable(-1, ms);
}

}  // namespace platform
