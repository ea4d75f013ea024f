// Multi-player message figures, each against bare ENet doing the same exchange between the same two
// processes on loopback (this program and a child of itself), measured in alternating rounds:
//   net_round_trip_us    one reliable message host → player → host: SendNetMessage to the player, which
//                        takes it with ReceiveNetMessage and sends the text back, until ReceiveNetMessage
//                        gives it to the host; against an ENet host sending a packet of the same size on
//                        the same ENet settings to a peer that sends it straight back. The median of
//                        single trips, 100 of each side per round
//   net_messages_per_s   5000 reliable messages host → player, one way, timed until the player says how
//                        many it took (all of them, or the run fails); against the same through bare ENet.
//                        The median over the rounds
// Both sides send what the runtime puts on the wire: its 17-byte header, the 4-byte kind, a 64-byte text.
// Both sides wait alike: the runtime's main threads poll the queue as a game's frame loop would, only
// without a frame between polls, and the bare sides poll enet_host_service without a timeout the same way,
// yielding the processor between looks. Each player rests (sleeps between looks, or waits in ENet) while
// the other side is measured, so that it takes no processor from it.
//   bench-net
//   bench-net --runtime-player PORT | --bare-player PORT    the child's side (started by the bench)
//   KORVANE_BENCH_QUICK=1                                    a brief run for CI
#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "lang/string_operators.h"
#include "net/net_commands.h"
#include "net/net_wire.h"
#include "net/network_state.h"
#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kTextBytes = 64;
// Kinds of the bench's own messages: a text to send back, one of a counted stream, the stream's end
// (answered with the count), and a player told to rest while the other side is measured.
constexpr uint32_t kEcho = 1;
constexpr uint32_t kCounted = 2;
constexpr uint32_t kCountEnd = 3;
constexpr uint32_t kRest = 4;

// Long enough for a join on a busy machine; a side that hears nothing this long gives up.
constexpr auto kPatience = std::chrono::seconds(20);

// The layer's ENet settings, which the bare side uses too: two channels (reliable messages on the first),
// checksums, the largest datagram of the wire form, four spare peers beyond the players, the peer timeout.
constexpr enet_uint8 kBenchChannel = 0;
constexpr size_t kBenchChannels = 2;
constexpr size_t kHostPeers = 1 + 4;

ENetHost* CreateBareHost(const ENetAddress* address, size_t peers) {
    ENetHost* host = enet_host_create(address, peers, kBenchChannels, 0, 0);
    if (host != nullptr) {
        host->checksum = enet_crc32;
        host->maximumPacketSize = kWireHeaderBytes + kWireMaxPayloadBytes;
    }
    return host;
}

void ConfigureBarePeer(ENetPeer* peer) { enet_peer_timeout(peer, 0, kNetPeerTimeoutMs, kNetPeerTimeoutMs); }

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

std::string BenchText() {
    std::string text(kTextBytes, '\0');
    for (size_t i = 0; i < kTextBytes; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// The runtime's sides look at the queue over and over, yielding the processor between looks. The player
// told to rest (while bare ENet is measured) sleeps between looks instead, so that it does not take
// their processor; the untimed trip that starts each runtime batch wakes it.
class Poller {
  public:
    void Heard() { last_ = Clock::now(); }
    void Rest(bool resting) { resting_ = resting; }
    void Wait() const {
        if (resting_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            std::this_thread::yield();
        }
    }
    bool TooLong() const { return Clock::now() - last_ > kPatience; }

  private:
    Clock::time_point last_ = Clock::now();
    bool resting_ = false;
};

// A port for a host of this run: random, so runs side by side seldom meet; the caller tries again when
// it is taken.
uint16_t SomePort() {
    static std::mt19937 random(std::random_device{}());
    return static_cast<uint16_t>(std::uniform_int_distribution<int>(20000, 59999)(random));
}

bool StartChild(const char* role, uint16_t port, platform::ProcessId& child) {
    const std::string commandLine = std::string("/proc/self/exe ") + role + " " + std::to_string(port);
    if (!platform::SpawnProgram(commandLine, child)) {
        std::fprintf(stderr, "bench-net: could not start %s\n", role);
        return false;
    }
    return true;
}

// Adds the microseconds of each of `trips` round trips of `message` on either side, after one untimed trip
// that wakes both ends; false when one failed.
template <class Side, class Message>
bool TimeRoundTrips(Side& side, const Message& message, int trips, std::vector<double>& us) {
    if (!side.Trip(message)) return false;
    for (int trip = 0; trip < trips; ++trip) {
        const Clock::time_point start = Clock::now();
        if (!side.Trip(message)) return false;
        us.push_back(Seconds(Clock::now() - start) * 1e6);
    }
    return side.Rest();
}

// ---- The runtime's side: the host here, the player in the child.

// Takes the next message of `kind`, skipping others; false when none comes in time.
bool TakeRuntimeMessage(RtNumber kind, Poller& poller) {
    for (;;) {
        if (ReceiveNetMessage() != 0) {
            poller.Heard();
            if (NetMessageKind() == kind) return true;
            if (NetMessageKind() == kNetGameEnded) return false;
            continue;
        }
        if (poller.TooLong()) return false;
        poller.Wait();
    }
}

class RuntimeHost {
  public:
    bool Open() {
        networkState = CreateNetworkState();
        uint16_t port = 0;
        for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
            const uint16_t candidate = SomePort();
            if (HostGame(candidate, 2, "bench") != 0) port = candidate;
        }
        if (port == 0 || !StartChild("--runtime-player", port, child_)) return false;
        Poller poller;
        if (!TakeRuntimeMessage(kNetPlayerJoined, poller)) {
            std::fprintf(stderr, "bench-net: the runtime's player did not join\n");
            return false;
        }
        player_ = NetMessageSender();
        return true;
    }

    // One round trip; false when it failed.
    bool Trip(const RtString& text) {
        Poller poller;
        if (SendNetMessage(player_, kEcho, text, 1) != 0 && TakeRuntimeMessage(kEcho, poller) &&
            NetMessageText() == text) {
            return true;
        }
        std::fprintf(stderr, "bench-net: a runtime round trip failed\n");
        return false;
    }

    bool RoundTrips(int trips, std::vector<double>& us) {
        return TimeRoundTrips(*this, RtString(BenchText().c_str()), trips, us);
    }

    // Messages per second; 0 when the player did not take them all.
    double MessagesPerSecond(int count) {
        const RtString text = BenchText().c_str();
        if (!Trip(text)) return 0;
        const Clock::time_point start = Clock::now();
        for (int sent = 0; sent < count;) {
            // 0 when the worker's queue is full: the game tries again, as it would in its next frame.
            if (SendNetMessage(player_, kCounted, text, 1) != 0) {
                ++sent;
            } else {
                std::this_thread::yield();
            }
        }
        Poller poller;
        if (SendNetMessage(player_, kCountEnd, "", 1) == 0 || !TakeRuntimeMessage(kCountEnd, poller)) {
            std::fprintf(stderr, "bench-net: the runtime's player did not answer the count\n");
            return 0;
        }
        const double seconds = Seconds(Clock::now() - start);
        if (NetMessageText() != RtString(static_cast<RtNumber>(count))) {
            std::fprintf(stderr, "bench-net: the runtime's player took %s of %d messages\n",
                         NetMessageText().CStr(), count);
            return 0;
        }
        return Rest() ? count / seconds : 0;
    }

    bool Rest() { return SendNetMessage(player_, kRest, "", 1) != 0; }

    bool Close() {
        LeaveGame();
        ReleaseNetworkState(networkState);
        return child_ == 0 || platform::WaitForProgram(child_) == 0;
    }

  private:
    RtNumber player_ = 0;
    platform::ProcessId child_ = 0;
};

int RuntimePlayer(uint16_t port) {
    networkState = CreateNetworkState();
    if (JoinGame("127.0.0.1", port, "player") == 0) return 1;
    Poller poller;
    int counted = 0;
    bool ended = false;
    while (!ended && !poller.TooLong()) {
        if (ReceiveNetMessage() == 0) {
            poller.Wait();
            continue;
        }
        poller.Heard();
        const RtNumber kind = NetMessageKind();
        poller.Rest(kind == kRest);
        if (kind == kEcho) {
            SendNetMessage(NetMessageSender(), kEcho, NetMessageText(), 1);
        } else if (kind == kCounted) {
            ++counted;
        } else if (kind == kCountEnd) {
            SendNetMessage(NetMessageSender(), kCountEnd, RtString(static_cast<RtNumber>(counted)), 1);
            counted = 0;
        } else if (kind == kNetGameEnded) {
            ended = true;
        }
    }
    ReleaseNetworkState(networkState);
    return ended ? 0 : 1;
}

// ---- Bare ENet: the same datagrams, sent and answered straight from enet_host_service.

std::vector<uint8_t> BarePacket(uint32_t kind, std::string_view text) {
    return EncodeGameMessage(1, 2, kind, text);
}

uint32_t KindOf(const ENetPacket& packet) {
    if (packet.dataLength < kWireHeaderBytes + kWireKindBytes) return 0;
    uint32_t kind = 0;
    for (size_t i = 0; i < kWireKindBytes; ++i)
        kind |= uint32_t{packet.data[kWireHeaderBytes + i]} << (8 * i);
    return kind;
}

std::string_view TextOf(const ENetPacket& packet) {
    const size_t start = kWireHeaderBytes + kWireKindBytes;
    if (packet.dataLength < start) return {};
    return {reinterpret_cast<const char*>(packet.data) + start, packet.dataLength - start};
}

void SendBare(ENetPeer* peer, const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer, kBenchChannel,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

// The next event, looked for as the runtime's sides look for messages: a look without waiting, then the
// processor yielded, over and over; a resting side waits in ENet instead. False when none came in time.
bool NextBareEvent(ENetHost* host, ENetEvent& event, bool resting = false) {
    const Clock::time_point end = Clock::now() + kPatience;
    while (Clock::now() < end) {
        if (enet_host_service(host, &event, resting ? 100 : 0) > 0) return true;
        if (!resting) std::this_thread::yield();
    }
    return false;
}

// Waits for an event of `type` (a packet of `kind` for a receipt, which the caller then destroys).
bool AwaitBare(ENetHost* host, ENetEventType type, uint32_t kind, ENetEvent& event) {
    const Clock::time_point end = Clock::now() + kPatience;
    while (Clock::now() < end) {
        if (!NextBareEvent(host, event)) return false;
        if (event.type == type && (type != ENET_EVENT_TYPE_RECEIVE || KindOf(*event.packet) == kind))
            return true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) return false;
    }
    return false;
}

class BareHost {
  public:
    bool Open() {
        for (int attempt = 0; attempt < 20 && !host_; ++attempt) {
            ENetAddress address{};
            address.host = ENET_HOST_ANY;
            address.port = SomePort();
            host_ = CreateBareHost(&address, kHostPeers);
            port_ = address.port;
        }
        if (!host_ || !StartChild("--bare-player", port_, child_)) return false;
        ENetEvent event;
        if (!AwaitBare(host_, ENET_EVENT_TYPE_CONNECT, 0, event)) {
            std::fprintf(stderr, "bench-net: the bare player did not connect\n");
            return false;
        }
        peer_ = event.peer;
        ConfigureBarePeer(peer_);
        return true;
    }

    bool Trip(const std::vector<uint8_t>& bytes) {
        SendBare(peer_, bytes);
        enet_host_flush(host_);
        ENetEvent event;
        bool same = false;
        if (AwaitBare(host_, ENET_EVENT_TYPE_RECEIVE, kEcho, event)) {
            same = event.packet->dataLength == bytes.size() &&
                   std::memcmp(event.packet->data, bytes.data(), bytes.size()) == 0;
            enet_packet_destroy(event.packet);
        }
        if (!same) std::fprintf(stderr, "bench-net: a bare round trip failed\n");
        return same;
    }

    bool RoundTrips(int trips, std::vector<double>& us) {
        return TimeRoundTrips(*this, BarePacket(kEcho, BenchText()), trips, us);
    }

    double MessagesPerSecond(int count) {
        const std::vector<uint8_t> bytes = BarePacket(kCounted, BenchText());
        if (!Trip(BarePacket(kEcho, BenchText()))) return 0;
        const Clock::time_point start = Clock::now();
        for (int sent = 0; sent < count; ++sent) SendBare(peer_, bytes);
        SendBare(peer_, BarePacket(kCountEnd, ""));
        enet_host_flush(host_);
        ENetEvent event;
        if (!AwaitBare(host_, ENET_EVENT_TYPE_RECEIVE, kCountEnd, event)) {
            std::fprintf(stderr, "bench-net: the bare player did not answer the count\n");
            return 0;
        }
        const double seconds = Seconds(Clock::now() - start);
        const std::string taken(TextOf(*event.packet));
        enet_packet_destroy(event.packet);
        if (taken != std::to_string(count)) {
            std::fprintf(stderr, "bench-net: the bare player took %s of %d messages\n", taken.c_str(), count);
            return 0;
        }
        return Rest() ? count / seconds : 0;
    }

    bool Rest() {
        SendBare(peer_, BarePacket(kRest, ""));
        enet_host_flush(host_);
        return true;
    }

    bool Close() {
        if (peer_) {
            enet_peer_disconnect(peer_, 0);
            ENetEvent event;
            AwaitBare(host_, ENET_EVENT_TYPE_DISCONNECT, 0, event);
        }
        if (host_) enet_host_destroy(host_);
        return child_ == 0 || platform::WaitForProgram(child_) == 0;
    }

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    uint16_t port_ = 0;
    platform::ProcessId child_ = 0;
};

int BarePlayer(uint16_t port) {
    ENetHost* host = CreateBareHost(nullptr, 1);
    if (!host) return 1;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetPeer* peer = enet_host_connect(host, &address, kBenchChannels, 0);
    if (!peer) return 1;
    ConfigureBarePeer(peer);
    int counted = 0;
    bool ended = false;
    bool resting = false;
    ENetEvent event;
    while (!ended && NextBareEvent(host, event, resting)) {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) ended = true;
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        const uint32_t kind = KindOf(*event.packet);
        resting = kind == kRest;
        if (kind == kEcho) {
            SendBare(peer,
                     std::vector<uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength));
            enet_host_flush(host);
        } else if (kind == kCounted) {
            ++counted;
        } else if (kind == kCountEnd) {
            SendBare(peer, BarePacket(kCountEnd, std::to_string(counted)));
            enet_host_flush(host);
            counted = 0;
        }
        enet_packet_destroy(event.packet);
    }
    enet_host_destroy(host);
    return ended ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (enet_initialize() != 0) return 1;
    if (argc == 3) {
        const auto port = static_cast<uint16_t>(std::atoi(argv[2]));
        if (std::strcmp(argv[1], "--runtime-player") == 0) return RuntimePlayer(port);
        if (std::strcmp(argv[1], "--bare-player") == 0) return BarePlayer(port);
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: bench-net\n");
        return 2;
    }

    RuntimeHost runtime;
    BareHost bare;
    bool working = runtime.Open() && bare.Open();
    // Many short rounds, so a burst of other work on the machine falls on both sides alike.
    const int rounds = Quick() ? 2 : 30;
    const int trips = Quick() ? 10 : 100;
    const int messages = Quick() ? 300 : 5000;
    std::vector<double> runtimeTripUs, bareTripUs, runtimeRates, bareRates;
    for (int round = 0; working && round < rounds; ++round) {
        working = runtime.RoundTrips(trips, runtimeTripUs) && bare.RoundTrips(trips, bareTripUs);
        if (!working) break;
        runtimeRates.push_back(runtime.MessagesPerSecond(messages));
        bareRates.push_back(bare.MessagesPerSecond(messages));
        working = runtimeRates.back() != 0 && bareRates.back() != 0;
    }
    const bool closed = runtime.Close() & bare.Close();
    enet_deinitialize();
    if (!working || !closed) {
        std::fprintf(stderr, "bench-net: the exchange failed\n");
        return 1;
    }
    PrintFigure("net_round_trip_us", Median(runtimeTripUs), "us", Median(bareTripUs), 1);
    PrintFigure("net_messages_per_s", Median(runtimeRates), "messages/s", Median(bareRates), 0);
    return 0;
}
