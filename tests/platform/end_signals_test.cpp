#include "platform/end_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <optional>

namespace {

void NoteSignal(int) {}

bool WakeDescriptorReadable() {
    pollfd entry{platform::EndSignalWakeDescriptor(), POLLIN, 0};
    return entry.fd >= 0 && ::poll(&entry, 1, 0) == 1;
}

// Downloads on two threads watch at the same time, and either may end first: a signal reaches both, and
// the handlers of before are back only once neither watches any more.
TEST(EndSignalWatchTest, OverlappingWatchesShareTheSignalAndRestoreTheHandlersOfBefore) {
    struct sigaction action {}, saved {};
    action.sa_handler = NoteSignal;
    sigaction(SIGTERM, &action, &saved);
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
        std::optional<platform::EndSignalWatch> first(std::in_place);
        ASSERT_EQ(raise(SIGTERM), 0);
        std::optional<platform::EndSignalWatch> second(std::in_place);
        // The later watch neither drops the signal the earlier one noted nor misses it itself.
        EXPECT_TRUE(first->EndRequested());
        EXPECT_TRUE(second->EndRequested());
        EXPECT_TRUE(WakeDescriptorReadable());

        std::optional<platform::EndSignalWatch>& earlier = firstEndsFirst ? first : second;
        std::optional<platform::EndSignalWatch>& later = firstEndsFirst ? second : first;
        earlier.reset();
        // The one still waiting is still woken.
        EXPECT_TRUE(WakeDescriptorReadable());
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, NoteSignal);
        later.reset();
        EXPECT_EQ(platform::EndSignalWakeDescriptor(), -1);

        struct sigaction after {};
        sigaction(SIGTERM, nullptr, &after);
        EXPECT_EQ(after.sa_handler, NoteSignal);
    }
    sigaction(SIGTERM, &saved, nullptr);
}

}  // namespace
