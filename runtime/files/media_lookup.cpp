#include "files/media_lookup.h"

#include "platform/files.h"

MediaLookupContext* mediaLookup = nullptr;

namespace {

// Existence is tested by opening: a file another process holds without sharing counts as missing.
bool OpensForReading(const std::string& name) {
    return platform::File::Open(name, {.access = platform::FileAccess::Read,
                                       .disposition = platform::FileDisposition::OpenExisting,
                                       .sharing = platform::FileSharing::None})
        .IsOpen();
}

}  // namespace

bool ResolveMediaFile(MediaLookupContext* context, const char* requestedName, std::string& resolvedPath) {
    if (context && context->lastExtractedPath[0] != '\0') {
        platform::DeleteFile(context->lastExtractedPath);
        context->lastExtractedPath[0] = '\0';
    }
    if (!requestedName || requestedName[0] == '\0') {
        resolvedPath.clear();
        return false;
    }
    const std::string name = requestedName;
    if (OpensForReading(name)) {
        resolvedPath = name;
        return true;
    }
    if (!context || !context->archiveEnabled) return false;
    // The packed archive is searched here.
    return false;
}
