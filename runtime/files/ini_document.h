// INI documents: named sections of key/value pairs read from a text file, changed in memory and written
// back whole. The game's settings use one document; text descriptions of models parse their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IniEntry {
    IniEntry() = default;
    IniEntry(std::string name, std::string text, std::string line = {}, uint8_t rest = 0)
        : key(std::move(name)), value(std::move(text)), wholeLine(std::move(line)), restOfLine(rest) {}

    std::string key;
    std::string value;
    // A line longer than the reader's budget is read in parts, as the game sees it: the value is cut and
    // the rest may read as entries of its own. The file's whole line is kept here as it stands (empty when
    // the line was not cut) and the rest's entries are marked, so a write-back gives the line back as it
    // was, to be cut where it was when the file is read again.
    std::string wholeLine;
    uint8_t restOfLine = 0;  // made from the rest of a cut line: not written back unless the game sets it
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;
};

struct IniDocument {
    std::vector<IniSection> sections;  // file order, except where deletions moved the last one forward
    std::string fileName;  // the name as the game gave it, written back to; empty before the first parse
    uint8_t changed = 0;   // set by a change, cleared by a parse and by a successful write
    // A file stands under the name that could not be read: it is never written over.
    uint8_t unreadable = 0;
};

// Replaces the document with the file `name` resolves to through the media lookup (the name itself when it
// does not resolve). A missing file leaves the document empty with its name set, so a write creates it. A
// file that is there but cannot be read (another program writing it, no permission) also leaves it empty,
// records error 3 and is never written back.
void ParseIniFile(IniDocument& document, std::string_view name);

// Appends the sections read line by line from the file's bytes to the document.
void ParseIniText(IniDocument& document, std::string_view bytes);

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
// write leaves it as it was. True when something was written; a failure keeps the changed flag and is said
// on standard error. A document whose file could not be read is not written.
bool WriteIniFile(IniDocument& document);
