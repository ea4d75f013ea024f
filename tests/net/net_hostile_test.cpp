// What a hostile peer does to a game in this process: a raw ENet client on the loopback interface that
// floods, holds connections, or answers nothing; the game's own thread must stay free and its end prompt.
#include <dirent.h>
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/net_commands.h"
#include "net/net_wire.h"
#include "net/network_state.h"
#include "support/net_game.h"

namespace {

using Clock = std::chrono::steady_clock;

// A bare ENet client of the game's port, with the game's checksum so the host hears it.
class RawClient {
  public:
    RawClient() : host_(enet_host_create(nullptr, 1, 2, 0, 0)) {
        if (host_ != nullptr) host_->checksum = enet_crc32;
    }
    ~RawClient() {
        if (host_ != nullptr) enet_host_destroy(host_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Connects, and with `join` asks to join; true once connected (and welcomed).
    bool Connect(int port, bool join) {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        peer_ = enet_host_connect(host_, &address, 2, 0);
        if (peer_ == nullptr || !Await(ENET_EVENT_TYPE_CONNECT, 3000)) return false;
        if (!join) return true;
        Send(EncodeWire(WireType::JoinRequest, 0, 0, "raw"), true);
        return Await(ENET_EVENT_TYPE_RECEIVE, 3000);
    }
    void Send(const std::vector<uint8_t>& bytes, bool reliable) {
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // Refused once the host has let this client go.
        if (enet_peer_send(peer_, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
    }
    // Services the connection for `ms`; false when the host let it go meanwhile.
    bool Serve(int ms) { return Pump(ENET_EVENT_TYPE_NONE, ms) != ENET_EVENT_TYPE_DISCONNECT; }
    // The datagram received last.
    const std::vector<uint8_t>& Last() const { return last_; }
    void Flush() { enet_host_flush(host_); }

  private:
    void Keep(ENetPacket& packet) {
        last_.assign(packet.data, packet.data + packet.dataLength);
        enet_packet_destroy(&packet);
    }
    bool Await(ENetEventType type, int ms) { return Pump(type, ms) == type; }
    // Services the connection until an event of `type` or a disconnect comes, or `ms` pass; the event that
    // ended it, or none.
    ENetEventType Pump(ENetEventType type, int ms) {
        ENetEvent event;
        const Clock::time_point start = Clock::now();
        while (MsSince(start) < ms) {
            if (enet_host_service(host_, &event, 1) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) Keep(*event.packet);
            if (event.type == type || event.type == ENET_EVENT_TYPE_DISCONNECT) return event.type;
        }
        return ENET_EVENT_TYPE_NONE;
    }

    ENetHost* host_;
    ENetPeer* peer_ = nullptr;
    std::vector<uint8_t> last_;
};

// The limit of what ENet may hold of a program's packets, lowered so that a test reaches it quickly.
constexpr size_t kBacklogCap = 1u << 20;

class NetHostileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        networkState = CreateNetworkState();
        networkState->sendBacklogCapBytes = kBacklogCap;
    }
    void TearDown() override { ReleaseNetworkState(networkState); }
};

// A flood of messages the host must check and drop keeps neither the game's thread nor its end waiting.
TEST_F(NetHostileTest, FloodingPlayersHoldNeitherTheGameThreadNorItsEnd) {
    const int port = HostOnFreePort(4, "host");
    ASSERT_NE(port, 0);
    std::atomic<bool> flooding{true};
    std::atomic<int> joined{0};
    const auto flood = [&] {
        RawClient client;
        if (!client.Connect(port, true)) return;
        ++joined;
        // Forged senders, so that every message costs the host a check and is then dropped.
        const std::vector<uint8_t> forged = EncodeGameMessage(1, 0, 5, "x");
        while (flooding) {
            for (int i = 0; i < 200; ++i) client.Send(forged, false);
            client.Flush();
            client.Serve(1);
        }
    };
    std::vector<std::thread> flooders;
    for (int i = 0; i < 3; ++i) flooders.emplace_back(flood);
    const Clock::time_point wait = Clock::now();
    while (joined < 3 && MsSince(wait) < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(joined, 3);

    // A game's frames meanwhile: each look at the game is quick.
    int64_t slowest = 0;
    const Clock::time_point frames = Clock::now();
    while (MsSince(frames) < 500) {
        const Clock::time_point frame = Clock::now();
        while (ReceiveNetMessage() != 0) {
        }
        SendNetMessage(0, 1, "frame", 0);
        GetPlayerCount();
        slowest = std::max(slowest, MsSince(frame));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(NetDroppedMessageCount(*networkState), 0u);
    const Clock::time_point start = Clock::now();
    LeaveGame();
    const int64_t took = MsSince(start);
    flooding = false;
    for (std::thread& flooder : flooders) flooder.join();
    // Far above what either takes, far below a wait on the flood's end.
    EXPECT_LT(slowest, 100);
    EXPECT_LT(took, 1000);
}

size_t Entries(const char* folder) {
    size_t count = 0;
    if (DIR* dir = opendir(folder)) {
        while (readdir(dir) != nullptr) ++count;
        closedir(dir);
    }
    return count;
}

// The host that leaves says so before it lets its players go: the closing message is the last thing a
// player's ENet hands over, not dropped by a disconnect that overtook it.
TEST_F(NetHostileTest, PlayersReceiveTheClosingMessageWhenTheHostLeaves) {
    const int port = HostOnFreePort(2, "host");
    ASSERT_NE(port, 0);
    RawClient player;
    ASSERT_TRUE(player.Connect(port, true));
    player.Serve(50);
    std::thread leave([] { LeaveGame(); });
    EXPECT_FALSE(player.Serve(3000)) << "the host did not let the player go";
    leave.join();
    const std::vector<uint8_t> closing = {'K', 'R', 'V', 'N', 7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(player.Last(), closing);
}

// Hosting and leaving again and again, on the same port too, leaves no thread or socket behind.
TEST_F(NetHostileTest, GamesOneAfterAnotherLeaveNoThreadOrSocketBehind) {
    const int port = HostOnFreePort(4, "host");
    ASSERT_NE(port, 0);
    LeaveGame();
    // Counted after a first game: a sanitizer starts a thread of its own with the first one the game starts.
    const size_t descriptors = Entries("/proc/self/fd");
    const size_t threads = Entries("/proc/self/task");
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(HostGame(port, 4, "host"), 1) << "round " << i;
        LeaveGame();
    }
    EXPECT_EQ(Entries("/proc/self/fd"), descriptors);
    EXPECT_EQ(Entries("/proc/self/task"), threads);
}

// Connections that never ask to join hold every place of a full game for a while, not for ever: they are
// let go and a player gets in.
TEST_F(NetHostileTest, ConnectionsThatNeverAskToJoinAreLetGo) {
    const int port = HostOnFreePort(2, "host");
    ASSERT_NE(port, 0);
    // More than the game has places for, each connected (or not, once the places are gone) at once.
    std::vector<std::thread> silent;
    std::atomic<int> letGo{0};
    for (int i = 0; i < 8; ++i) {
        silent.emplace_back([&] {
            RawClient client;
            if (client.Connect(port, false) && !client.Serve(kNetJoinWaitMs + 3000)) ++letGo;
        });
    }
    for (std::thread& thread : silent) thread.join();
    EXPECT_GE(letGo, 1);

    NetworkState* host = networkState;
    networkState = CreateNetworkState();
    EXPECT_EQ(JoinGame("127.0.0.1", port, "player"), 1);
    ReleaseNetworkState(networkState);
    networkState = host;
}

// A player that takes less than the game sends: sending gives 0 once what waits for it reaches the limit,
// rather than holding ever more, and works again once the player takes some.
TEST_F(NetHostileTest, SendingFasterThanAPlayerTakesIsRefusedAtALimit) {
    const int port = HostOnFreePort(2, "host");
    ASSERT_NE(port, 0);
    std::atomic<bool> joined{false}, slow{true}, done{false};
    std::thread player([&] {
        RawClient client;
        if (!client.Connect(port, true)) return;
        joined = true;
        while (!done) {
            client.Serve(1);
            if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    const Clock::time_point wait = Clock::now();
    while (!joined && MsSince(wait) < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(joined);

    const RtString text(std::string(60000, 'x').c_str());
    const size_t bound = kBacklogCap + kNetOutgoingCapBytes + 2 * text.Length();
    size_t accepted = 0;
    while (accepted <= bound && SendNetMessage(2, 1, text, 1) == 1) accepted += text.Length();
    EXPECT_LE(accepted, bound) << "every message was taken, however much waits for the player";

    slow = false;
    bool resumed = false;
    const Clock::time_point drain = Clock::now();
    while (!resumed && MsSince(drain) < 10000) {
        resumed = SendNetMessage(2, 1, "after", 1) == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(resumed) << "sending did not resume once the player took its messages";
    done = true;
    player.join();
}

// The same through the host: a player that floods another who takes little does not grow the host's
// memory without bound; beyond the limit the host drops what it would relay, and counts it.
TEST_F(NetHostileTest, HostDropsRelaysBeyondWhatASlowPlayerTakes) {
    const int port = HostOnFreePort(3, "host");
    ASSERT_NE(port, 0);
    std::atomic<bool> done{false};
    std::atomic<int> joined{0};
    std::thread slow([&] {
        RawClient client;
        if (!client.Connect(port, true)) return;
        ++joined;
        while (!done) {
            client.Serve(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    while (joined < 1 && !HasFailure()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    RawClient flooder;
    ASSERT_TRUE(flooder.Connect(port, true));
    const std::vector<uint8_t> message = EncodeGameMessage(3, 2, 1, std::string(60000, 'x'));
    const Clock::time_point start = Clock::now();
    const size_t enough = 4 * kBacklogCap / message.size();
    for (size_t sent = 0; sent < enough; ++sent) flooder.Send(message, true);
    while (NetOverflowMessageCount(*networkState) == 0 && MsSince(start) < 60000) flooder.Serve(10);
    EXPECT_GT(NetOverflowMessageCount(*networkState), 0u);
    done = true;
    slow.join();
}

}  // namespace
