#include "files/ini_document.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "base/error_state.h"
#include "files/ascii_case.h"
#include "files/line_reader.h"
#include "files/media_lookup.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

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

// The name a section line gives from `at`, just past its "[": up to a blank or "=", less a closing "]".
std::string_view SectionLineName(std::string_view line, size_t at) {
    at = SkipBlanks(line, at);
    std::string_view name = line.substr(at, NameEnd(line, at) - at);
    if (!name.empty() && name.back() == ']') name.remove_suffix(1);
    return name;
}

// A key line: the key runs up to a blank or "=", blanks may stand around the "=", and the value is the rest
// of the line less its trailing control characters. False when the line makes no entry.
bool SplitKeyLine(std::string_view line, size_t at, std::string_view& key, std::string_view& value) {
    const size_t keyEnd = NameEnd(line, at);
    if (keyEnd == line.size()) return false;
    key = line.substr(at, keyEnd - at);
    const size_t equals = SkipBlanks(line, keyEnd);
    if (equals == line.size() || line[equals] != '=') return false;
    const size_t valueStart = SkipBlanks(line, equals + 1);
    if (valueStart == line.size()) return false;
    value = line.substr(valueStart);
    // Trailing control characters go (a CR of a file that ended without LF, say). Bytes 128..255 are text
    // in the 8-bit character set and stay, so a value ending in an accented letter reads back whole.
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= 31) value.remove_suffix(1);
    return true;
}

// Entries are collected until the next section line or the end of the file and only then stored as a
// section, so a section line with nothing under it leaves no section.
class IniReader {
  public:
    explicit IniReader(IniDocument& document) : document_(document) {}

    // `rest`: the line is the rest of one the reader's budget cut. `whole`: the file's whole line when
    // this one is the first part of a cut line, else empty.
    void Line(std::string_view line, bool rest, std::string_view whole) {
        if (!rest) wholeKept_ = false;
        size_t at = SkipBlanks(line, 0);
        if (at < line.size() && line[at] == ';') return;
        if (at < line.size() && line[at] == '[') {
            SectionLine(line, at + 1);
            return;
        }
        std::string_view key, value;
        if (!SplitKeyLine(line, at, key, value)) return;
        // The rest's entries are part of the whole line only when that goes back; the rest of a line that
        // makes no entry (a comment, a key without "=") is written as the entries the game reads from it.
        IniEntry entry{std::string(key), std::string(value), {}, static_cast<uint8_t>(rest && wholeKept_)};
        std::string_view wholeKey, wholeValue;
        if (!whole.empty() && SplitKeyLine(whole, SkipBlanks(whole, 0), wholeKey, wholeValue) &&
            wholeKey == key && wholeValue != value) {
            entry.wholeLine = whole;
            wholeKept_ = true;
        }
        pending_.push_back(std::move(entry));
    }

    void StorePending() {
        if (pending_.empty()) return;
        document_.sections.push_back({sectionName_, std::move(pending_)});
        pending_.clear();
    }

  private:
    void SectionLine(std::string_view line, size_t at) {
        StorePending();
        const std::string_view name = SectionLineName(line, at);
        // "[]" keeps the section that was current.
        if (!name.empty()) sectionName_ = name;
    }

    IniDocument& document_;
    std::string sectionName_;  // entries before the first section line belong to the section ""
    std::vector<IniEntry> pending_;
    bool wholeKept_ = false;  // the line being read in parts goes back whole, through its first entry
};

// The file's line that starts at `start`, without its line end, up to its first zero byte as the reader's
// text stops there.
std::string_view WholeLine(std::string_view bytes, size_t start) {
    std::string_view line = bytes.substr(start);
    const size_t feed = line.find('\n');
    if (feed != std::string_view::npos) {
        line = line.substr(0, feed);
        if (line.ends_with('\r')) line.remove_suffix(1);
    }
    return line.substr(0, line.find('\0'));
}

// A settings file is read whole; a larger one is refused as unreadable, and so never written over.
constexpr int64_t kIniBytesAtMost = int64_t{64} << 20;

}  // namespace

void ParseIniText(IniDocument& document, std::string_view bytes) {
    IniReader reader(document);
    TextBytes source{bytes};
    std::string line;
    int64_t consumed = 0;
    bool rest = false;
    for (;;) {
        const auto start = static_cast<size_t>(source.at);
        if (!ReadTextLine(source, line, consumed)) break;
        // The budget used up before a line feed: the next lines the reader gives are the rest of this one.
        const size_t end = start + static_cast<size_t>(consumed);
        const bool cut = consumed == kLineReadBudget && end <= bytes.size() && bytes[end - 1] != '\n';
        reader.Line(line, rest, cut && !rest ? WholeLine(bytes, start) : std::string_view());
        rest = cut;
    }
    reader.StorePending();
}

void ParseIniFile(IniDocument& document, std::string_view name) {
    document.changed = 0;
    document.unreadable = 0;
    document.sections.clear();

    // The file is read where the lookup finds it and written back under the name the game gave: a copy
    // unpacked from the media archive is deleted by the next lookup, and the changes with it.
    document.fileName = std::string(name);
    std::string path(name);
    std::string resolved;
    const bool found = ResolveMediaFile(mediaLookup, path.c_str(), resolved);
    if (!found && platform::NothingAt(path)) return;  // missing: the first write makes the file
    if (found) {
        // The archive's copy stands in for a file of the player's that could not be opened: the game reads
        // the copy, but the player's file is not replaced by it.
        if (resolved != path && !platform::NothingAt(path)) document.unreadable = 1;
        path = resolved;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, kIniBytesAtMost)) {
        document.unreadable = 1;
        RecordError(kErrorFile);
        return;
    }
    ParseIniText(document, bytes);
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
        found->wholeLine.clear();  // the game's value replaces the whole line
        found->restOfLine = 0;     // set by the game, the entry is one of its own now
    } else {
        RemoveByMovingLast(entries, found);
    }
}

namespace {

// The section current after the reader has read `line` (in `current`) in parts of its budget, when one of
// the later parts reads as a section line; empty when none does.
std::optional<std::string> SectionOpenedByRest(std::string_view line, std::string_view current) {
    std::optional<std::string> opened;
    for (size_t at = kLineReadBudget; at < line.size(); at += kLineReadBudget) {
        const std::string_view part = line.substr(at, kLineReadBudget);
        const size_t first = SkipBlanks(part, 0);
        if (first == part.size() || part[first] != '[') continue;
        const std::string_view name = SectionLineName(part, first + 1);
        opened = std::string(!name.empty() ? name : opened ? std::string_view(*opened) : current);
    }
    return opened;
}

// Entries read from the rest of a cut line are part of that line, which goes back whole; a section that
// holds nothing else is not written either. A whole line whose rest opens a section goes last, so that
// the section's other entries, those the game added among them, stay in it when the file is read again;
// `opened` carries that section to the next one, whose own section line would open it a second time.
void AppendSection(std::string& text, const IniSection& section, std::optional<std::string>& opened) {
    const bool onlyRests =
        !section.entries.empty() && std::all_of(section.entries.begin(), section.entries.end(),
                                                [](const IniEntry& entry) { return entry.restOfLine; });
    if (onlyRests) return;
    if (opened != section.name) {
        text += '[';
        text += section.name;
        text += "]\r\n";
    }
    opened.reset();
    std::string last;
    for (const IniEntry& entry : section.entries) {
        if (entry.restOfLine) continue;
        std::string line = entry.wholeLine.empty() ? entry.key + '=' + entry.value : entry.wholeLine;
        line += "\r\n";
        std::optional<std::string> byRest = SectionOpenedByRest(line, section.name);
        if (!byRest) {
            text += line;
            continue;
        }
        last += line;
        opened = std::move(byRest);
    }
    text += last;
}

}  // namespace

std::string FormatIniText(const IniDocument& document) {
    // A "[]" line does not start a section when read back, so entries of the nameless section written after
    // another section would join that one: the nameless sections come first.
    std::string text;
    std::optional<std::string> opened;
    for (const IniSection& section : document.sections) {
        if (section.name.empty()) AppendSection(text, section, opened);
    }
    for (const IniSection& section : document.sections) {
        if (!section.name.empty()) AppendSection(text, section, opened);
    }
    return text;
}

bool WriteIniFile(IniDocument& document) {
    if (!document.changed || document.fileName.empty()) return false;
    if (document.unreadable) {
        std::fprintf(stderr, "the settings file \"%s\" could not be read, so it is not written over\n",
                     document.fileName.c_str());
        return false;
    }
    if (!platform::ReplaceFileContents(document.fileName, FormatIniText(document))) {
        std::fprintf(stderr, "cannot write the settings file \"%s\"; it is left as it was\n",
                     document.fileName.c_str());
        return false;
    }
    document.changed = 0;
    return true;
}
