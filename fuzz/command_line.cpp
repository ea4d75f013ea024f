// Any command line splits into arguments without reading past its end, and joining simple arguments back
// with blanks splits into the same arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = platform::SplitCommandLine(line);
    size_t characters = 0;
    for (const std::string& arg : args) characters += arg.size();
    if (characters > size) std::abort();

    // Arguments with no blanks, quotes or backslashes come back unchanged.
    bool simple = !args.empty();
    std::string joined;
    for (const std::string& arg : args) {
        if (arg.empty() || arg.find_first_of(" \t\"\\") != std::string::npos) simple = false;
        joined += (joined.empty() ? "" : " ") + arg;
    }
    if (simple && platform::SplitCommandLine(joined) != args) std::abort();
    return 0;
}
