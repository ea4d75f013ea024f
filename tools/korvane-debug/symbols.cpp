#include "symbols.h"

#include <elf.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

template <class T>
bool At(const std::string& image, uint64_t offset, T& value) {
    if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return true;
}

// The symbol's value in the executable, searching the full and the dynamic symbol tables.
uint64_t SymbolValue(const std::string& image, std::string_view name, bool& positionIndependent) {
    Elf64_Ehdr header;
    if (!At(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
        return 0;
    }
    positionIndependent = header.e_type == ET_DYN;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!At(image, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) return 0;
    }
    for (const Elf64_Shdr& table : sections) {
        if ((table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM) || table.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[table.sh_link];
        for (uint64_t offset = 0; offset + sizeof(Elf64_Sym) <= table.sh_size; offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            if (!At(image, table.sh_offset + offset, symbol)) break;
            if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_name >= strings.sh_size) continue;
            const char* text = image.data() + strings.sh_offset + symbol.st_name;
            const size_t room = strings.sh_size - symbol.st_name;
            if (strnlen(text, room) == name.size() && name.compare(0, name.size(), text, name.size()) == 0) {
                return symbol.st_value;
            }
        }
    }
    return 0;
}

// Where the executable's first mapping starts: the load address of a position-independent program.
uint64_t LoadAddress(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    char exe[PATH_MAX + 1] = {};
    if (readlink((proc + "/exe").c_str(), exe, PATH_MAX) <= 0) return 0;
    std::ifstream maps(proc + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        if (path == exe && std::stoull(offset, nullptr, 16) == 0) return std::stoull(range, nullptr, 16);
    }
    return 0;
}

}  // namespace

uint64_t FindSymbolAddress(pid_t pid, std::string_view name) {
    const std::string image = ReadWholeFile("/proc/" + std::to_string(pid) + "/exe");
    bool positionIndependent = false;
    const uint64_t value = SymbolValue(image, name, positionIndependent);
    if (value == 0 || !positionIndependent) return value;
    const uint64_t base = LoadAddress(pid);
    return base == 0 ? 0 : base + value;
}
