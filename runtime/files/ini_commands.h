// The game's INI commands: one settings file at a time, held in memory and written back when another file
// is opened and at the end of the program, if it was changed.
#pragma once

#include "files/ini_document.h"
#include "lang/rt_string.h"

// The game's document.
extern IniDocument iniDocument;

// Writes the present document back if it was changed, then reads `name`.
void OpenIniFile(const RtString& name);
// The value, or "NO_DATA" when the first section of that name has no such key.
RtString GetIniValue(const RtString& section, const RtString& key);
// See PutIniDocumentValue: an empty value deletes the key, an empty key deletes the section.
void PutIniValue(const RtString& section, const RtString& key, const RtString& value);
// The write-back at the end of the program.
void WriteGameIniFile();
