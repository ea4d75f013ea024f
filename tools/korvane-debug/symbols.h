// Addresses of named variables in a running program, from its executable's symbol table.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "elf_symbols.h"

class ProgramSymbols {
  public:
    // Reads the symbols of process `pid`'s executable; false, with `error` saying why, when the file cannot
    // be read or is malformed.
    bool Read(pid_t pid, std::string& error);

    // The run-time address of the data symbol `name`, or 0 when it cannot be found (a stripped program, a
    // position-independent one whose load address is unknown).
    uint64_t Address(std::string_view name) const;

  private:
    ElfSymbols symbols_;
    uint64_t loadAddress_ = 0;
};
