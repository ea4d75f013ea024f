// The signals that ask the program to end (interrupt, termination, hangup), noted during a long blocking
// call so that the call can stop, release what it holds and leave through the end path, instead of either
// keeping the program alive until the call is over or dying with its temporary files still on disk.
#pragma once

namespace platform {

// While it lives, each of those signals is noted here instead of going to its handler of before; a signal
// the program was started with ignored stays ignored. A noted signal also wakes every socket wait, which
// then reports failure at once. Watches may overlap (a download on each of several threads): a signal is
// noted for all of them, and the handlers of before are back when the last one is destroyed.
class EndSignalWatch {
  public:
    EndSignalWatch();
    ~EndSignalWatch();
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

    // True once one of the signals arrived.
    bool EndRequested() const;
};

// A descriptor that turns readable when a watched signal arrives, for the platform's own waits to poll
// beside theirs; -1 while no watch is active.
int EndSignalWakeDescriptor();

}  // namespace platform
