// Host and players in one process: each "program" is a network state of its own, made current in turn,
// all of them talking over the loopback interface.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/error_state.h"
#include "net/net_commands.h"
#include "net/network_state.h"
#include "support/net_game.h"

namespace {

using Clock = std::chrono::steady_clock;

class Program {
  public:
    Program() : state_(CreateNetworkState()) {}
    ~Program() { Shutdown(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    void Use() { networkState = state_; }
    NetworkState& State() { return *state_; }
    // The program's network shutdown.
    void Shutdown() {
        if (networkState == state_) networkState = nullptr;
        ReleaseNetworkState(state_);
    }

  private:
    NetworkState* state_;
};

struct Received {
    RtNumber sender = -1;
    RtNumber kind = -1;
    std::string text;
};

// The next message of `program`, waiting for it a while; kind -1 when none came.
Received Next(Program& program, int waitMs = 5000) {
    program.Use();
    const Clock::time_point start = Clock::now();
    while (ReceiveNetMessage() == 0) {
        if (MsSince(start) > waitMs) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        program.Use();
    }
    const RtString text = NetMessageText();
    return {NetMessageSender(), NetMessageKind(), std::string(text.CStr(), text.Length())};
}

int Host(Program& program, int maxPlayers, const char* name) {
    program.Use();
    const int port = HostOnFreePort(maxPlayers, name);
    EXPECT_NE(port, 0) << "no free port";
    return port;
}

RtNumber Join(Program& program, int port, const char* name) {
    program.Use();
    return JoinGame("127.0.0.1", port, name);
}

std::vector<std::string> PlayerList(Program& program) {
    program.Use();
    std::vector<std::string> list;
    for (int i = 0; i < GetPlayerCount(); ++i) {
        const RtNumber id = GetPlayerId(i);
        list.push_back(std::to_string(static_cast<int>(id)) + ":" + GetPlayerName(id).CStr());
    }
    return list;
}

class NetGameTest : public ::testing::Test {
  protected:
    void TearDown() override { networkState = nullptr; }
};

TEST_F(NetGameTest, PlayersJoinSeeOneListAndHearOfEachOther) {
    Program host, alice, bob;
    const int port = Host(host, 4, "host");
    EXPECT_EQ(MyPlayerId(), 1);
    EXPECT_EQ(IsNetGameRunning(), 1);

    ASSERT_EQ(Join(alice, port, "alice"), 1);
    EXPECT_EQ(MyPlayerId(), 2);
    ASSERT_EQ(Join(bob, port, "bob"), 1);
    EXPECT_EQ(MyPlayerId(), 3);

    const std::vector<std::string> expected = {"1:host", "2:alice", "3:bob"};
    EXPECT_EQ(PlayerList(host), expected);
    EXPECT_EQ(PlayerList(bob), expected);
    // Alice learns of bob through a message, and her list follows it.
    const Received joined = Next(alice);
    EXPECT_EQ(joined.kind, kNetPlayerJoined);
    EXPECT_EQ(joined.sender, 3);
    EXPECT_EQ(joined.text, "bob");
    EXPECT_EQ(PlayerList(alice), expected);

    // The host hears of both, in order.
    const Received first = Next(host);
    const Received second = Next(host);
    EXPECT_EQ(first.kind, kNetPlayerJoined);
    EXPECT_EQ(first.sender, 2);
    EXPECT_EQ(first.text, "alice");
    EXPECT_EQ(second.sender, 3);

    // Players that say nothing for longer than the timeout are still there: ENet keeps them heard.
    std::this_thread::sleep_for(std::chrono::milliseconds(kNetPeerTimeoutMs + 1000));
    for (Program* program : {&host, &alice, &bob}) {
        EXPECT_EQ(PlayerList(*program), expected);
        EXPECT_EQ(Next(*program, 0).kind, -1);
    }
}

TEST_F(NetGameTest, ReliableMessagesArriveInOrderThroughTheHostWithTheTrueSender) {
    Program host, alice, bob;
    const int port = Host(host, 3, "host");
    ASSERT_EQ(Join(alice, port, "alice"), 1);
    ASSERT_EQ(Join(bob, port, "bob"), 1);
    EXPECT_EQ(Next(alice).kind, kNetPlayerJoined);

    constexpr int kCount = 2000;
    alice.Use();
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(SendNetMessage(3, i % 65536, std::to_string(i).c_str(), 1), 1);
    const std::string withZero("x\0y", 3);
    ASSERT_EQ(SendNetMessage(0, 65535, RtString(), 1), 1);
    for (int i = 0; i < kCount; ++i) {
        const Received message = Next(bob);
        ASSERT_EQ(message.sender, 2);
        ASSERT_EQ(message.kind, i);
        ASSERT_EQ(message.text, std::to_string(i));
    }
    // Sent to everyone: bob and the host get it, alice does not get her own.
    EXPECT_EQ(Next(bob).kind, 65535);
    Received atHost;
    do atHost = Next(host);
    while (atHost.kind == kNetPlayerJoined);
    EXPECT_EQ(atHost.kind, 65535);
    EXPECT_EQ(atHost.sender, 2);
    EXPECT_EQ(Next(alice, 200).kind, -1);

    // Texts are bytes, zero bytes and all.
    host.Use();
    RtString text;
    char* block = text.ReserveForWrite(3);
    std::memcpy(block, "xyz", 4);
    text.RecountLength();
    text.SetCharAt(1, 0);
    ASSERT_EQ(SendNetMessage(2, 9, text, 1), 1);
    const Received zero = Next(alice);
    EXPECT_EQ(zero.sender, 1);
    EXPECT_EQ(zero.text, withZero.substr(0, 1) + std::string(1, '\0') + "z");

    // Unreliable messages, relayed too, may be lost but every one that comes is whole.
    alice.Use();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(SendNetMessage(3, i, std::string(i * 7, 'u').c_str(), 0), 1);
    ASSERT_EQ(SendNetMessage(3, 1000, "end", 1), 1);
    int unreliable = 0;
    for (Received message = Next(bob); message.kind != 1000; message = Next(bob)) {
        ASSERT_GE(message.kind, 0) << "the reliable end marker never came";
        EXPECT_EQ(message.sender, 2);
        EXPECT_EQ(message.text, std::string(static_cast<size_t>(message.kind) * 7, 'u'));
        ++unreliable;
    }
    EXPECT_LE(unreliable, 200);
}

// While the worker is inside ENet the game's thread neither waits for it nor loses order: what it sends
// then is queued, and what it sends once ENet is free goes straight out behind the queued ones.
TEST_F(NetGameTest, GameNeverWaitsOnTheWorkerAndQueuedMessagesStayAhead) {
    Program host, alice;
    const int port = Host(host, 2, "host");
    ASSERT_EQ(Join(alice, port, "alice"), 1);
    EXPECT_EQ(Next(host).kind, kNetPlayerJoined);
    // A few of the worker's turns without the game using ENet: it sleeps on its socket rather than naps.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * kNetNapMs));

    // Another thread holds ENet, as the worker does while it services it, until the game is done with it
    // (or for a bounded while, should the game wait on it after all).
    std::mutex doneLock;
    std::condition_variable doneChanged;
    bool held = false;
    bool done = false;
    bool gaveUp = false;
    std::atomic<bool> releasing{false};
    std::thread worker([&] {
        const std::lock_guard<std::mutex> enet(host.State().enetLock);
        std::unique_lock<std::mutex> guard(doneLock);
        held = true;
        doneChanged.notify_all();
        gaveUp = !doneChanged.wait_for(guard, std::chrono::seconds(10), [&] { return done; });
        releasing = true;
    });
    bool finishedWhileHeld = false;
    {
        std::unique_lock<std::mutex> guard(doneLock);
        doneChanged.wait(guard, [&] { return held; });
    }
    host.Use();
    // The worker is not told of the queued messages (it is taken as told already), so that it is mostly
    // still asleep when the direct sends below come: they must not overtake what was queued.
    host.State().flushWanted = true;
    constexpr int kEach = 100;
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(SendNetMessage(2, i, std::to_string(i).c_str(), 1), 1);
    EXPECT_EQ(ReceiveNetMessage(), 0);
    {
        const std::lock_guard<std::mutex> guard(doneLock);
        finishedWhileHeld = !gaveUp;
        done = true;
    }
    doneChanged.notify_all();
    // At once, as ENet comes free: the worker, woken by the queue, is mostly still waiting for the lock.
    while (!releasing) std::this_thread::yield();
    for (int i = kEach; i < 2 * kEach; ++i) EXPECT_EQ(SendNetMessage(2, i, std::to_string(i).c_str(), 1), 1);
    worker.join();
    EXPECT_TRUE(finishedWhileHeld) << "the game's thread waited for ENet";

    for (int i = 0; i < 2 * kEach; ++i) {
        const Received message = Next(alice);
        ASSERT_EQ(message.kind, i);
        ASSERT_EQ(message.text, std::to_string(i));
    }
}

TEST_F(NetGameTest, FullGameRefusesAtOnceAndClosedPortGivesUpInTime) {
    Program host, alice, late;
    const int port = Host(host, 2, "host");
    ASSERT_EQ(Join(alice, port, "alice"), 1);

    Clock::time_point start = Clock::now();
    EXPECT_EQ(Join(late, port, "late"), 0);
    EXPECT_LT(MsSince(start), kNetJoinWaitMs) << "a refusal is an answer, not a wait for the limit";
    EXPECT_EQ(IsNetGameRunning(), 0);
    EXPECT_EQ(MyPlayerId(), 0);
    EXPECT_EQ(PlayerList(host).size(), 2u);

    // Nothing listens on the port any more once the host leaves; the window is served all the while.
    host.Use();
    LeaveGame();
    static int serviceCalls = 0;
    SetNetWaitService([] { ++serviceCalls; });
    start = Clock::now();
    EXPECT_EQ(Join(late, port, "late"), 0);
    EXPECT_LT(MsSince(start), kNetJoinWaitMs + 1000);
    SetNetWaitService(nullptr);
    EXPECT_GT(serviceCalls, 10);
}

TEST_F(NetGameTest, LeavingIsToldToEveryoneAndTheHostsLeavingEndsTheGame) {
    Program host, alice, bob;
    const int port = Host(host, 3, "host");
    ASSERT_EQ(Join(alice, port, "alice"), 1);
    ASSERT_EQ(Join(bob, port, "bob"), 1);
    EXPECT_EQ(Next(alice).kind, kNetPlayerJoined);
    EXPECT_EQ(Next(host).sender, 2);
    EXPECT_EQ(Next(host).sender, 3);

    bob.Use();
    LeaveGame();
    EXPECT_EQ(IsNetGameRunning(), 0);
    EXPECT_EQ(GetPlayerCount(), 0);
    for (Program* program : {&host, &alice}) {
        const Received left = Next(*program);
        EXPECT_EQ(left.kind, kNetPlayerLeft);
        EXPECT_EQ(left.sender, 3);
        EXPECT_EQ(left.text, "bob");
        EXPECT_EQ(PlayerList(*program), (std::vector<std::string>{"1:host", "2:alice"}));
    }

    // Shutdown with a player connected: the closing message goes out and the host is gone quickly.
    const Clock::time_point start = Clock::now();
    host.Shutdown();
    EXPECT_LT(MsSince(start), 200);

    const Received ended = Next(alice, 1000);
    EXPECT_EQ(ended.kind, kNetGameEnded);
    EXPECT_EQ(IsNetGameRunning(), 0);
    EXPECT_EQ(MyPlayerId(), 0);
    EXPECT_EQ(GetPlayerCount(), 0);
    alice.Use();
    EXPECT_EQ(SendNetMessage(0, 1, "anyone?", 1), 0);
}

TEST_F(NetGameTest, BadArgumentsAreRefusedWithError7AndOneGameAtATime) {
    Program host, other;
    host.Use();
    const struct {
        RtNumber port, players;
    } badHosts[] = {{0, 2}, {65536, 2}, {-1, 2}, {NAN, 2}, {5000, 0}, {5000, 33}, {5000, NAN}};
    for (const auto& bad : badHosts) {
        RecordError(0);
        EXPECT_EQ(HostGame(bad.port, bad.players, "h"), 0) << bad.port << " " << bad.players;
        EXPECT_EQ(errorState.errorCode, kErrorArgument) << bad.port << " " << bad.players;
    }
    RecordError(0);
    EXPECT_EQ(JoinGame("127.0.0.1", 70000, "p"), 0);
    EXPECT_EQ(errorState.errorCode, kErrorArgument);

    const int port = Host(host, 2, "host");
    EXPECT_EQ(HostGame(port + 1, 2, "again"), 0) << "a game is already running";
    other.Use();
    EXPECT_EQ(HostGame(port, 2, "thief"), 0) << "the port is taken";

    host.Use();
    const struct {
        RtNumber kind;
        uint32_t bytes;
    } badSends[] = {{-1, 1}, {65536, 1}, {NAN, 1}, {1, kNetMaxMessageBytes + 1}};
    for (const auto& bad : badSends) {
        RecordError(0);
        EXPECT_EQ(SendNetMessage(0, bad.kind, std::string(bad.bytes, 'x').c_str(), 1), 0) << bad.kind;
        EXPECT_EQ(errorState.errorCode, kErrorArgument) << bad.kind;
    }
    RecordError(0);
    EXPECT_EQ(SendNetMessage(0, 1, std::string(kNetMaxMessageBytes, 'x').c_str(), 1), 1);
    EXPECT_EQ(SendNetMessage(7, 1, "nobody", 1), 0) << "no such player";
    EXPECT_EQ(SendNetMessage(1, 1, "myself", 1), 0);
    EXPECT_EQ(errorState.errorCode, 0);
}

// A player that speaks as another is not believed: the host drops the message and counts it.
TEST_F(NetGameTest, HostDropsForgedSendersAndTellsOfASilentPlayerInTime) {
    Program host;
    const int port = Host(host, 3, "host");

    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(raw, nullptr);
    raw->checksum = enet_crc32;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    ENetPeer* peer = enet_host_connect(raw, &address, 2, 0);
    const auto send = [&](const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    };
    const auto serve = [&](int ms) {
        const Clock::time_point start = Clock::now();
        ENetEvent event;
        while (MsSince(start) < ms) {
            if (enet_host_service(raw, &event, 5) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    send(EncodeWire(WireType::JoinRequest, 0, 0, "raw"));
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
        }
    };
    serve(300);
    EXPECT_EQ(Next(host).kind, kNetPlayerJoined);
    const uint64_t before = NetDroppedMessageCount(host.State());

    send(EncodeGameMessage(1, 0, 5, "I am the host"));
    send(EncodeGameMessage(3, 0, 5, "I am someone else"));
    std::vector<uint8_t> lying = EncodeGameMessage(2, 0, 5, "length");
    lying[13] = 99;
    send(lying);
    send(EncodeGameMessage(2, 0, 6, "honest"));
    serve(300);

    const Received message = Next(host);
    EXPECT_EQ(message.kind, 6);
    EXPECT_EQ(message.sender, 2);
    EXPECT_EQ(NetDroppedMessageCount(host.State()) - before, 3u);

    // Gone without a word, as a killed program is: the host tells of it within the promised time.
    enet_host_destroy(raw);
    const Clock::time_point start = Clock::now();
    const Received left = Next(host, 6000);
    EXPECT_EQ(left.kind, kNetPlayerLeft);
    EXPECT_EQ(left.sender, 2);
    EXPECT_LT(MsSince(start), 5000);
}

// A game that never reads must not grow without bound, nor can the worker be handed more than it sends.
TEST(NetQueues, FullQueuesDropAndCountButKeepTheGameInformed) {
    NetworkState* state = CreateNetworkState();
    const auto fill = [&](size_t count, size_t bytes, uint32_t kind) {
        const std::lock_guard<std::mutex> guard(state->lock);
        for (size_t i = 0; i < count; ++i)
            QueueIncoming(*state, NetMessage{2, kind, std::string(bytes, 'x')});
    };
    fill(kNetIncomingCapMessages + 3, 1, 1);
    EXPECT_EQ(state->incoming.size(), kNetIncomingCapMessages);
    EXPECT_EQ(NetOverflowMessageCount(*state), 3u);
    // Joins, leaves and the end still get in.
    fill(1, 0, static_cast<uint32_t>(kNetPlayerLeft));
    EXPECT_EQ(state->incoming.back().kind, static_cast<uint32_t>(kNetPlayerLeft));

    NetMessage taken;
    while (TakeIncoming(*state, taken)) {
    }
    EXPECT_EQ(state->incomingBytes, 0u) << "the count of queued bytes follows what is taken";
    // Largest messages: the byte cap ends the queue long before the message count does.
    fill(kNetIncomingCapBytes / kNetMaxMessageBytes + 1, kNetMaxMessageBytes, 1);
    EXPECT_LT(state->incoming.size(), kNetIncomingCapBytes / kNetMaxMessageBytes);
    EXPECT_LE(state->incomingBytes, kNetIncomingCapBytes);

    size_t handed = 0;
    while (QueueOutgoing(*state, NetOutgoing{0, true, std::vector<uint8_t>(17)})) ++handed;
    EXPECT_EQ(handed, kNetOutgoingCapMessages);
    ReleaseNetworkState(state);
}

}  // namespace
