/*
 * Creates and frees the shared network state and takes a game's worker thread through start and
 * stop, along with the queues that the game and the worker share. StartNetGame first clears away
 * an ended game through StopNetGame, then sets the flags under `lock` and starts RunNetWorker. For
 * a host it then waits on `changed` for the worker's answer. The worker queues arrivals under the
 * lock, and the game takes them in whole batches through `taken`. Game sends go into `outgoing`,
 * and `flushWanted` makes sure the worker is woken once per burst. The state must pass through
 * StopNetGame, which joins the thread, before it is deleted.
 */
#include "net/network_state.h"

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <utility>

#include "net/net_worker.h"

NetworkState* networkState = nullptr;

namespace {

NetWaitService waitService = nullptr;

// Counts the struct itself as well as the text, so a flood of empty messages still uses up the
// byte cap.
size_t MessageBytes(const NetMessage& message) { return sizeof message + message.text.size(); }

// Kinds above 0xFFFF get the extra reserve in QueueIncoming.
bool IsSystemKind(uint32_t kind) { return kind > 0xFFFF; }

}  // namespace

NetworkState* CreateNetworkState() {
    // Nothing on this system can make it fail; a failure would show at the first host or join anyway.
    enet_initialize();
    return new NetworkState();
}

void ReleaseNetworkState(NetworkState*& state) {
    if (state == nullptr) return;
    StopNetGame(*state);
    delete state;
    state = nullptr;
    enet_deinitialize();
}

bool StartNetGame(NetworkState& state, const NetGameStart& start) {
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        // A game still running is left alone, so the StopNetGame below only ever clears one that
        // has already ended.
        if (state.gameRunning) return false;
    }
    // A game that ended by itself (its host lost) still has its worker's thread and unread messages.
    StopNetGame(state);
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        state.stop = false;
        state.running = true;
        state.start = NetStart::Pending;
    }
    try {
        state.worker = std::thread(RunNetWorker, std::ref(state), start);
    } catch (...) {
        const std::lock_guard<std::mutex> guard(state.lock);
        state.running = false;
        return false;
    }
    // A player returns at once; the caller watches `start` for Accepted or Failed.
    if (start.role != NetRole::Host) return true;

    bool accepted = false;
    {
        std::unique_lock<std::mutex> guard(state.lock);
        // If the worker gives no answer within kNetHostStartWaitMs (2000 ms), `start` stays
        // Pending and counts as not accepted.
        state.changed.wait_for(guard, std::chrono::milliseconds(kNetHostStartWaitMs),
                               [&] { return state.start != NetStart::Pending; });
        accepted = state.start == NetStart::Accepted;
    }
    if (!accepted) StopNetGame(state);
    return accepted;
}

void StopNetGame(NetworkState& state) {
    // With no thread to join, the lists and queues are left as they are.
    if (!state.worker.joinable()) return;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        // An id of 0 means this program was never given one, so there is nobody to send a closing
        // message for.
        if (state.gameRunning && state.myId != 0) {
            // The closing message goes whatever the queue holds: it is what tells the others.
            NetOutgoing closing{0, true, EncodeWire(WireType::Closing, state.myId, 0, {})};
            // This bypasses the caps that QueueOutgoing checks.
            state.outgoingBytes += closing.bytes.size();
            state.outgoing.push_back(std::move(closing));
        }
        state.stop = true;
    }
    // The wake lets a worker asleep on its socket see `stop` without sleeping out its wait.
    state.wake.Wake();
    {
        // The worker signals its end, so this wait is mostly far shorter than one poll.
        std::unique_lock<std::mutex> guard(state.lock);
        while (state.running) state.changed.wait_for(guard, std::chrono::milliseconds(kNetStopPollMs));
    }
    state.worker.join();

    // Everything is reset only after the join, so no worker can refill the queues afterwards.
    const std::lock_guard<std::mutex> guard(state.lock);
    state.stop = false;
    state.start = NetStart::Pending;
    state.gameRunning = false;
    state.myId = 0;
    state.players.clear();
    state.incoming.clear();
    state.incomingBytes = 0;
    state.taken.clear();
    state.outgoing.clear();
    state.outgoingBytes = 0;
}

void QueueIncoming(NetworkState& state, NetMessage message) {
    const size_t bytes = MessageBytes(message);
    const size_t reserve = IsSystemKind(message.kind) ? kNetSystemMessageReserve : 0;
    // The caller already holds `lock`. A game kind counts as full at 16384 messages. A system
    // kind, with its reserve of 4096, counts as full only at 20480 messages, and its byte limit
    // grows by 4096 × (sizeof(NetMessage) + kWireMaxNameBytes).
    const bool full = state.incoming.size() >= kNetIncomingCapMessages + reserve ||
                      state.incomingBytes + bytes >
                          kNetIncomingCapBytes + reserve * (sizeof(NetMessage) + kWireMaxNameBytes);
    if (full) {
        ++state.overflowCount;
        return;
    }
    state.incomingBytes += bytes;
    state.incoming.push_back(std::move(message));
}

bool TakeIncoming(NetworkState& state, NetMessage& message) {
    // The lock is taken only once the previous batch is used up; the whole queue is then moved
    // over in one swap.
    if (state.taken.empty()) {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (state.incoming.empty()) return false;
        // The empty deque given back keeps its storage: no allocation either way.
        state.taken.swap(state.incoming);
        // `incoming` is empty after the swap, so its byte count restarts at zero.
        state.incomingBytes = 0;
    }
    message = std::move(state.taken.front());
    state.taken.pop_front();
    return true;
}

bool QueueOutgoing(NetworkState& state, NetOutgoing message) {
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (state.outgoing.size() >= kNetOutgoingCapMessages ||
            state.outgoingBytes + message.bytes.size() > kNetOutgoingCapBytes) {
            return false;
        }
        state.outgoingBytes += message.bytes.size();
        state.outgoing.push_back(std::move(message));
    }
    // exchange gives back the previous value, so only the first send after the worker cleared the
    // flag wakes it.
    if (!state.flushWanted.exchange(true)) state.wake.Wake();
    return true;
}

bool NetSendBacklogFull(const NetworkState& state) {
    // Reads the atomic without the lock, so the answer may already be stale when it is used.
    return state.sendBacklogBytes > state.sendBacklogCapBytes;
}

uint64_t NetDroppedMessageCount(NetworkState& state) {
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.rejectedCount;
}

uint64_t NetOverflowMessageCount(NetworkState& state) {
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.overflowCount;
}

void SetNetWaitService(NetWaitService service) { waitService = service; }

void ServeWhileNetWaits() {
    if (waitService != nullptr) waitService();
}
