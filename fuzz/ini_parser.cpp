// Any bytes read as an INI file: every section holds entries, keys and section names hold no blank or
// "=", values start with no blank and end with no control character, and the written form of the document
// reads back as the same document (less the entries with empty values, which the written form cannot hold).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "files/ini_document.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsName(std::string_view name) {
    for (char c : name) {
        if (IsBlank(c) || c == '=' || c == '\0') return false;
    }
    return true;
}

// One file per fuzzing process, removed when it ends.
struct ScratchFile {
    std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-ini-" + std::to_string(std::random_device{}())))
            .string();
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::string& ScratchPath() {
    static const ScratchFile file;
    return file.path;
}

IniDocument ParseBytes(std::string_view bytes) {
    std::ofstream(ScratchPath(), std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    IniDocument document;
    ParseIniFile(document, ScratchPath());
    return document;
}

// An entry with an empty value is written as "key=", which reads back as no entry, and a section left with
// no entries is no section: the round trip is compared without either. A line longer than the reader's
// budget goes back as it stands and is cut again where it was; the entries read from its rest are compared
// without, as they are no lines of their own.
IniDocument WithoutEmptyValues(IniDocument document) {
    for (IniSection& section : document.sections) {
        std::erase_if(section.entries, [](const IniEntry& entry) { return entry.restOfLine != 0; });
        std::erase_if(section.entries, [](const IniEntry& entry) { return entry.value.empty(); });
    }
    std::erase_if(document.sections, [](const IniSection& section) { return section.entries.empty(); });
    return document;
}

bool SameDocument(const IniDocument& a, const IniDocument& b) {
    if (a.sections.size() != b.sections.size()) return false;
    for (size_t i = 0; i < a.sections.size(); ++i) {
        const IniSection& x = a.sections[i];
        const IniSection& y = b.sections[i];
        if (x.name != y.name || x.entries.size() != y.entries.size()) return false;
        for (size_t j = 0; j < x.entries.size(); ++j) {
            if (x.entries[j].key != y.entries[j].key || x.entries[j].value != y.entries[j].value)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const IniDocument document = ParseBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    bool namedSeen = false;
    for (const IniSection& section : document.sections) {
        if (section.entries.empty() || !IsName(section.name)) std::abort();
        // Once a section line has named a section, no later entries are nameless.
        if (namedSeen && section.name.empty()) std::abort();
        namedSeen = namedSeen || !section.name.empty();
        for (const IniEntry& entry : section.entries) {
            if (!IsName(entry.key) || entry.value.find('\0') != std::string::npos) std::abort();
            if (!entry.value.empty() && IsBlank(entry.value.front())) std::abort();
            if (!entry.value.empty() && static_cast<unsigned char>(entry.value.back()) <= 31) std::abort();
        }
    }
    if (!SameDocument(WithoutEmptyValues(ParseBytes(FormatIniText(document))), WithoutEmptyValues(document)))
        std::abort();
    return 0;
}
