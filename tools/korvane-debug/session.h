// The debugger's commands on one traced program.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_block.h"
#include "tracee.h"

class Session {
  public:
    explicit Session(Tracee& tracee) : tracee_(tracee) {}

    // A new stop at the block at `blockAddress`; returns the line announcing it.
    std::string Stopped(uint64_t blockAddress);
    // The program ended; returns the line saying how.
    std::string Ended(const std::string& description);

    bool Running() const { return state_ == State::Running; }
    bool Over() const { return state_ == State::Over; }

    // While the program runs, "pause" acts at once wherever it is among the commands that wait, and "kill"
    // when it is the next one; the others wait for the next stop, so a script may give its commands ahead.
    static bool IsPause(const std::string& line);
    static bool IsKill(const std::string& line);

    // Runs one command line. Returns its answer, or an empty text when the answer is the next stop or end.
    std::string Execute(const std::string& line);

    // Takes our changes out of an attached program before we let it go.
    void Release();

  private:
    enum class State { Running, Stopped, Over };

    std::string Break(const std::string& where, bool add);
    std::string Print(const std::vector<std::string>& words);
    std::string Set(const std::vector<std::string>& words);
    std::string List(bool locals);
    // Writes a field of the block; false when it cannot.
    bool WriteField(size_t offset, int32_t value);
    std::string Resume(int32_t stopAtEveryStatement, int32_t stepMode);
    void WriteBreakpoints();

    Tracee& tracee_;
    State state_ = State::Running;
    uint64_t blockAddress_ = 0;
    DebugBlock block_{};
    std::vector<std::pair<int32_t, int32_t>> breakpoints_;  // module, line
};
