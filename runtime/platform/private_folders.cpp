/*
 * Makes, checks, lists and removes folders of this user in shared places. Every check looks at the
 * entry itself: lstat, fstatat with AT_SYMLINK_NOFOLLOW or open with O_NOFOLLOW, so a link is
 * never taken for the folder. Ownership compares the folder's owner with the effective user id.
 */
#include "platform/private_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files.h"

namespace platform {

namespace {

// A folder of this user, looked at without following a link.
bool IsOwnFolder(const struct stat& info) { return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid(); }

}  // namespace

std::string MakePrivateFolder(std::string_view parent, std::string_view prefix) {
    std::string path = NativePath(parent);
    path += prefix;
    // mkdtemp replaces exactly these six trailing X's; `prefix` follows `parent` directly, so
    // `parent` must end in "/".
    path += "XXXXXX";
    // mkdtemp makes the folder with mode 0700 and never reuses a name that stands.
    if (!::mkdtemp(path.data())) return std::string();
    return path;
}

bool IsPrivateFolder(std::string_view path) {
    struct stat info {};
    // Any group or other permission bit fails the check: mode 0700 passes, 0750 does not.
    return ::lstat(NativePath(path).c_str(), &info) == 0 && IsOwnFolder(info) && (info.st_mode & 077) == 0;
}

std::vector<std::string> OwnFoldersIn(std::string_view parent, std::string_view prefix) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(NativePath(parent).c_str());
    if (!folder) return names;
    const int folderFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        struct stat info {};
        if (name.starts_with(prefix) && ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            IsOwnFolder(info)) {
            names.emplace_back(name);
        }
    }
    ::closedir(folder);
    return names;
}

bool RemoveOwnFolder(std::string_view path) {
    const std::string native = NativePath(path);
    // Opened without following a link, so a link planted under the name never leads the removal elsewhere.
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Nothing under the name counts as removed; a link under it fails the open and returns false.
    if (fd < 0) return errno == ENOENT;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !IsOwnFolder(info)) {
        ::close(fd);
        return false;
    }
    // On success the DIR owns `fd`, and closedir closes it.
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        // unlinkat without AT_REMOVEDIR removes only non-folder entries; a subfolder stays, and
        // the rmdir below then returns false.
        if (name != "." && name != "..") ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(folder);
    // ENOENT means the folder is already gone, which still counts as removed.
    return ::rmdir(native.c_str()) == 0 || errno == ENOENT;
}

size_t MaxFileNameLength(std::string_view folder) {
    const long length = ::pathconf(NativePath(folder).c_str(), _PC_NAME_MAX);
    // pathconf gives -1 on failure or when there is no limit; NAME_MAX stands in then.
    return length > 0 ? static_cast<size_t>(length) : NAME_MAX;
}

}  // namespace platform
