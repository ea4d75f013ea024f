// Starting other programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command line into arguments by the rules programs on the other platform use: blanks separate
// arguments, double quotes group them, backslashes are literal unless they precede a quote (2n backslashes
// and a quote give n backslashes and toggle quoting; 2n+1 give n backslashes and a literal quote), and a
// doubled quote inside quotes is a literal quote. The program name (first argument) ends at the first blank
// outside quotes and takes no backslash rules.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Joins arguments into the argument part of a command line (no program name) that SplitCommandLine reads
// back as the same arguments after any program name: an argument with no blank or quote stands as it is;
// any other one, or an empty one, is quoted, with its quotes escaped and the backslashes before a quote or
// before the closing quote doubled.
std::string JoinCommandLineArguments(const std::vector<std::string>& arguments);

// Starts the program the command line names, with its arguments, without a shell. A program name with no
// "/" (or "\") is looked for in the running program's own folder first, then on PATH. It inherits the current
// folder, the environment and the standard input and outputs, but no other open file of the runtime. Returns
// false when it could not be started.
bool StartProgram(std::string_view commandLine);

// A program started with SpawnProgram.
using ProcessId = int32_t;

// The exit code of a program that a signal ended: this base plus the signal's number, as shells report it.
constexpr int32_t kSignalExitCodeBase = 128;

// Starts a program as StartProgram does and gives its id, which must then go to exactly one of
// WaitForProgram or LeaveProgramRunning.
bool SpawnProgram(std::string_view commandLine, ProcessId& process);

// Waits for the program to end and returns its exit status, or kSignalExitCodeBase + the signal's number
// when a signal ended it. The system knows when the program has ended, so no exit code is ambiguous.
int32_t WaitForProgram(ProcessId process);

// Lets the program run on unwatched. It is reaped once it has ended, at the next spawn, wait or
// ReapEndedPrograms, so it does not linger as a zombie.
void LeaveProgramRunning(ProcessId process);

// Reaps the programs left running that have ended; returns how many are still running.
size_t ReapEndedPrograms();

// The id of this program.
ProcessId CurrentProcessId();

// True when no process of that id runs any more. A process of another user still runs.
bool ProcessHasEnded(ProcessId process);

}  // namespace platform
