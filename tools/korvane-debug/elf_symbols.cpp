/*
 * Reads the defined data-object symbols of a 64-bit ELF executable held in memory into a map from
 * name to value. ReadElfSymbols checks the file header first. ReadSections then copies the section
 * headers and checks that each section's bytes lie inside the image. ReadSymbolTable is called for
 * every full symbol table before any dynamic one. Every structure is copied out with memcpy only
 * after its bounds are checked, and any failure leaves the map empty with error set.
 */
#include "elf_symbols.h"

#include <elf.h>

#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kHostByteOrder =
    std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

// Whether `size` bytes from `offset` lie inside the image; the sum is never formed, so it cannot wrap.
bool Inside(std::string_view image, uint64_t offset, uint64_t size) {
    // Example: for an image of 100 bytes, offset 90 with size 20 gives 20 <= 10, which is false.
    // Offset 120 fails the first test before the subtraction could wrap.
    return offset <= image.size() && size <= image.size() - offset;
}

// Copies a structure out of the image at a checked offset; the image need not be aligned.
template <class T>
T ReadAt(std::string_view image, uint64_t offset) {
    T value;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

// Returns false so that a caller can set the message and fail in one statement.
bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

std::string Section(uint64_t index) { return "section " + std::to_string(index); }

bool ReadSections(std::string_view image, const Elf64_Ehdr& header, std::vector<Elf64_Shdr>& sections,
                  std::string& error) {
    // An offset of 0 means there is no section table. The image is then accepted with no symbols,
    // unless the header still counts sections.
    if (header.e_shoff == 0) {
        if (header.e_shnum != 0) return Fail(error, "sections are counted but there is no section table");
        return true;
    }
    if (header.e_shentsize != sizeof(Elf64_Shdr))
        return Fail(error, "section headers of size " + std::to_string(header.e_shentsize));
    // The first header must be readable before it can supply the count.
    if (!Inside(image, header.e_shoff, sizeof(Elf64_Shdr)))
        return Fail(error, "section table outside the file");
    // Past 0xff00 sections the count is kept in the first section header.
    const uint64_t count =
        header.e_shnum != 0 ? header.e_shnum : ReadAt<Elf64_Shdr>(image, header.e_shoff).sh_size;
    if (count == 0) return Fail(error, "section table without sections");
    // Dividing the room left by the header size keeps count times size from overflowing.
    if (count > (image.size() - header.e_shoff) / sizeof(Elf64_Shdr))
        return Fail(error, "section table outside the file");
    sections.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        sections[i] = ReadAt<Elf64_Shdr>(image, header.e_shoff + i * sizeof(Elf64_Shdr));
        const Elf64_Shdr& section = sections[i];
        if (section.sh_type == SHT_NULL || section.sh_type == SHT_NOBITS) continue;  // no bytes in the file
        if (!Inside(image, section.sh_offset, section.sh_size))
            return Fail(error, Section(i) + " outside the file");
    }
    return true;
}

bool ReadSymbolTable(std::string_view image, const std::vector<Elf64_Shdr>& sections, uint64_t index,
                     ElfSymbols& symbols, std::string& error) {
    // index comes from the caller's loop over sections, so it is always in range.
    const Elf64_Shdr& table = sections[index];
    if (table.sh_entsize != sizeof(Elf64_Sym)) {
        return Fail(error, "symbol table in " + Section(index) + " has entries of size " +
                               std::to_string(table.sh_entsize));
    }
    if (table.sh_size % sizeof(Elf64_Sym) != 0)
        return Fail(error, "symbol table in " + Section(index) + " ends inside an entry");
    // sh_link indexes the section table and must name a string table.
    if (table.sh_link >= sections.size() || sections[table.sh_link].sh_type != SHT_STRTAB)
        return Fail(error, "symbol table in " + Section(index) + " has no string table");
    // The string table's bytes were checked to lie inside the image with the section table.
    const Elf64_Shdr& strings = sections[table.sh_link];
    const std::string_view names = image.substr(strings.sh_offset, strings.sh_size);
    for (uint64_t offset = 0; offset < table.sh_size; offset += sizeof(Elf64_Sym)) {
        const Elf64_Sym symbol = ReadAt<Elf64_Sym>(image, table.sh_offset + offset);
        const auto fault = [&](const char* what) {
            return Fail(error, std::string(what) + " (" + Section(index) + ", symbol " +
                                   std::to_string(offset / sizeof(Elf64_Sym)) + ")");
        };
        // Every name is checked, including those of symbols skipped below, so a bad name anywhere
        // refuses the image.
        if (symbol.st_name >= names.size()) return fault("symbol name outside its string table");
        // A name must end with a NUL inside the string table. A name that runs to the table's end
        // is refused.
        const size_t end = names.find('\0', symbol.st_name);
        if (end == std::string_view::npos) return fault("symbol name not terminated");
        // Only data objects defined in some section are kept. Functions, other symbol types and
        // undefined references are skipped.
        if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_shndx == SHN_UNDEF) continue;
        // emplace keeps an entry that is already present, so the first value seen for a name
        // stays.
        symbols.objects.emplace(names.substr(symbol.st_name, end - symbol.st_name), symbol.st_value);
    }
    return true;
}

}  // namespace

uint64_t ElfSymbols::Value(std::string_view name) const {
    const auto found = objects.find(name);
    return found == objects.end() ? 0 : found->second;
}

bool ReadElfSymbols(std::string_view image, ElfSymbols& symbols, std::string& error) {
    // Both outputs are reset first, so no result from an earlier call survives.
    symbols = {};
    error.clear();
    if (image.size() < sizeof(Elf64_Ehdr)) return Fail(error, "too short for an ELF header");
    const Elf64_Ehdr header = ReadAt<Elf64_Ehdr>(image, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return Fail(error, "not an ELF file");
    if (header.e_ident[EI_CLASS] != ELFCLASS64) return Fail(error, "not a 64-bit ELF file");
    if (header.e_ident[EI_DATA] != kHostByteOrder) return Fail(error, "not in this machine's byte order");
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return Fail(error, "unknown ELF version");
    if (header.e_type != ET_EXEC && header.e_type != ET_DYN) return Fail(error, "not an executable");
    if (header.e_ehsize != sizeof(Elf64_Ehdr))
        return Fail(error, "ELF header of size " + std::to_string(header.e_ehsize));
    symbols.positionIndependent = header.e_type == ET_DYN;

    std::vector<Elf64_Shdr> sections;
    if (!ReadSections(image, header, sections, error)) return false;
    // The full table first, so its value wins over the dynamic table's.
    for (const uint32_t type : {SHT_SYMTAB, SHT_DYNSYM}) {
        for (uint64_t i = 0; i < sections.size(); ++i) {
            if (sections[i].sh_type == type && !ReadSymbolTable(image, sections, i, symbols, error)) {
                // A table that fails after others were read would leave a partial map behind.
                // Clearing it here refuses the image as a whole.
                symbols = {};
                return false;
            }
        }
    }
    return true;
}
