// The terminal the program was started from, as its console.
#pragma once

namespace platform {

// Makes standard output line-buffered. When neither standard input nor standard output is a terminal but
// the program's controlling terminal opens, both are switched to that terminal; true when they were.
bool UseStartingTerminal();

}  // namespace platform
