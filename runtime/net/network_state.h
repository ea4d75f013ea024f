// The network state that start-up creates and shutdown releases: the running game's player list, the
// queues between the game and the network worker, and the worker itself. The worker services ENet and
// moves what arrives into the queue the game reads. ENet is not thread-safe, so every call into it is made
// under `enetLock`; the worker holds it only while inside ENet, never while asleep on its socket. The game's
// thread only ever tries that lock: when it gets it, a send goes straight out and an empty queue is filled
// from ENet at once; when not, it uses the queues. So it never waits on the network (JoinGame's bounded
// wait and HostGame's wait for the worker's answer aside).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/net_wire.h"
#include "platform/socket_wake.h"

// A message that arrived, or a join, leave or end the worker noticed.
struct NetMessage {
    uint32_t sender = 0;
    uint32_t kind = 0;
    std::string text;
};

// A datagram the game handed to the worker; `to` 0 is every other player.
struct NetOutgoing {
    uint32_t to = 0;
    bool reliable = true;
    std::vector<uint8_t> bytes;
};

enum class NetRole { None, Host, Player };
enum class NetStart { Pending, Accepted, Failed };

// What the worker is started with.
struct NetGameStart {
    NetRole role = NetRole::None;
    std::string address;  // the host to join
    uint16_t port = 0;
    int maxPlayers = 0;  // host only, itself included
    std::string name;
};

// A game that never reads its messages must not grow without bound. Beyond these, game messages that
// arrive are dropped (and counted); joins, leaves and the end of the game have a reserve of their own
// beyond the game's share, as the player list cannot be understood without them. (A game that reads holds
// at most one more queue's worth that it took in one go and has not read yet.)
constexpr size_t kNetIncomingCapMessages = 16384;
constexpr size_t kNetIncomingCapBytes = 64u << 20;
constexpr size_t kNetSystemMessageReserve = 4096;
// Sends the worker has not taken yet; beyond these SendNetMessage gives 0.
constexpr size_t kNetOutgoingCapMessages = 16384;
constexpr size_t kNetOutgoingCapBytes = 64u << 20;
// What ENet may hold of this program's packets, sent and not yet acknowledged: a peer that takes less than
// the game sends would otherwise grow it without bound. Beyond it SendNetMessage gives 0 and the host drops
// the messages it would relay (counted as overflow) until the peers catch up. Each packet counts its bytes
// and what ENet keeps beside them.
constexpr size_t kNetSendBacklogCapBytes = 64u << 20;
constexpr size_t kNetPacketOverheadBytes = 160;
// How long the worker sleeps on its socket at most, so that it sees requests and the stop flag quickly
// even when a wake is lost.
constexpr int kNetServiceWaitMs = 5;
// While the game's thread uses ENet itself between the worker's turns (a game polling its messages in a
// tight loop, or sending many), arrivals are taken and sends flushed there; the worker then stops watching
// the socket and comes by after a nap of this long instead, to flush what the game left and keep the
// peers' health, rather than being woken for every datagram and competing with the game for the processor.
constexpr int kNetNapMs = 1;
// How often the stopping thread looks at the worker's running flag.
constexpr int kNetStopPollMs = 50;
// A peer not heard from this long is gone (ENet pings every half second), well under the 5 seconds a game
// is promised.
constexpr uint32_t kNetPeerTimeoutMs = 4000;
// How long a stopping worker waits for its peers to take the disconnect before it drops them.
constexpr int kNetDisconnectLingerMs = 40;
// The wait for the worker to open the host's port.
constexpr int kNetHostStartWaitMs = 2000;

class NetWorker;

struct NetworkState {
    // From here to `overflowCount`, shared with the worker: only under `lock`.
    std::mutex lock;
    // Signalled when the worker answers a start or ends.
    std::condition_variable changed;
    bool stop = false;
    bool running = false;  // the worker lives
    NetStart start = NetStart::Pending;
    bool gameRunning = false;
    uint32_t myId = 0;
    std::vector<WirePlayer> players;
    std::deque<NetMessage> incoming;
    size_t incomingBytes = 0;
    std::deque<NetOutgoing> outgoing;
    size_t outgoingBytes = 0;
    // Datagrams whose form, sender or receiver did not check out.
    uint64_t rejectedCount = 0;
    // Arrived messages dropped because the game left its queue full.
    uint64_t overflowCount = 0;

    // Held by whoever is inside ENet; taken before `lock` when both are held. The game's thread only
    // tries it (TrySendNetDirect, TryServiceNetOnce).
    std::mutex enetLock;
    // The worker while its ENet host is open; under `enetLock`.
    NetWorker* enetWorker = nullptr;

    // The game's thread only: arrived messages taken from `incoming` all at once, oldest first, so that
    // the lock is taken once for many messages rather than for each.
    std::deque<NetMessage> taken;

    // Safe from any thread.
    platform::SocketWake wake;
    // Set, with a wake, when the game's thread left something for the worker (messages in ENet to flush,
    // or in the outgoing queue), so that the worker is woken once for a burst of messages, not for each.
    // The worker clears it when it starts a turn.
    std::atomic<bool> flushWanted{false};
    // The bytes of the packets ENet holds, counted as they are made and as ENet frees them, and their limit
    // (tests lower it to reach it quickly).
    std::atomic<size_t> sendBacklogBytes{0};
    size_t sendBacklogCapBytes = kNetSendBacklogCapBytes;
    // The game's thread only.
    std::thread worker;
};

// The network state of the running program; null before start-up and after shutdown.
extern NetworkState* networkState;

NetworkState* CreateNetworkState();
// Ends the game if one runs, then frees the state and nulls the pointer; nothing happens when it is null.
void ReleaseNetworkState(NetworkState*& state);

// Starts the worker on a new game once the one before (if it ended) is cleared away. Hosting waits for the
// port to be open; joining returns at once and the caller waits for `start` to change. False when a game
// runs, or the worker could not start or open its port.
bool StartNetGame(NetworkState& state, const NetGameStart& start);
// Tells the other side the game is over for this program (the closing message), stops the worker, waits
// for it and clears the lists and queues. Nothing happens when no worker was started.
void StopNetGame(NetworkState& state);

// Adds an arrived message to the queue, or drops and counts it when the queue is full. Under the lock.
void QueueIncoming(NetworkState& state, NetMessage message);
// Takes the oldest arrived message; false when there is none. Takes the lock when the messages taken at
// once before are used up. The game's thread only.
bool TakeIncoming(NetworkState& state, NetMessage& message);
// Hands a datagram to the worker; false when its queue is full. Takes the lock.
bool QueueOutgoing(NetworkState& state, NetOutgoing message);

// True when ENet holds more of this program's packets than it may.
bool NetSendBacklogFull(const NetworkState& state);

// Counts for tests and diagnostics: datagrams rejected as malformed or forged, and arrived messages
// dropped on a full queue, since the state was created.
uint64_t NetDroppedMessageCount(NetworkState& state);
uint64_t NetOverflowMessageCount(NetworkState& state);

// The wait JoinGame does while the host answers keeps the window served through this; start-up sets it,
// since the window lives in libraries above this one.
using NetWaitService = void (*)();
void SetNetWaitService(NetWaitService service);
void ServeWhileNetWaits();
