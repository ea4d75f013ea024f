// A wait on one socket that another thread can cut short: the network worker sleeps on its socket and is
// woken at once when the game hands it something to send, instead of noticing only at its next poll.
#pragma once

namespace platform {

class SocketWake {
  public:
    SocketWake();
    ~SocketWake();
    SocketWake(const SocketWake&) = delete;
    SocketWake& operator=(const SocketWake&) = delete;

    // Ends the current or the next wait. Safe from any thread.
    void Wake();
    // Returns when `socket` has something to read, Wake was called since the last wait, or `ms` passed;
    // the wake is used up. Without a wake descriptor (none could be had) it is a plain bounded wait.
    void WaitReadable(int socket, int ms);
    // Returns when Wake was called since the last wait, or `ms` passed; the wake is used up.
    void Wait(int ms);

  private:
    int wakeFd_ = -1;
};

}  // namespace platform
