#include "net/network_state.h"

NetworkState* networkState = nullptr;

NetworkState* CreateNetworkState() { return new NetworkState(); }

void ReleaseNetworkState(NetworkState*& state) {
    delete state;
    state = nullptr;
}
