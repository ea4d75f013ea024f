// The network state object that start-up creates and shutdown releases. The multi-player message layer is
// not part of this runtime, so this is a minimal record: no peers, no open sockets, no worker to stop.
#pragma once

#include <cstdint>

struct NetworkState {
    int32_t hostSocket = -1;
    int32_t clientSocket = -1;
    int32_t peerCount = 0;
};

// The network state of the running program; null before start-up and after shutdown.
extern NetworkState* networkState;

NetworkState* CreateNetworkState();
// Frees the state and nulls the pointer; nothing happens when it is already null.
void ReleaseNetworkState(NetworkState*& state);
