// The network worker: the thread that owns the ENet host. It opens the host's port or connects to a host,
// sends what the game queued, checks every arriving datagram, keeps the player list and turns what arrives
// into queued messages. It ends when told to stop, or by itself when a joined game ends. All of it runs
// under the state's ENet lock, which the game's thread may take between the worker's turns to send and
// take arrivals at once (TrySendNetDirect, TryServiceNetOnce) through the same code.
// Its ENet host checks a CRC-32 on every datagram (enet_crc32): another ENet program is heard only when its
// host does the same. Channel 0 carries what is reliable, channel 1 what is not.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/network_state.h"

void RunNetWorker(NetworkState& state, NetGameStart start);

// The game's thread, never waiting: when the worker is not inside ENet, a game message goes straight into
// ENet (after any the game queued before it) and true is given; false when the worker is busy or not
// running, and the caller queues the message instead.
bool TrySendNetDirect(NetworkState& state, uint32_t sender, uint32_t to, uint32_t kind, std::string_view text,
                      bool reliable);
// The game's thread, never waiting: when the worker is not inside ENet, takes what has arrived into the
// incoming queue (a bounded share; the worker takes the rest) and gives true.
bool TryServiceNetOnce(NetworkState& state);
