// A web server for download tests, on 127.0.0.1 at a port of the system's choosing. It serves one client:
// reads the request, then plays a script of writes with pauses between them, and ends the connection the
// way the script says.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedHttpServer {
  public:
    struct Step {
        std::string bytes;
        int pauseAfterMs = 0;  // lets the client read what was sent before the next write
    };
    enum class Ending {
        Close,  // orderly close: the end of the body
        Reset,  // the connection breaks
        Stall,  // stays open and silent until the client goes
    };

    explicit ScriptedHttpServer(std::vector<Step> script, Ending ending = Ending::Close)
        : script_(std::move(script)), ending_(ending) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(0);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // 0 when the server could not start.
    uint16_t Port() const { return port_; }

    // What the client sent up to the end of its request headers.
    std::string Request() {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }

    static sockaddr_in LoopbackAddress(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

  private:
    // Waits in short slices, so that a client that never comes does not keep the test waiting.
    bool WaitReadable(int fd) {
        while (!stop_) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 20) > 0) return true;
        }
        return false;
    }

    void Serve() {
        if (!WaitReadable(listener_)) return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (ReadRequest(client)) Play(client);
        ::close(client);
    }

    bool ReadRequest(int client) {
        std::string received;
        char chunk[4096];
        while (received.find("\r\n\r\n") == std::string::npos) {
            if (!WaitReadable(client)) return false;
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            received.append(chunk, static_cast<size_t>(n));
            std::lock_guard<std::mutex> lock(mutex_);
            request_ = received;
        }
        return true;
    }

    void Play(int client) {
        for (const Step& step : script_) {
            if (::send(client, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(step.bytes.size())) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseAfterMs));
        }
        if (ending_ == Ending::Reset) {
            const linger abort{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        } else if (ending_ == Ending::Stall) {
            char ignored[256];
            while (WaitReadable(client) && ::recv(client, ignored, sizeof ignored, 0) > 0) {
            }
        }
    }

    std::vector<Step> script_;
    Ending ending_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};
