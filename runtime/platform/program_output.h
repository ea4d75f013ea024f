// Running a helper program and collecting what it prints.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Runs arguments[0], looked up on PATH when it has no "/", with the other arguments and no shell. Its
// standard input is ours, its error output is discarded and its standard output is collected until it
// ends. `exitStatus` receives its exit code, or -1 when a signal ended it. False when it could not be run.
bool RunProgramForOutput(const std::vector<std::string>& arguments, std::string& output, int& exitStatus);

}  // namespace platform
