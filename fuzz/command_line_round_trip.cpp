// Any arguments joined into a command line split back into the same arguments. The input holds the
// arguments separated by zero bytes (which no program argument can contain).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start <= input.size() && size > 0) {
        const size_t end = std::min(input.find('\0', start), input.size());
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }

    std::vector<std::string> expected{"program"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    if (platform::SplitCommandLine("program " + platform::JoinCommandLineArguments(arguments)) != expected)
        std::abort();
    return 0;
}
