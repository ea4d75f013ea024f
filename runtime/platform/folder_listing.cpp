/*
 * Reads a folder's entries through a directory stream, taking each entry's kind from the stream's
 * type field or, when that field cannot tell, from a stat of the entry.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files.h"

namespace platform {

bool ListFolder(std::string_view path, std::vector<FolderEntry>& entries) {
    entries.clear();
    DIR* folder = ::opendir(NativePath(path).c_str());
    if (!folder) return false;
    const int folderFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        bool isFolder = entry->d_type == DT_DIR;
        // fstatat with flags 0 follows a link, so a link to a folder counts as a folder.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            isFolder = ::fstatat(folderFd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back({entry->d_name, isFolder});
    }
    ::closedir(folder);
    return true;
}

}  // namespace platform
