// Addresses of named variables in a running program, from its executable's symbol table.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

// The run-time address of the data symbol `name` in process `pid`, or 0 when it cannot be found (a stripped
// program, another kind of executable).
uint64_t FindSymbolAddress(pid_t pid, std::string_view name);
