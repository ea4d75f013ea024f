// TCP connections for the runtime's network commands. Every wait is bounded: a server that never answers
// costs at most the time the caller allows, never the whole game. While an EndSignalWatch is active, a
// request to end the program fails every wait at once.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

enum class ReceiveStatus {
    Data,      // at least one byte arrived
    Closed,    // the peer ended the stream in order
    TimedOut,  // nothing arrived in the time allowed
    Failed,    // the connection broke (reset, network error)
};

struct ReceiveResult {
    ReceiveStatus status;
    int64_t count;  // bytes stored; 0 unless the status is Data
};

// A connected TCP stream. Move-only; closes on destruction.
class TcpConnection {
  public:
    TcpConnection() = default;
    TcpConnection(TcpConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    ~TcpConnection() { Close(); }

    // Resolves `host` (a name or a numeric address) and connects to `port` on the first of its addresses
    // that accepts, all within `timeoutMs`. Small writes go out at once (no coalescing delay). The result
    // is not open when the name does not resolve or no address accepts in time.
    static TcpConnection Connect(std::string_view host, uint16_t port, int timeoutMs);

    bool IsOpen() const { return fd_ >= 0; }
    // Sends every byte, waiting at most `timeoutMs` for room each time the send buffer is full. False when
    // the connection fails or stays full; a peer that has gone away raises no signal.
    bool SendAll(const void* bytes, int64_t count, int timeoutMs);
    // Waits at most `timeoutMs` for data and stores what has arrived, up to `capacity` bytes.
    ReceiveResult Receive(void* buffer, int64_t capacity, int timeoutMs);
    void Close();

  private:
    explicit TcpConnection(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform
