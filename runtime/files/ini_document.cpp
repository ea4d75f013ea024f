#include "files/ini_document.h"

#include <algorithm>
#include <utility>

#include "files/ascii_case.h"
#include "files/line_reader.h"
#include "files/media_lookup.h"
#include "platform/file_replacement.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Section names and keys stop at a blank or an equals sign.
bool EndsName(char c) { return IsBlank(c) || c == '='; }

size_t SkipBlanks(std::string_view line, size_t at) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    return at;
}

size_t NameEnd(std::string_view line, size_t at) {
    while (at < line.size() && !EndsName(line[at])) ++at;
    return at;
}

// Entries are collected until the next section line or the end of the file and only then stored as a
// section, so a section line with nothing under it leaves no section.
class IniReader {
  public:
    explicit IniReader(IniDocument& document) : document_(document) {}

    void Line(std::string_view line) {
        size_t at = SkipBlanks(line, 0);
        if (at < line.size() && line[at] == ';') return;
        if (at < line.size() && line[at] == '[') {
            SectionLine(line, at + 1);
        } else {
            KeyLine(line, at);
        }
    }

    void StorePending() {
        if (pending_.empty()) return;
        document_.sections.push_back({sectionName_, std::move(pending_)});
        pending_.clear();
    }

  private:
    void SectionLine(std::string_view line, size_t at) {
        StorePending();
        at = SkipBlanks(line, at);
        std::string_view name = line.substr(at, NameEnd(line, at) - at);
        if (!name.empty() && name.back() == ']') name.remove_suffix(1);
        // "[]" keeps the section that was current.
        if (!name.empty()) sectionName_ = name;
    }

    void KeyLine(std::string_view line, size_t at) {
        const size_t keyEnd = NameEnd(line, at);
        if (keyEnd == line.size()) return;
        const std::string_view key = line.substr(at, keyEnd - at);
        const size_t equals = SkipBlanks(line, keyEnd);
        if (equals == line.size() || line[equals] != '=') return;
        const size_t valueStart = SkipBlanks(line, equals + 1);
        if (valueStart == line.size()) return;
        std::string_view value = line.substr(valueStart);
        // Trailing control characters go (a CR of a file that ended without LF, say). Bytes 128..255 are
        // text in the 8-bit character set and stay, so a value ending in an accented letter reads back whole.
        while (!value.empty() && static_cast<unsigned char>(value.back()) <= 31) value.remove_suffix(1);
        pending_.push_back({std::string(key), std::string(value)});
    }

    IniDocument& document_;
    std::string sectionName_;  // entries before the first section line belong to the section ""
    std::vector<IniEntry> pending_;
};

}  // namespace

void ParseIniLines(IniDocument& document, platform::File& file) {
    IniReader reader(document);
    std::string line;
    int64_t consumed = 0;
    while (ReadTextLine(file, line, consumed)) reader.Line(line);
    reader.StorePending();
}

void ParseIniFile(IniDocument& document, std::string_view name) {
    document.changed = 0;
    document.fileName.clear();
    document.sections.clear();

    // The file is read where the lookup finds it and written back under the name the game gave: a copy
    // unpacked from the media archive is deleted by the next lookup, and the changes with it.
    document.fileName = std::string(name);
    std::string path(name);
    std::string resolved;
    if (ResolveMediaFile(mediaLookup, path.c_str(), resolved)) path = resolved;

    platform::File file = platform::File::Open(path, {.access = platform::FileAccess::Read,
                                                      .disposition = platform::FileDisposition::OpenExisting,
                                                      .sharing = platform::FileSharing::None});
    if (file.IsOpen()) ParseIniLines(document, file);
}

const IniSection* FindIniSection(const IniDocument& document, std::string_view name) {
    for (const IniSection& section : document.sections) {
        if (EqualIgnoringAsciiCase(section.name, name)) return &section;
    }
    return nullptr;
}

IniSection* FindIniSection(IniDocument& document, std::string_view name) {
    return const_cast<IniSection*>(FindIniSection(std::as_const(document), name));
}

const std::string* FindIniValue(const IniDocument& document, std::string_view section, std::string_view key) {
    // Only the first section of a name is searched, even when a later one of the same name has the key.
    const IniSection* found = FindIniSection(document, section);
    if (!found) return nullptr;
    for (const IniEntry& entry : found->entries) {
        if (EqualIgnoringAsciiCase(entry.key, key)) return &entry.value;
    }
    return nullptr;
}

namespace {

// Removes an element by moving the last one into its place: the order after a deletion is not file order.
template <class T>
void RemoveByMovingLast(std::vector<T>& items, typename std::vector<T>::iterator at) {
    if (at != items.end() - 1) *at = std::move(items.back());
    items.pop_back();
}

}  // namespace

void PutIniDocumentValue(IniDocument& document, std::string_view section, std::string_view key,
                         std::string_view value) {
    if (key.empty()) {
        // Deleting a section is a change like any other, so it is saved with the document.
        const IniSection* found = FindIniSection(document, section);
        if (!found) return;
        RemoveByMovingLast(document.sections, document.sections.begin() + (found - document.sections.data()));
        document.changed = 1;
        return;
    }
    IniSection* target = FindIniSection(document, section);
    if (!target) {
        document.sections.push_back({std::string(section), {}});
        target = &document.sections.back();
    }
    document.changed = 1;
    std::vector<IniEntry>& entries = target->entries;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const IniEntry& e) { return EqualIgnoringAsciiCase(e.key, key); });
    if (found == entries.end()) {
        entries.push_back({std::string(key), std::string(value)});
    } else if (!value.empty()) {
        found->value = value;
    } else {
        RemoveByMovingLast(entries, found);
    }
}

namespace {

void AppendSection(std::string& text, const IniSection& section) {
    text += '[';
    text += section.name;
    text += "]\r\n";
    for (const IniEntry& entry : section.entries) {
        text += entry.key;
        text += '=';
        text += entry.value;
        text += "\r\n";
    }
}

}  // namespace

std::string FormatIniText(const IniDocument& document) {
    // A "[]" line does not start a section when read back, so entries of the nameless section written after
    // another section would join that one: the nameless sections come first.
    std::string text;
    for (const IniSection& section : document.sections) {
        if (section.name.empty()) AppendSection(text, section);
    }
    for (const IniSection& section : document.sections) {
        if (!section.name.empty()) AppendSection(text, section);
    }
    return text;
}

bool WriteIniFile(IniDocument& document) {
    if (!document.changed || document.fileName.empty()) return false;
    if (!platform::ReplaceFileContents(document.fileName, FormatIniText(document))) return false;
    document.changed = 0;
    return true;
}
