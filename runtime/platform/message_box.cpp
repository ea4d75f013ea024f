/*
 * Prints a warning's caption and text as two lines on standard error, flushed at once.
 */
#include "platform/message_box.h"

#include <cstdio>

namespace platform {

void ShowWarning(std::string_view caption, std::string_view text) {
    std::fprintf(stderr, "%.*s\n%.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

}  // namespace platform
