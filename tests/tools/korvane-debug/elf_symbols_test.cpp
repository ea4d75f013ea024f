/*
 * Builds a small 64-bit ELF image in memory and checks what ReadElfSymbols reports for it: which
 * data symbols it keeps, that a file with no section table reads without symbols, and that each
 * malformed variant is refused with a specific error. Image holds the header, section headers,
 * symbol vectors and name bytes, and Bytes lays them out at fixed offsets. ValidImage fills in a
 * consistent header for that layout. Each refusal case starts from a fresh valid image and changes
 * one field, so the error found belongs to that field alone. The test program's own executable is
 * also read as a real-world image.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "elf_symbols.h"

// Two data symbols of this program, found through its own file.
extern "C" {
// extern "C" keeps these names unmangled, so the test can look them up by their plain names in its
// own file's symbol table.
int32_t elfSymbolsFirstProbe = 1;
int32_t elfSymbolsSecondProbe = 2;
}

namespace {

// A small executable image: header, section table, full and dynamic symbol tables sharing one string table,
// and a bss section with no bytes in the file. Each part is written where the valid image has it, whatever
// its header says, so a case can change one field alone.
constexpr uint64_t kSectionTable = sizeof(Elf64_Ehdr);
constexpr uint64_t kSectionCount = 5;
// With a 64-byte header, 64-byte section headers and 24-byte symbols, the symbol table starts at
// 64 + 5*64 = 384.
constexpr uint64_t kSymtab = kSectionTable + kSectionCount * sizeof(Elf64_Shdr);
constexpr uint64_t kSymtabCount = 4;
constexpr uint64_t kDynsym = kSymtab + kSymtabCount * sizeof(Elf64_Sym);
constexpr uint64_t kDynsymCount = 3;
// 480 + 3*24 = 552; with the 55 name bytes the whole valid image is 607 bytes.
constexpr uint64_t kStrings = kDynsym + kDynsymCount * sizeof(Elf64_Sym);
// Offsets of the names: 1 debugBlock, 12 main, 17 undefinedThing, 32 korvaneDebuggerPresent.
const std::string kNames("\0debugBlock\0main\0undefinedThing\0korvaneDebuggerPresent\0", 55);

struct Image {
    Elf64_Ehdr header{};
    Elf64_Shdr sections[kSectionCount]{};
    std::vector<Elf64_Sym> symtab, dynsym;
    std::string names = kNames;
    // npos keeps everything, because substr clamps it to the size; 0 yields an empty image.
    size_t keep = std::string::npos;  // bytes kept of the written image

    std::string Bytes() const {
        // The size comes from the fixed layout, never from the header, so a case that corrupts an
        // offset or count still writes every part in its usual place.
        std::string bytes(kStrings + names.size(), '\0');
        std::memcpy(bytes.data(), &header, sizeof header);
        std::memcpy(bytes.data() + kSectionTable, sections, sizeof sections);
        std::memcpy(bytes.data() + kSymtab, symtab.data(), symtab.size() * sizeof(Elf64_Sym));
        std::memcpy(bytes.data() + kDynsym, dynsym.data(), dynsym.size() * sizeof(Elf64_Sym));
        std::memcpy(bytes.data() + kStrings, names.data(), names.size());
        return bytes.substr(0, keep);
    }
};

// The default section 4 is the bss section, which makes the symbol count as defined; the binding
// is always global.
Elf64_Sym Symbol(uint32_t name, unsigned char type, uint64_t value, uint16_t section = 4) {
    Elf64_Sym symbol{};
    symbol.st_name = name;
    symbol.st_info = ELF64_ST_INFO(STB_GLOBAL, type);
    symbol.st_shndx = section;
    symbol.st_value = value;
    return symbol;
}

Elf64_Shdr SectionHeader(uint32_t type, uint64_t offset, uint64_t size, uint32_t link = 0,
                         uint64_t entsize = 0) {
    Elf64_Shdr section{};
    section.sh_type = type;
    section.sh_offset = offset;
    section.sh_size = size;
    section.sh_link = link;
    section.sh_entsize = entsize;
    return section;
}

// Section 0 stays zeroed as the null section. Its sh_size is only read as the section count when
// e_shnum is 0.
Image ValidImage() {
    Image image;
    Elf64_Ehdr& h = image.header;
    std::memcpy(h.e_ident, ELFMAG, SELFMAG);
    h.e_ident[EI_CLASS] = ELFCLASS64;
    h.e_ident[EI_DATA] = ELFDATA2LSB;
    h.e_ident[EI_VERSION] = EV_CURRENT;
    h.e_type = ET_DYN;
    h.e_machine = EM_X86_64;
    h.e_version = EV_CURRENT;
    h.e_ehsize = sizeof(Elf64_Ehdr);
    h.e_shoff = kSectionTable;
    h.e_shentsize = sizeof(Elf64_Shdr);
    h.e_shnum = kSectionCount;
    // sh_link 3 makes both symbol tables take their names from section 3, the one string table.
    image.sections[1] =
        SectionHeader(SHT_SYMTAB, kSymtab, kSymtabCount * sizeof(Elf64_Sym), 3, sizeof(Elf64_Sym));
    image.sections[2] =
        SectionHeader(SHT_DYNSYM, kDynsym, kDynsymCount * sizeof(Elf64_Sym), 3, sizeof(Elf64_Sym));
    image.sections[3] = SectionHeader(SHT_STRTAB, kStrings, kNames.size());
    // The offset lies far past the 607-byte file. The valid image reads successfully, so the
    // reader must not bounds-check a section that has no file bytes.
    image.sections[4] = SectionHeader(SHT_NOBITS, 1u << 20, 1u << 20);  // no bytes in the file
    image.symtab = {Elf64_Sym{}, Symbol(1, STT_OBJECT, 0x4010), Symbol(12, STT_FUNC, 0x1100),
                    Symbol(17, STT_OBJECT, 0, SHN_UNDEF)};
    // debugBlock appears again here with another value, so the test can show which table's value
    // is kept.
    image.dynsym = {Elf64_Sym{}, Symbol(1, STT_OBJECT, 0x9999), Symbol(32, STT_OBJECT, 0x4020)};
    return image;
}

// Reads from a heap block of exactly the image's size, so that any read past its end is caught.
bool Read(const std::string& bytes, ElfSymbols& symbols, std::string& error) {
    // A std::string may have spare capacity and a terminator after its bytes. A block of exactly
    // this size leaves no slack in which an overread could go unnoticed.
    const std::unique_ptr<char[]> exact(new char[bytes.size()]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    return ReadElfSymbols(std::string_view(exact.get(), bytes.size()), symbols, error);
}

TEST(ElfSymbols, ReadsTheDataSymbolsOfAValidImage) {
    ElfSymbols symbols;
    std::string error;
    ASSERT_TRUE(Read(ValidImage().Bytes(), symbols, error)) << error;
    // e_type ET_DYN is what the reader reports as position independent.
    EXPECT_TRUE(symbols.positionIndependent);
    EXPECT_EQ(symbols.Value("debugBlock"), 0x4010u);              // the full table's value wins
    EXPECT_EQ(symbols.Value("korvaneDebuggerPresent"), 0x4020u);  // only in the dynamic table
    EXPECT_EQ(symbols.Value("main"), 0u);                         // code, not data
    EXPECT_EQ(symbols.Value("undefinedThing"), 0u);               // defined elsewhere
    EXPECT_EQ(symbols.Value("debug"), 0u);

    // Both fields are zeroed. The "count without table" case zeroes only e_shoff, and that image
    // is refused.
    Image stripped = ValidImage();  // no section table at all: read, without symbols
    stripped.header.e_shoff = 0;
    stripped.header.e_shnum = 0;
    ASSERT_TRUE(Read(stripped.Bytes(), symbols, error)) << error;
    EXPECT_TRUE(symbols.objects.empty());
}

TEST(ElfSymbols, ReadsItsOwnProgramFile) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::ostringstream file;
    file << in.rdbuf();
    ElfSymbols symbols;
    std::string error;
    ASSERT_TRUE(Read(file.str(), symbols, error)) << error;
    // In a position-independent program these values are offsets rather than load addresses, so
    // only their difference is compared with the live addresses.
    const uint64_t first = symbols.Value("elfSymbolsFirstProbe");
    const uint64_t second = symbols.Value("elfSymbolsSecondProbe");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // Wherever the program was loaded, the symbols lie as far apart as the variables do.
    EXPECT_EQ(second - first, reinterpret_cast<uintptr_t>(&elfSymbolsSecondProbe) -
                                  reinterpret_cast<uintptr_t>(&elfSymbolsFirstProbe));
}

TEST(ElfSymbols, RefusesMalformedImages) {
    // Close enough to the maximum that adding a section's offset and size wraps around 64 bits.
    constexpr uint64_t kHuge = UINT64_MAX - 16;
    // 607 bytes, the length of the untruncated valid image, used to place offsets exactly at the
    // end of the file.
    const size_t size = ValidImage().Bytes().size();
    struct Case {
        const char* name;
        std::function<void(Image&)> change;
        const char* error;
    } cases[] = {
        {"empty", [](Image& i) { i.keep = 0; }, "too short"},
        {"truncated header", [](Image& i) { i.keep = sizeof(Elf64_Ehdr) - 1; }, "too short"},
        {"truncated section table", [](Image& i) { i.keep = kSymtab - 1; }, "section table outside"},
        {"truncated string table", [&](Image& i) { i.keep = size - 1; }, "section 3 outside"},
        {"magic", [](Image& i) { i.header.e_ident[EI_MAG1] = 'F'; }, "not an ELF file"},
        {"32-bit", [](Image& i) { i.header.e_ident[EI_CLASS] = ELFCLASS32; }, "not a 64-bit"},
        {"byte order", [](Image& i) { i.header.e_ident[EI_DATA] = ELFDATA2MSB; }, "byte order"},
        {"version", [](Image& i) { i.header.e_version = 2; }, "version"},
        {"object file", [](Image& i) { i.header.e_type = ET_REL; }, "not an executable"},
        {"header size", [](Image& i) { i.header.e_ehsize = 52; }, "ELF header of size 52"},
        {"section header size 0", [](Image& i) { i.header.e_shentsize = 0; }, "section headers of size 0"},
        {"section header size 40", [](Image& i) { i.header.e_shentsize = 40; }, "section headers of size 40"},
        {"section table past the end", [&](Image& i) { i.header.e_shoff = size; }, "section table outside"},
        {"section table offset wraps", [&](Image& i) { i.header.e_shoff = kHuge; }, "section table outside"},
        {"section count huge", [](Image& i) { i.header.e_shnum = 0xffff; }, "section table outside"},
        {"extended section count huge",
         [](Image& i) {
             // With e_shnum 0 the section count comes from section 0's sh_size. 2^60 headers of 64
             // bytes each overflow 64 bits when multiplied.
             i.header.e_shnum = 0;
             i.sections[0].sh_size = uint64_t{1} << 60;
         },
         "section table outside"},
        {"extended section count 0", [](Image& i) { i.header.e_shnum = 0; }, "without sections"},
        {"count without table", [](Image& i) { i.header.e_shoff = 0; }, "no section table"},
        {"symbols past the end", [&](Image& i) { i.sections[1].sh_offset = size; }, "section 1 outside"},
        {"symbol offset wraps", [](Image& i) { i.sections[1].sh_offset = kHuge; }, "section 1 outside"},
        {"symbol count huge",
         [](Image& i) { i.sections[1].sh_size = sizeof(Elf64_Sym) * (uint64_t{1} << 58); },
         "section 1 outside"},
        {"symbol entry size 0", [](Image& i) { i.sections[1].sh_entsize = 0; }, "entries of size 0"},
        {"symbol entry size 16", [](Image& i) { i.sections[2].sh_entsize = 16; }, "entries of size 16"},
        {"symbol table ends inside an entry", [](Image& i) { i.sections[1].sh_size -= 1; },
         "inside an entry"},
        {"string table index past the sections", [](Image& i) { i.sections[1].sh_link = 9; },
         "no string table"},
        {"string table not a string table", [](Image& i) { i.sections[2].sh_link = 1; }, "no string table"},
        {"string table past the end", [&](Image& i) { i.sections[3].sh_offset = size; }, "section 3 outside"},
        {"string table offset wraps", [](Image& i) { i.sections[3].sh_offset = kHuge; }, "section 3 outside"},
        {"string table longer than the file", [](Image& i) { i.sections[3].sh_size += 1; },
         "section 3 outside"},
        {"empty string table", [](Image& i) { i.sections[3].sh_size = 0; }, "outside its string table"},
        {"name index past the table",
         [](Image& i) { i.symtab[2].st_name = static_cast<uint32_t>(kNames.size()); },
         "outside its string table (section 1, symbol 2)"},
        {"name index huge", [](Image& i) { i.dynsym[1].st_name = UINT32_MAX; }, "outside its string table"},
        {"unterminated name", [](Image& i) { i.names.back() = 'x'; }, "not terminated (section 2, symbol 2)"},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = ValidImage();
        c.change(image);
        ElfSymbols symbols;
        // A prefilled entry checks that a refused read clears the map instead of leaving earlier
        // or partial results.
        symbols.objects["left over"] = 1;
        std::string error;
        EXPECT_FALSE(Read(image.Bytes(), symbols, error));
        // Only a fragment of the error is matched. For example, "section 1 outside" is enough to
        // name which section failed its bounds check.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(symbols.objects.empty());  // nothing half read is kept
    }
}

}  // namespace
