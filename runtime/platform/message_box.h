// Messages for the person running the program.
#pragma once

#include <string_view>

namespace platform {

// A warning with a caption. It goes to standard error and never waits for anyone: a modal box would hold
// every run on a machine without a display or a person in front of it.
void ShowWarning(std::string_view caption, std::string_view text);

}  // namespace platform
