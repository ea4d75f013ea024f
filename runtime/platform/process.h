// Starting other programs.
#pragma once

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

// Starts the program the command line names, with its arguments, without a shell. The program is looked up
// on PATH when its name has no "/". Returns false when it could not be started.
bool StartProgram(std::string_view commandLine);

}  // namespace platform
