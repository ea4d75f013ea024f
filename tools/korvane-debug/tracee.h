// A program under trace: started by us or attached by process id, its memory, and its stops.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class Tracee {
  public:
    enum class EventKind {
        None,   // nothing happened yet, or only a signal that was passed on
        Stop,   // the program announced a stop; blockAddress names its block
        Ended,  // the program ended; description says how
    };
    struct Event {
        EventKind kind = EventKind::None;
        uint64_t blockAddress = 0;
        std::string description;  // "exited N" or "killed by signal N"
    };

    Tracee() = default;
    Tracee(const Tracee&) = delete;
    Tracee& operator=(const Tracee&) = delete;
    ~Tracee();

    // Starts `arguments` (program first) under trace, stopped before its first instruction is run.
    // The program's standard output goes to our standard error, so our output holds answers only.
    bool Start(const std::vector<std::string>& arguments, std::string& error);
    // Attaches to a running program and stops it.
    bool Attach(pid_t pid, std::string& error);

    pid_t Pid() const { return pid_; }
    bool Alive() const { return pid_ > 0; }
    bool Attached() const { return attached_; }

    bool Read(uint64_t address, void* buffer, size_t size);
    bool Write(uint64_t address, const void* buffer, size_t size);
    template <class T>
    bool ReadValue(uint64_t address, T& value) {
        return Read(address, &value, sizeof(value));
    }
    template <class T>
    bool WriteValue(uint64_t address, const T& value) {
        return Write(address, &value, sizeof(value));
    }

    // Lets a stopped program go on.
    void Resume();
    // Waits for the next event (or only looks when `wait` is false). Signals the program should see are
    // passed on and the program resumed; those give EventKind::None.
    Event NextEvent(bool wait);
    // Ends a program we started; lets an attached one go.
    void Kill();
    bool Detach();
    // Stops a running program (for a detach).
    bool Interrupt();

  private:
    bool OpenMemory(std::string& error);
    Event Ended(int status);

    pid_t pid_ = -1;
    int memory_ = -1;
    bool attached_ = false;
    bool stopped_ = false;
};
