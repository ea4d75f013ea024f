// The media lookup commands game code calls.
#pragma once

#include "lang/rt_string.h"

// Makes `path` the packed media archive of the runtime's lookup (an empty path: none), allows archive
// lookups again and deletes the file the last lookup extracted.
void SetMediaArchive(const RtString& path);
