// Fetching a file from a web server: one HTTP/1.0 GET, the body written to a local file.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// How long a download waits on the server, to accept the connection and then for each next byte, before it
// gives up. Tests shorten it.
constexpr int kWebDownloadTimeoutMs = 30'000;
extern int webDownloadTimeoutMs;

// How long a whole download may take, so that a server that trickles its bytes cannot hold the game for
// ever. Tests shorten it.
constexpr int kWebDownloadLimitMs = 120'000;
extern int webDownloadLimitMs;

// Sends "GET path" to host:port (the port truncated toward zero, its low 16 bits used) and writes the body
// of the response, without its headers, to `target`. Blocks until the whole body has arrived: the length
// the server gave, or else everything up to its closing the connection.
// Returns 1 when the server answered with success (a 2xx status) and the whole body is in place; 0 on any
// other answer or failure, in which case an existing target is left as it was and nothing else is left
// beside it. An interrupt, termination or hangup signal while it waits ends the program, as it would
// between frames.
RtNumber DownloadWebFile(const RtString& host, const RtString& path, RtNumber port, const RtString& target);
