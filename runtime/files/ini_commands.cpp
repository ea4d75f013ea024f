/*
 * Holds the single INI document behind the game's commands. Opening another file first saves the
 * present one through WriteIniFile, which writes only a changed, readable document that has a file
 * name.
 */
#include "files/ini_commands.h"

IniDocument iniDocument;

void OpenIniFile(const RtString& name) {
    WriteIniFile(iniDocument);
    ParseIniFile(iniDocument, name.CStr());
}

RtString GetIniValue(const RtString& section, const RtString& key) {
    const std::string* value = FindIniValue(iniDocument, section.CStr(), key.CStr());
    return value ? RtString(value->c_str()) : RtString("NO_DATA");
}

void PutIniValue(const RtString& section, const RtString& key, const RtString& value) {
    PutIniDocumentValue(iniDocument, section.CStr(), key.CStr(), value.CStr());
}

void WriteGameIniFile() { WriteIniFile(iniDocument); }
