#include "platform/display_failure.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

DisplayFailureHandler failureHandler = nullptr;
std::atomic<bool> displayLost = false;
// A protocol error waits here for the next pump: its handler runs inside the display library, where no
// request may be made, so the program cannot end from there.
std::atomic<bool> errorPending = false;
char pendingText[96] = {};

[[noreturn]] void Fail(std::string_view what) {
    if (DisplayFailureHandler handler = failureHandler) {
        failureHandler = nullptr;  // a failure on the way out must not start the end again
        handler(what);
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(nullptr);
    std::_Exit(1);
}

int OnProtocolError(Display*, XErrorEvent* error) {
    if (!errorPending.exchange(true)) {
        std::snprintf(pendingText, sizeof pendingText, "X error %d on request %d.%d", error->error_code,
                      error->request_code, error->minor_code);
    }
    return 0;
}

int OnConnectionLost(Display*) {
    displayLost = true;
    Fail("the connection to the X display was lost");
}

}  // namespace

void SetDisplayFailureHandler(DisplayFailureHandler handler) { failureHandler = handler; }

bool DisplayLost() { return displayLost; }

namespace detail {

void WatchDisplayFailures() {
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnConnectionLost);
}

void ReportPendingDisplayFailure() {
    if (errorPending) Fail(pendingText);
}

}  // namespace detail

}  // namespace platform
