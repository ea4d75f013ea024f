// Any bytes read as a program file's symbol tables: a refusal says why, and every symbol read has a name
// that can be looked up again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "elf_symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ElfSymbols symbols;
    std::string error;
    if (!ReadElfSymbols(std::string_view(reinterpret_cast<const char*>(data), size), symbols, error)) {
        if (error.empty() || !symbols.objects.empty()) std::abort();
        return 0;
    }
    for (const auto& [name, value] : symbols.objects) {
        if (symbols.Value(name) != value) std::abort();
    }
    return 0;
}
