// Failures of the display connection under a running program. Left to the windowing library, an
// unexpected protocol error or a lost display server would end the process on the spot, with no shutdown
// and no end report; here they are handed to the runtime instead.
#pragma once

#include <string_view>

namespace platform {

// Called when the display fails; it must not return. A protocol error is reported from the next message
// pump, where the display can still be used; a lost connection is reported at once, from inside the call
// that found it, and nothing that talks to the display may be called from then on.
using DisplayFailureHandler = void (*)(std::string_view what);
void SetDisplayFailureHandler(DisplayFailureHandler handler);

// True once the connection to the display server is lost.
bool DisplayLost();

namespace detail {

// Takes the display's error reports over; called once the video subsystem runs on an X display.
void WatchDisplayFailures();
// Hands a protocol error seen since the last pump to the handler.
void ReportPendingDisplayFailure();

}  // namespace detail

}  // namespace platform
