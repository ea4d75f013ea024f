// Helpers for tests that host a network game on the loopback interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "net/net_commands.h"

inline int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// Hosts a game in the current network state on a port no other test holds; the port, or 0 when none was
// found.
inline int HostOnFreePort(int maxPlayers, const char* name) {
    std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int port = 20000 + static_cast<int>(pick() % 30000);
        if (HostGame(port, maxPlayers, name) == 1) return port;
    }
    return 0;
}

// Takes messages of the current network state until one of `kind` arrives; false when none did in time.
inline bool AwaitNetMessageKind(RtNumber kind, int waitMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < end) {
        if (ReceiveNetMessage() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (NetMessageKind() == kind) {
            return true;
        }
    }
    return false;
}
