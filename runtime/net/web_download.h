// Fetching a file from a web server: one HTTP/1.0 GET, the body written to a local file.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// How long a download waits on the server, to accept the connection and then for each next byte, before it
// gives up. Tests shorten it.
constexpr int kWebDownloadTimeoutMs = 30'000;
extern int webDownloadTimeoutMs;

// Sends "GET path" to host:port (the port truncated toward zero, its low 16 bits used) and writes the body
// of the response, without its headers, to `target`. Blocks until the server closes the connection.
// Returns 1 when it did and the file is in place; 0 on any failure, in which case an existing target is
// left as it was.
RtNumber DownloadWebFile(const RtString& host, const RtString& path, RtNumber port, const RtString& target);
