#include "net/net_worker.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "net/net_commands.h"

namespace {

// Channel 0 carries everything reliable, in order per sender; channel 1 the unreliable game messages.
constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
constexpr size_t kChannels = 2;
// Connections beyond a full game are still taken for long enough to be told so.
constexpr size_t kSparePeers = 4;
// A peer that floods must not keep the worker from the stop flag and the game's sends: after this many
// events it goes round its loop.
constexpr size_t kEventsPerTurn = 256;
constexpr int kSocketBufferBytes = 4 << 20;
constexpr uint32_t kHostId = 1;
constexpr uint32_t kFirstJoinedId = 2;
// The game's thread takes at most this many events in one look, so that a flood does not hold its frame;
// the worker takes the rest.
constexpr size_t kGameServiceEvents = 64;

using Clock = std::chrono::steady_clock;

struct Peer {
    ENetPeer* peer = nullptr;
    uint32_t id = 0;  // 0 until the host accepts it
    bool refused = false;
    Clock::time_point connected;
    // When ENet last noted something from the peer, and what it noted then.
    Clock::time_point heard;
    enet_uint32 lastReceiveTime = 0;
};

std::string_view PayloadOf(const ENetPacket& packet) {
    return {reinterpret_cast<const char*>(packet.data) + kWireHeaderBytes,
            packet.dataLength - kWireHeaderBytes};
}

void ForgetSentPacket(ENetPacket* packet) {
    static_cast<NetworkState*>(packet->userData)->sendBacklogBytes -=
        packet->dataLength + kNetPacketOverheadBytes;
}

// Counts the packet in the backlog until ENet frees it: acknowledged, sent unreliably, or its peer gone.
void TrackSentPacket(NetworkState& state, ENetPacket& packet) {
    packet.userData = &state;
    packet.freeCallback = ForgetSentPacket;
    state.sendBacklogBytes += packet.dataLength + kNetPacketOverheadBytes;
}

}  // namespace

// Once the host is open and published in the state, everything but Run is called with the state's ENet
// lock held, by the worker's thread or, through the functions at the end of this file, by the game's.
class NetWorker {
  public:
    NetWorker(NetworkState& state, NetGameStart start) : state_(state), start_(std::move(start)) {}
    ~NetWorker() {
        const std::lock_guard<std::mutex> enet(state_.enetLock);
        if (state_.enetWorker == this) state_.enetWorker = nullptr;
        if (host_ != nullptr) enet_host_destroy(host_);
    }
    NetWorker(const NetWorker&) = delete;
    NetWorker& operator=(const NetWorker&) = delete;

    void Run() {
        if (!Open()) {
            Answer(NetStart::Failed);
            return;
        }
        const ENetSocket socket = host_->socket;
        {
            const std::lock_guard<std::mutex> enet(state_.enetLock);
            state_.enetWorker = this;
        }
        if (start_.role == NetRole::Host) Answer(NetStart::Accepted);
        for (;;) {
            bool nap = false;
            {
                const std::lock_guard<std::mutex> enet(state_.enetLock);
                if (ServiceRound()) return;
                nap = napping_;
            }
            // Asleep without the lock, so that the game's thread can use ENet meanwhile.
            if (nap) {
                state_.wake.Wait(kNetNapMs);
            } else {
                state_.wake.WaitReadable(socket, kNetServiceWaitMs);
            }
        }
    }

    // The game's thread: a game message straight into ENet, one packet made from header and text. What the
    // game queued while the worker held the lock goes first, so that its messages keep their order. It is
    // not flushed here, so that ENet packs a burst into few datagrams: it leaves at the game's next look
    // at its queue or the worker's next turn, which comes within a nap, or at once for a worker asleep on
    // the socket, woken once for the burst.
    void SendGameMessage(uint32_t sender, uint32_t to, uint32_t kind, std::string_view text, bool reliable) {
        gameSent_ = true;
        SendQueued();
        ENetPacket* packet = MakePacket(nullptr, GameMessageBytes(text.size()), reliable);
        if (packet == nullptr) return;
        WriteGameMessage(packet->data, sender, to, kind, text);
        SendFromGame(to, packet, reliable);
        WantFlush();
    }

    // The game's thread: what ENet has arrived, without waiting. Sending outgoing datagrams is part of it.
    void ServiceForGame() {
        if (ended_) return;
        gameReceived_ = true;
        if (!ServiceEvents(kGameServiceEvents)) WantFlush();
    }

  private:
    // ---- The worker's turns

    // Something of the game's waits in ENet: a napping worker comes by soon anyway; one asleep on the
    // socket is woken, once for a burst.
    void WantFlush() {
        if (!napping_ && !state_.flushWanted.exchange(true)) state_.wake.Wake();
    }

    // One turn of the worker: sends, events, the peers' health. True when the worker is done; otherwise
    // `napping_` tells how it waits for the next.
    bool ServiceRound() {
        // Cleared before the service below, which sends whatever the game left in ENet by now.
        state_.flushWanted.store(false);
        // A game that used ENet since the last turn is likely to go on; the worker then keeps out of its way.
        const bool gameTakes = gameReceived_;
        napping_ = gameTakes || gameSent_;
        gameReceived_ = gameSent_ = false;
        if (SendQueued()) {
            Disconnect();
            return true;
        }
        if (gameTakes) {
            // The game's thread takes what arrives itself: messages are then made and freed on one
            // thread, which the allocator serves far faster. Sending is all that is left here.
            enet_host_flush(host_);
        } else {
            ServiceEvents(kEventsPerTurn);
        }
        if (!ended_) {
            DropSlowJoiners();
            DropSilentPeers();
        }
        if (!ended_) return false;
        // A joined game that ended here: what is left of the connection frees its slot at the host at once.
        for (const Peer& entry : peers_) enet_peer_disconnect_now(entry.peer, 0);
        return true;
    }

    // Handles up to `limit` events. True when ENet had no more, which means it also sent all that was
    // queued for sending (its service sends after it receives).
    bool ServiceEvents(size_t limit) {
        ENetEvent event;
        for (size_t handled = 0; handled < limit; ++handled) {
            if (ended_ || enet_host_service(host_, &event, 0) <= 0) return true;
            Handle(event);
        }
        return false;
    }

    // ---- Opening

    bool Open() {
        if (start_.role == NetRole::Host) {
            ENetAddress address{ENET_HOST_ANY, start_.port};
            host_ = enet_host_create(&address, static_cast<size_t>(start_.maxPlayers) - 1 + kSparePeers,
                                     kChannels, 0, 0);
        } else {
            host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
        }
        if (host_ == nullptr) return false;
        // Damaged datagrams are caught by ENet before they reach the checks here.
        host_->checksum = enet_crc32;
        host_->maximumPacketSize = kWireHeaderBytes + kWireMaxPayloadBytes;
        // Room for a burst to wait while this program is busy: a datagram the system drops for want of room
        // is sent again only after a back-off that grows each time, and on a busy machine those waits grew
        // past the time after which a silent peer counts as gone. The system caps it at its own limit.
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
        if (start_.role == NetRole::Host) {
            const std::lock_guard<std::mutex> guard(state_.lock);
            state_.myId = kHostId;
            state_.players = {WirePlayer{kHostId, start_.name}};
            state_.gameRunning = true;
            return true;
        }
        ENetAddress address{};
        if (enet_address_set_host(&address, start_.address.c_str()) != 0) return false;
        address.port = start_.port;
        ENetPeer* peer = enet_host_connect(host_, &address, kChannels, 0);
        if (peer == nullptr) return false;
        Track(peer, kHostId);
        return true;
    }

    void Answer(NetStart answer) {
        const std::lock_guard<std::mutex> guard(state_.lock);
        state_.start = answer;
        state_.changed.notify_all();
    }

    // ---- Sending

    // Sends what the game queued; true when the stop flag was set.
    bool SendQueued() {
        std::deque<NetOutgoing> queued;
        bool stop = false;
        {
            const std::lock_guard<std::mutex> guard(state_.lock);
            // Most turns find the queue empty: no swap, which would cost an empty deque's allocation.
            if (!state_.outgoing.empty()) {
                queued.swap(state_.outgoing);
                state_.outgoingBytes = 0;
            }
            stop = state_.stop;
        }
        for (const NetOutgoing& message : queued) {
            SendFromGame(message.to, MakePacket(message.bytes.data(), message.bytes.size(), message.reliable),
                         message.reliable);
        }
        return stop;
    }

    static enet_uint32 PacketFlags(bool reliable) { return reliable ? ENET_PACKET_FLAG_RELIABLE : 0; }

    // Every packet is counted in the send backlog until ENet frees it.
    ENetPacket* MakePacket(const void* bytes, size_t count, bool reliable) {
        ENetPacket* packet = enet_packet_create(bytes, count, PacketFlags(reliable));
        if (packet != nullptr) TrackSentPacket(state_, *packet);
        return packet;
    }

    // ENet frees a packet once the last peer it was handed to is done with it; one that no peer took is
    // freed here.
    static void FreeIfUnsent(ENetPacket* packet) {
        if (packet != nullptr && packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    static void HandTo(ENetPeer* peer, ENetPacket* packet, bool reliable) {
        if (peer == nullptr || packet == nullptr || peer->state != ENET_PEER_STATE_CONNECTED) return;
        enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, packet);
    }

    static void SendToPeer(ENetPeer* peer, ENetPacket* packet, bool reliable) {
        HandTo(peer, packet, reliable);
        FreeIfUnsent(packet);
    }

    void SendWire(ENetPeer* peer, WireType type, uint32_t sender, uint32_t receiver,
                  std::string_view payload) {
        const std::vector<uint8_t> bytes = EncodeWire(type, sender, receiver, payload);
        SendToPeer(peer, MakePacket(bytes.data(), bytes.size(), true), true);
    }

    // Host: to player `to`, or with 0 to every joined player but `except`; one packet shared by them all.
    void SendToPlayers(uint32_t to, uint32_t except, ENetPacket* packet, bool reliable) {
        for (const Peer& entry : peers_) {
            if (entry.id == 0 || entry.refused || entry.id == except) continue;
            if (to == 0 || entry.id == to) HandTo(entry.peer, packet, reliable);
        }
        FreeIfUnsent(packet);
    }

    void SendToPlayers(uint32_t to, uint32_t except, const void* bytes, size_t count, bool reliable) {
        SendToPlayers(to, except, MakePacket(bytes, count, reliable), reliable);
    }

    // A player's messages all go through the host, its one peer; the host's go to the players.
    void SendFromGame(uint32_t to, ENetPacket* packet, bool reliable) {
        if (start_.role == NetRole::Player) {
            SendToPeer(peers_.empty() ? nullptr : peers_.front().peer, packet, reliable);
        } else {
            SendToPlayers(to, 0, packet, reliable);
        }
    }

    // ---- Arrivals: connections, datagrams, disconnections

    void Handle(ENetEvent& event) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                Connected(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                Received(event.peer, *event.packet);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                Disconnected(event.peer);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    Peer* Find(ENetPeer* peer) {
        const auto found =
            std::find_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.peer == peer; });
        return found == peers_.end() ? nullptr : &*found;
    }

    void Connected(ENetPeer* peer) {
        if (start_.role == NetRole::Player) {
            SendWire(peer, WireType::JoinRequest, 0, 0, start_.name);
            return;
        }
        Track(peer, 0);
    }

    void Track(ENetPeer* peer, uint32_t id) {
        enet_peer_timeout(peer, 0, kNetPeerTimeoutMs, kNetPeerTimeoutMs);
        peers_.push_back(Peer{peer, id, false, Clock::now(), Clock::now()});
    }

    void Disconnected(ENetPeer* peer) {
        Peer* entry = Find(peer);
        if (entry == nullptr) return;
        const uint32_t id = entry->refused ? 0 : entry->id;
        peers_.erase(peers_.begin() + (entry - peers_.data()));
        if (start_.role == NetRole::Player) {
            EndJoinedGame();
        } else if (id != 0) {
            PlayerGone(id);
        }
    }

    void Reject() {
        const std::lock_guard<std::mutex> guard(state_.lock);
        ++state_.rejectedCount;
    }

    void Overflow() {
        const std::lock_guard<std::mutex> guard(state_.lock);
        ++state_.overflowCount;
    }

    void Received(ENetPeer* peer, const ENetPacket& packet) {
        Peer* entry = Find(peer);
        const std::optional<WireHeader> header = DecodeWireHeader(packet.data, packet.dataLength);
        if (entry == nullptr || !header) return Reject();
        const bool reliable = (packet.flags & ENET_PACKET_FLAG_RELIABLE) != 0;
        const bool accepted = start_.role == NetRole::Host ? AtHost(*entry, *header, packet, reliable)
                                                           : AtPlayer(*header, PayloadOf(packet));
        if (!accepted) Reject();
    }

    // ---- The host's side: joins, relaying, players leaving

    // What a player sends the host: its join request, then only messages that carry its own id.
    bool AtHost(Peer& entry, const WireHeader& header, const ENetPacket& packet, bool reliable) {
        const std::string_view payload = PayloadOf(packet);
        if (entry.refused) return true;
        if (entry.id == 0) {
            if (header.type != WireType::JoinRequest || header.sender != 0 ||
                payload.size() > kWireMaxNameBytes) {
                return false;
            }
            Join(entry, std::string(payload));
            return true;
        }
        if (header.sender != entry.id) return false;
        if (header.type == WireType::Closing) {
            const uint32_t id = entry.id;
            LetGo(entry);
            PlayerGone(id);
            return true;
        }
        if (header.type != WireType::GameMessage || header.receiver == entry.id) return false;
        const std::optional<WireGameMessage> message = DecodeGameMessage(payload);
        if (!message) return false;
        if (header.receiver == 0 || header.receiver == kHostId) {
            Deliver(NetMessage{entry.id, message->kind, std::string(message->text)});
        }
        if (header.receiver != kHostId) {
            if (NetSendBacklogFull(state_)) {
                Overflow();
            } else {
                SendToPlayers(header.receiver, entry.id, packet.data, packet.dataLength, reliable);
            }
        }
        return true;
    }

    void Join(Peer& entry, std::string name) {
        std::vector<WirePlayer> players;
        {
            const std::lock_guard<std::mutex> guard(state_.lock);
            if (state_.players.size() < static_cast<size_t>(start_.maxPlayers)) {
                entry.id = nextId_++;
                state_.players.push_back(WirePlayer{entry.id, name});
                players = state_.players;
                QueueIncoming(state_, NetMessage{entry.id, static_cast<uint32_t>(kNetPlayerJoined), name});
            }
        }
        if (entry.id == 0) {
            const char reason = static_cast<char>(RefusalReason::Full);
            SendWire(entry.peer, WireType::Refused, kHostId, 0, std::string_view(&reason, 1));
            LetGo(entry);
            return;
        }
        SendWire(entry.peer, WireType::Welcome, kHostId, entry.id, EncodePlayerList(players));
        const std::vector<uint8_t> joined = EncodeWire(WireType::PlayerJoined, entry.id, 0, name);
        SendToPlayers(0, entry.id, joined.data(), joined.size(), true);
    }

    // Host: the peer is no player (any more); it is let go once what was sent to it has left.
    void LetGo(Peer& entry) {
        entry.id = 0;
        entry.refused = true;
        enet_peer_disconnect_later(entry.peer, 0);
    }

    // Host: a joined player left or was lost.
    void PlayerGone(uint32_t id) {
        std::string name;
        {
            const std::lock_guard<std::mutex> guard(state_.lock);
            auto& players = state_.players;
            const auto found =
                std::find_if(players.begin(), players.end(), [&](const WirePlayer& p) { return p.id == id; });
            if (found == players.end()) return;
            name = found->name;
            players.erase(found);
            QueueIncoming(state_, NetMessage{id, static_cast<uint32_t>(kNetPlayerLeft), name});
        }
        const std::vector<uint8_t> left = EncodeWire(WireType::PlayerLeft, id, 0, name);
        SendToPlayers(0, id, left.data(), left.size(), true);
    }

    void Deliver(NetMessage message) {
        const std::lock_guard<std::mutex> guard(state_.lock);
        QueueIncoming(state_, std::move(message));
    }

    // ---- A joined player's side

    // What the host sends a player: everything stamped by the host, about players the list knows.
    bool AtPlayer(const WireHeader& header, std::string_view payload) {
        const std::lock_guard<std::mutex> guard(state_.lock);
        auto& players = state_.players;
        const auto player = std::find_if(players.begin(), players.end(),
                                         [&](const WirePlayer& p) { return p.id == header.sender; });
        const bool known = player != players.end();
        const bool joined = state_.gameRunning;
        switch (header.type) {
            case WireType::Welcome: {
                if (joined || header.sender != kHostId || header.receiver < kFirstJoinedId) return false;
                std::optional<std::vector<WirePlayer>> list = DecodePlayerList(payload, kNetMaxPlayers);
                const auto has = [&](uint32_t id) {
                    return list && std::any_of(list->begin(), list->end(),
                                               [&](const WirePlayer& p) { return p.id == id; });
                };
                if (!has(kHostId) || !has(header.receiver)) return false;
                players = std::move(*list);
                state_.myId = header.receiver;
                state_.gameRunning = true;
                state_.start = NetStart::Accepted;
                state_.changed.notify_all();
                return true;
            }
            case WireType::Refused:
                if (joined || header.sender != kHostId) return false;
                state_.start = NetStart::Failed;
                state_.changed.notify_all();
                ended_ = true;
                return true;
            case WireType::PlayerJoined:
                if (!joined || known || header.sender < kFirstJoinedId ||
                    payload.size() > kWireMaxNameBytes ||
                    players.size() >= static_cast<size_t>(kNetMaxPlayers)) {
                    return false;
                }
                players.push_back(WirePlayer{header.sender, std::string(payload)});
                QueueIncoming(state_, NetMessage{header.sender, static_cast<uint32_t>(kNetPlayerJoined),
                                                 std::string(payload)});
                return true;
            case WireType::PlayerLeft: {
                if (!joined || !known || header.sender == kHostId || header.sender == state_.myId)
                    return false;
                NetMessage left{header.sender, static_cast<uint32_t>(kNetPlayerLeft), player->name};
                players.erase(player);
                QueueIncoming(state_, std::move(left));
                return true;
            }
            case WireType::GameMessage: {
                if (!joined || !known || header.sender == state_.myId ||
                    (header.receiver != 0 && header.receiver != state_.myId)) {
                    return false;
                }
                const std::optional<WireGameMessage> message = DecodeGameMessage(payload);
                if (!message) return false;
                QueueIncoming(state_, NetMessage{header.sender, message->kind, std::string(message->text)});
                return true;
            }
            case WireType::Closing:
                if (header.sender != kHostId) return false;
                EndJoinedGameLocked();
                return true;
            case WireType::JoinRequest:
                return false;
        }
        return false;
    }

    void EndJoinedGame() {
        const std::lock_guard<std::mutex> guard(state_.lock);
        EndJoinedGameLocked();
    }

    // The host closed or was lost: before the join was answered that is a failed join, after it the end.
    void EndJoinedGameLocked() {
        ended_ = true;
        if (state_.gameRunning) {
            state_.gameRunning = false;
            state_.myId = 0;
            state_.players.clear();
            QueueIncoming(state_, NetMessage{0, static_cast<uint32_t>(kNetGameEnded), {}});
        } else {
            state_.start = NetStart::Failed;
        }
        state_.changed.notify_all();
    }

    // ---- The peers' health

    // Host: a connection that never asks to join, or was refused and lingers, holds a slot others need.
    void DropSlowJoiners() {
        if (start_.role != NetRole::Host) return;
        const Clock::time_point limit = Clock::now() - std::chrono::milliseconds(kNetJoinWaitMs);
        for (auto entry = peers_.begin(); entry != peers_.end();) {
            if (entry->id == 0 && entry->connected < limit) {
                enet_peer_disconnect_now(entry->peer, 0);
                entry = peers_.erase(entry);
            } else {
                ++entry;
            }
        }
    }

    // ENet's own timeout waits for a retransmission that, doubling each time, may come long after the limit;
    // every live peer is heard from at least every ping interval, so silence alone is the sure sign.
    void DropSilentPeers() {
        const Clock::time_point now = Clock::now();
        std::vector<ENetPeer*> silent;
        for (Peer& entry : peers_) {
            if (entry.peer->lastReceiveTime != entry.lastReceiveTime) {
                entry.lastReceiveTime = entry.peer->lastReceiveTime;
                entry.heard = now;
            }
            if (entry.peer->state == ENET_PEER_STATE_CONNECTED &&
                now - entry.heard > std::chrono::milliseconds(kNetPeerTimeoutMs)) {
                silent.push_back(entry.peer);
            }
        }
        for (ENetPeer* peer : silent) {
            Disconnected(peer);
            enet_peer_disconnect_now(peer, 0);
        }
    }

    // ---- Stopping

    // Stopping: what was queued (the closing message last) goes out, and each peer is let go once it has
    // taken all of it; a disconnect sent straight away could overtake the closing message, and the peer's
    // ENet drops what it has not handed over yet when the disconnect comes. A peer that has not taken it
    // within a short wait is let go at once.
    void Disconnect() {
        for (const Peer& entry : peers_) enet_peer_disconnect_later(entry.peer, 0);
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kNetDisconnectLingerMs);
        ENetEvent event;
        size_t connected = peers_.size();
        while (connected > 0 && Clock::now() < end) {
            if (enet_host_service(host_, &event, 1) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) --connected;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        for (const Peer& entry : peers_) enet_peer_disconnect_now(entry.peer, 0);
        peers_.clear();
    }

    NetworkState& state_;
    const NetGameStart start_;
    ENetHost* host_ = nullptr;
    std::vector<Peer> peers_;
    uint32_t nextId_ = kFirstJoinedId;
    bool ended_ = false;
    // Whether the game's thread sent into ENet and took from it since the worker's last turn, and whether
    // the worker naps rather than watching the socket because of it.
    bool gameSent_ = false;
    bool gameReceived_ = false;
    bool napping_ = false;
};

// ---- Entry points

void RunNetWorker(NetworkState& state, NetGameStart start) {
    {
        NetWorker worker(state, std::move(start));
        try {
            worker.Run();
        } catch (...) {
            // Out of memory for a message: the game ends here as if the connection broke.
            const std::lock_guard<std::mutex> guard(state.lock);
            if (state.start == NetStart::Pending) state.start = NetStart::Failed;
        }
    }
    // The host is destroyed by now: the last thing the worker does is say so.
    const std::lock_guard<std::mutex> guard(state.lock);
    state.running = false;
    state.gameRunning = false;
    state.changed.notify_all();
}

bool TrySendNetDirect(NetworkState& state, uint32_t sender, uint32_t to, uint32_t kind, std::string_view text,
                      bool reliable) {
    const std::unique_lock<std::mutex> enet(state.enetLock, std::try_to_lock);
    if (!enet.owns_lock() || state.enetWorker == nullptr) return false;
    state.enetWorker->SendGameMessage(sender, to, kind, text, reliable);
    return true;
}

bool TryServiceNetOnce(NetworkState& state) {
    const std::unique_lock<std::mutex> enet(state.enetLock, std::try_to_lock);
    if (!enet.owns_lock() || state.enetWorker == nullptr) return false;
    try {
        state.enetWorker->ServiceForGame();
    } catch (...) {
        // Out of memory for a message: as on the worker's thread, it is lost; the game goes on.
        return false;
    }
    return true;
}
