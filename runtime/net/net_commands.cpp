/*
 * Turns the game's multi-player commands into work on the shared NetworkState. Each command checks
 * its numbers and returns 0 or empty when no state exists, and it reads players, ids and the
 * running flag only under the state's lock. Starting and stopping go through StartNetGame and
 * StopNetGame. Sends try ENet directly and fall back to the outgoing queue. Receiving moves one
 * message from the incoming queue into currentMessage, which the sender, kind and text commands
 * then read until the next receive.
 */
#include "net/net_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "base/error_state.h"
#include "net/net_worker.h"
#include "net/network_state.h"

namespace {

// The message ReceiveNetMessage took last; the game's thread only.
NetMessage currentMessage;

// The number truncated toward zero, when that lies within [low, high]; not a number never does.
bool WholeInRange(RtNumber value, int64_t low, int64_t high, int64_t& out) {
    // Truncation comes first, so 3.9 gives 3 and -0.7 gives 0, which passes a low of 0. The
    // negated test also turns away not-a-number, whose comparisons are all false, and any infinity
    // fails one of the two bounds.
    const RtNumber whole = std::trunc(value);
    if (!(whole >= static_cast<RtNumber>(low) && whole <= static_cast<RtNumber>(high))) return false;
    out = static_cast<int64_t>(whole);
    return true;
}

bool PortArgument(RtNumber port, uint16_t& out) {
    int64_t whole = 0;
    // After truncation the port must lie in 1..65535: 0 or 70000 records an argument error and
    // fails, while 8080.6 becomes 8080.
    if (!WholeInRange(port, 1, 65535, whole)) {
        RecordError(kErrorArgument);
        return false;
    }
    out = static_cast<uint16_t>(whole);
    return true;
}

// The name as bytes, kept short enough for a full player list to travel in one message.
std::string NameOf(const RtString& name) {
    // A 300-byte name keeps only its first 256 bytes, the same limit DecodePlayerList enforces on
    // arrival.
    return std::string(name.CStr(), std::min<size_t>(name.Length(), kWireMaxNameBytes));
}

// A text of exactly these bytes, zero bytes included.
RtString TextOfBytes(const std::string& bytes) {
    RtString text;
    // An empty input gives the default text without reserving any block.
    if (bytes.empty()) return text;
    const auto count = static_cast<uint32_t>(bytes.size());
    char* block = text.ReserveForWrite(count);
    // Filled with non-zero bytes first so that the length comes out as the whole count.
    std::memset(block, 1, count);
    block[count] = '\0';
    text.RecountLength();
    // The copy comes after the recount, so zero bytes inside the data no longer change the length
    // already set.
    std::memcpy(block, bytes.data(), count);
    return text;
}

// This is a linear search by id. Callers hold the state's lock, and the pointer stays valid only
// while they do.
const WirePlayer* FindPlayer(const NetworkState& state, uint32_t id) {
    const auto found = std::find_if(state.players.begin(), state.players.end(),
                                    [&](const WirePlayer& player) { return player.id == id; });
    return found == state.players.end() ? nullptr : &*found;
}

}  // namespace

RtNumber HostGame(RtNumber port, RtNumber maxPlayers, const RtString& playerName) {
    uint16_t portNumber = 0;
    // Arguments are checked before the state is, so an out-of-range port records its error even
    // when no network state exists.
    if (!PortArgument(port, portNumber)) return 0;
    int64_t players = 0;
    if (!WholeInRange(maxPlayers, 1, kNetMaxPlayers, players)) {
        RecordError(kErrorArgument);
        return 0;
    }
    // When there is no network state, the command fails without recording an error.
    if (networkState == nullptr) return 0;
    NetGameStart start;
    start.role = NetRole::Host;
    start.port = portNumber;
    start.maxPlayers = static_cast<int>(players);
    start.name = NameOf(playerName);
    return StartNetGame(*networkState, start) ? 1 : 0;
}

RtNumber JoinGame(const RtString& address, RtNumber port, const RtString& playerName) {
    uint16_t portNumber = 0;
    if (!PortArgument(port, portNumber)) return 0;
    if (networkState == nullptr) return 0;
    NetworkState& state = *networkState;
    NetGameStart start;
    start.role = NetRole::Player;
    start.address = std::string(address.CStr(), address.Length());
    start.port = portNumber;
    start.name = NameOf(playerName);
    // If the start itself fails there is no worker to stop, so the command returns at once.
    if (!StartNetGame(state, start)) return 0;

    // Short waits on the worker's answer, with the window served between them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNetJoinWaitMs);
    NetStart answer = NetStart::Pending;
    // Each pass waits at most kNetServiceWaitMs for the worker to change state.start and gives up
    // once kNetJoinWaitMs have passed. The deadline is checked after the wait, so the last wait
    // can run slightly past it.
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(state.lock);
            state.changed.wait_for(guard, std::chrono::milliseconds(kNetServiceWaitMs),
                                   [&] { return state.start != NetStart::Pending; });
            answer = state.start;
        }
        if (answer != NetStart::Pending || std::chrono::steady_clock::now() >= deadline) break;
        ServeWhileNetWaits();
    }
    // A start that failed and a start still Pending at the deadline are both stopped, so no
    // half-open game remains.
    if (answer == NetStart::Accepted) return 1;
    StopNetGame(state);
    return 0;
}

void LeaveGame() {
    if (networkState != nullptr) StopNetGame(*networkState);
}

RtNumber IsNetGameRunning() {
    if (networkState == nullptr) return 0;
    const std::lock_guard<std::mutex> guard(networkState->lock);
    return networkState->gameRunning ? 1 : 0;
}

RtNumber SendNetMessage(RtNumber toPlayer, RtNumber kind, const RtString& text, RtNumber reliable) {
    int64_t kindNumber = 0;
    // A kind of 65536 or more, such as the runtime's own join and leave kinds, is refused, and so
    // is text over 64 KiB. Only these two failures record an argument error; the later ones return
    // 0 silently.
    if (!WholeInRange(kind, 0, 0xFFFF, kindNumber) || text.Length() > kNetMaxMessageBytes) {
        RecordError(kErrorArgument);
        return 0;
    }
    if (networkState == nullptr) return 0;
    NetworkState& state = *networkState;
    int64_t to = 0;
    uint32_t me = 0;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (!state.gameRunning) return 0;
        // The id is read under the lock because the encoding below runs after the lock is
        // released.
        me = state.myId;
        // Only the players of the game, and never oneself.
        if (!WholeInRange(toPlayer, 0, UINT32_MAX, to) ||
            (to != 0 && (to == me || FindPlayer(state, static_cast<uint32_t>(to)) == nullptr))) {
            return 0;
        }
    }
    // When the send backlog is full, the message is refused instead of adding to the queue.
    if (NetSendBacklogFull(state)) return 0;
    const auto receiver = static_cast<uint32_t>(to);
    const auto kindValue = static_cast<uint32_t>(kindNumber);
    const std::string_view bytes(text.CStr(), text.Length());
    // TrySendNetDirect only try-locks ENet, so the game's thread never blocks on the worker here.
    if (TrySendNetDirect(state, me, receiver, kindValue, bytes, reliable != 0)) return 1;
    // The worker is inside ENet just now: it sends the message on its next turn.
    NetOutgoing message;
    message.to = receiver;
    message.reliable = reliable != 0;
    message.bytes = EncodeGameMessage(me, receiver, kindValue, bytes);
    return QueueOutgoing(state, std::move(message)) ? 1 : 0;
}

RtNumber ReceiveNetMessage() {
    if (networkState != nullptr) {
        NetworkState& state = *networkState;
        // An empty queue is filled from ENet at once when the worker is asleep, instead of on its next turn.
        if (TakeIncoming(state, currentMessage) ||
            (TryServiceNetOnce(state) && TakeIncoming(state, currentMessage))) {
            return 1;
        }
    }
    // This reset makes the three commands below report sender 0, kind 0 and empty text after an
    // unsuccessful receive.
    currentMessage = NetMessage{};
    return 0;
}

RtNumber NetMessageSender() { return currentMessage.sender; }

RtNumber NetMessageKind() { return currentMessage.kind; }

RtString NetMessageText() { return TextOfBytes(currentMessage.text); }

RtNumber GetPlayerCount() {
    if (networkState == nullptr) return 0;
    const std::lock_guard<std::mutex> guard(networkState->lock);
    return static_cast<RtNumber>(networkState->players.size());
}

RtNumber GetPlayerId(RtNumber index) {
    if (networkState == nullptr) return 0;
    const std::lock_guard<std::mutex> guard(networkState->lock);
    int64_t at = 0;
    // With no players the upper bound is -1, so every index fails and 0 comes back; an index of
    // 2.7 reads entry 2.
    if (!WholeInRange(index, 0, static_cast<int64_t>(networkState->players.size()) - 1, at)) return 0;
    return networkState->players[static_cast<size_t>(at)].id;
}

RtString GetPlayerName(RtNumber id) {
    if (networkState == nullptr) return {};
    const std::lock_guard<std::mutex> guard(networkState->lock);
    int64_t whole = 0;
    // Id 0 lies outside the range and is never looked up, and a non-whole id such as 2.5 is
    // truncated to 2.
    if (!WholeInRange(id, 1, UINT32_MAX, whole)) return {};
    const WirePlayer* player = FindPlayer(*networkState, static_cast<uint32_t>(whole));
    return player != nullptr ? TextOfBytes(player->name) : RtString();
}

RtNumber MyPlayerId() {
    if (networkState == nullptr) return 0;
    const std::lock_guard<std::mutex> guard(networkState->lock);
    return networkState->myId;
}
