// INI documents: named sections of key/value pairs read from a text file, changed in memory and written
// back whole. The game's settings use one document; text descriptions of models parse their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class File;
}

struct IniEntry {
    std::string key;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;
};

struct IniDocument {
    std::vector<IniSection> sections;  // file order, except where deletions moved the last one forward
    std::string fileName;  // the name as the game gave it, written back to; empty before the first parse
    uint8_t changed = 0;   // set by a change, cleared by a parse and by a successful write
};

// Replaces the document with the file `name` resolves to through the media lookup (the name itself when it
// does not resolve). A missing file leaves the document empty with its name set, so a write creates it.
void ParseIniFile(IniDocument& document, std::string_view name);

// Appends the sections read line by line from `file` to the document.
void ParseIniLines(IniDocument& document, platform::File& file);

// Names and keys compare without regard to ASCII case; the first match wins.
const IniSection* FindIniSection(const IniDocument& document, std::string_view name);
IniSection* FindIniSection(IniDocument& document, std::string_view name);
// The value of `key` in the first section called `section`, or null.
const std::string* FindIniValue(const IniDocument& document, std::string_view section, std::string_view key);

// Sets a value, adding the section and the key as needed. An empty value deletes an existing key (the
// section's last entry takes its place) and is stored as empty for a missing one. An empty key deletes the
// first section of that name (the last section takes its place).
void PutIniDocumentValue(IniDocument& document, std::string_view section, std::string_view key,
                         std::string_view value);

// The document as file text: "[name]" and then "key=value" lines, each ending in CR LF.
std::string FormatIniText(const IniDocument& document);

// Writes a changed document with a name to its file, replacing the old file in one step so that a failed
// write leaves it as it was. True when something was written; a failure keeps the changed flag.
bool WriteIniFile(IniDocument& document);
