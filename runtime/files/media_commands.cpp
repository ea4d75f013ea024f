/*
 * Passes the game's archive path on to the runtime's shared lookup context.
 */
#include "files/media_commands.h"

#include "files/media_lookup.h"

void SetMediaArchive(const RtString& path) { SetMediaArchive(mediaLookup, path.CStr()); }
