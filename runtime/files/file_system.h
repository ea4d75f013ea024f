// The file-system commands: they work on the disk only, never through the media lookup. Paths given back
// use "/" as separator; paths taken may use "/" or "\".
#pragma once

#include "base/number.h"
#include "lang/rt_array.h"
#include "lang/rt_string.h"

// 1 when the file can be opened for reading; a file a writer holds counts as absent, one being read does not.
RtNumber DoesFileExist(const RtString& name);
// Non-zero when the file was deleted.
RtNumber DeleteFile(const RtString& name);
// Copies a file in blocks. The destination is replaced in one step once the whole copy is on disk, so a
// failed copy leaves it as it was (or absent), never part-written.
void CopyFile(const RtString& source, const RtString& destination);
// The current folder with "/" separators and a closing "/"; empty when it cannot be had.
RtString GetCurrentDir();
RtNumber SetCurrentDir(const RtString& path);
// The folder for scratch files, with a closing "/": $TMPDIR when it names a folder the program can write in,
// else "/tmp/". The error log is kept there too.
RtString GetTempDir();
// Fills `names` with the current folder's subfolders (all of them, "." and ".." included) and then the
// files whose names match `pattern`, each group in the system's order. Returns folders * 65536 + files.
RtNumber ListDirectory(const RtString& pattern, RtArray<RtString>& names);
// Anchored match: "*" any run (also none), "?" one character other than ".", letters regardless of case.
bool MatchWildcard(const char* pattern, const char* name);
// Turns every "\" in the string into "/"; gives the string back.
RtString& ToForwardSlashes(RtString& text);
