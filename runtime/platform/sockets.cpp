/*
 * Bounded TCP client I/O on non-blocking sockets: every step that could block is retried after a
 * poll wait tied to a steady-clock deadline. Connect resolves the host and tries its addresses in
 * turn under one shared deadline. SendAll and Receive loop on send and recv, waiting only when the
 * socket reports it would block. Each wait also watches the end-signal descriptor, so an end
 * request turns any pending wait into a failure.
 */
#include "platform/sockets.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <string>

#include "platform/end_signals.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A negative timeout counts as zero, so the deadline is now and a wait reports only what is ready
// already.
Clock::time_point DeadlineAfter(int timeoutMs) {
    return Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
}

enum class WaitResult { Ready, TimedOut, Failed };

// Waits until `events` are signalled on `fd` or `deadline` has passed. An error or hang-up on the socket
// counts as ready: the call that follows reports it. A request to end the program fails the wait, so that
// the caller can let go of the connection at once.
WaitResult WaitFor(int fd, short events, Clock::time_point deadline) {
    while (true) {
        // Rounding up keeps 0.3 ms left as 1 ms rather than a 0 ms poll that returns at once.
        // After EINTR the remaining time is taken from the same deadline, so interruptions never
        // stretch the wait.
        const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A negative descriptor (no watch active) is skipped by poll.
        pollfd entries[2] = {{fd, events, 0}, {EndSignalWakeDescriptor(), POLLIN, 0}};
        const int ready = ::poll(entries, 2, static_cast<int>(std::clamp<int64_t>(left, 0, INT_MAX)));
        // An end request wins even when the socket is ready as well.
        if (ready > 0) return entries[1].revents != 0 ? WaitResult::Failed : WaitResult::Ready;
        if (ready == 0) return WaitResult::TimedOut;
        if (errno != EINTR) return WaitResult::Failed;
    }
}

// A non-blocking socket connected to one address before `deadline`, or -1.
int ConnectTo(const addrinfo& address, Clock::time_point deadline) {
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    int error = 0;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        error = errno;
        // The handshake goes on in the background; an interrupted connect continues the same way.
        if (error == EINPROGRESS || error == EINTR) {
            if (WaitFor(fd, POLLOUT, deadline) == WaitResult::Ready) {
                socklen_t size = sizeof error;
                // SO_ERROR holds the handshake's outcome: 0 when it connected, else the error that
                // ended it.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            } else {
                // A timeout and an end request both lead to the socket being closed below.
                error = ETIMEDOUT;
            }
        }
    }
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    // Without this check a self-move would close the descriptor and then take the cleared -1 as
    // its own.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

TcpConnection TcpConnection::Connect(std::string_view host, uint16_t port, int timeoutMs) {
    const Clock::time_point deadline = DeadlineAfter(timeoutMs);
    const std::string name(host);
    const std::string service = std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (name.empty() || ::getaddrinfo(name.c_str(), service.c_str(), &hints, &found) != 0) return {};

    int fd = -1;
    // Addresses are tried in resolver order and share the one deadline, so a slow first address
    // leaves less time for the rest. The loop stops at the first that connects.
    for (const addrinfo* address = found; address && fd < 0; address = address->ai_next) {
        fd = ConnectTo(*address, deadline);
    }
    ::freeaddrinfo(found);
    return TcpConnection(fd);
}

bool TcpConnection::SendAll(const void* bytes, int64_t count, int timeoutMs) {
    if (fd_ < 0 || count < 0) return false;
    const char* out = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::send(fd_, out, static_cast<size_t>(count), MSG_NOSIGNAL);
        if (n > 0) {
            out += n;
            count -= n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        // The deadline is renewed each time the buffer fills, so a large send can take longer in
        // total than timeoutMs.
        if (WaitFor(fd_, POLLOUT, DeadlineAfter(timeoutMs)) != WaitResult::Ready) return false;
    }
    return true;
}

ReceiveResult TcpConnection::Receive(void* buffer, int64_t capacity, int timeoutMs) {
    if (fd_ < 0 || capacity <= 0) return {ReceiveStatus::Failed, 0};
    // Unlike SendAll, one deadline covers the whole call.
    const Clock::time_point deadline = DeadlineAfter(timeoutMs);
    while (true) {
        const ssize_t n = ::recv(fd_, buffer, static_cast<size_t>(capacity), 0);
        if (n > 0) return {ReceiveStatus::Data, n};
        if (n == 0) return {ReceiveStatus::Closed, 0};
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {ReceiveStatus::Failed, 0};
        switch (WaitFor(fd_, POLLIN, deadline)) {
            case WaitResult::Ready:
                break;
            case WaitResult::TimedOut:
                return {ReceiveStatus::TimedOut, 0};
            case WaitResult::Failed:
                return {ReceiveStatus::Failed, 0};
        }
    }
}

void TcpConnection::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace platform
