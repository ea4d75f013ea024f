// The network worker: the one thread that talks to ENet. It opens the host's port or connects to a host,
// sends what the game queued, checks every arriving datagram, keeps the player list and turns what arrives
// into queued messages. It ends when told to stop, or by itself when a joined game ends.
// Its ENet host checks a CRC-32 on every datagram (enet_crc32): another ENet program is heard only when its
// host does the same. Channel 0 carries what is reliable, channel 1 what is not.
#pragma once

#include "net/network_state.h"

void RunNetWorker(NetworkState& state, NetGameStart start);
