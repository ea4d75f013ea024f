#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/files.h"

namespace platform {
namespace {

// The longest file name common file systems take, less the dot and the ".XXXXXX" a temporary adds.
constexpr size_t kLongestTemporaryStem = 255 - 8;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// As many links in a row as the system itself follows before it gives up on a loop.
constexpr int kMostLinksFollowed = 40;

// The file that will be replaced: a symbolic link is followed, so the link stays and its target changes,
// or is created when the link points at no file yet. A loop of links is left as it is, a link still.
std::string ResolveDestination(const std::string& native) {
    std::string path = native;
    for (int hops = 0; hops < kMostLinksFollowed; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) return path;
        const std::string to(target, static_cast<size_t>(length));
        path = to.front() == '/' ? to : FolderOf(path) + "/" + to;
    }
    return path;
}

// The file under `path` opened only to take its lock, or -1 when there is none (or it cannot be opened).
int OpenToLock(const std::string& path) {
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const int fd = ::open(path.c_str(), O_RDONLY | flags);
    return fd >= 0 ? fd : ::open(path.c_str(), O_WRONLY | flags);  // a file its owner may only write
}

// The replacements with a temporary file on disk. Never destroyed: a replacement that outlives it (a
// static one) still unregisters.
struct Unfinished {
    std::mutex lock;
    std::set<FileReplacement*> replacements;
};
Unfinished& UnfinishedReplacements() {
    static auto* unfinished = new Unfinished;
    return *unfinished;
}

}  // namespace

FileReplacement::FileReplacement(std::string_view path) : destination_(ResolveDestination(NativePath(path))) {
    const size_t slash = destination_.rfind('/');
    const std::string name = slash == std::string::npos ? destination_ : destination_.substr(slash + 1);
    if (name.empty()) return;
    // A link that still leads to a link leads nowhere: replacing it would cut the loop it is part of.
    struct stat link {};
    if (::lstat(destination_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return;
    // Only a file is replaced: renaming over a folder, a named pipe or a device would remove that instead.
    // A read-only file stays as it is, as a plain overwrite would (the rename ignores the file's own
    // permissions, and the superuser's opens do too).
    struct stat existing {};
    const bool exists = ::stat(destination_.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0)) return;
    // The temporary's name must fit where the destination's does: a long name is cut to leave room for
    // the added dot and random suffix.
    temporary_ = FolderOf(destination_) + "/." + name.substr(0, kLongestTemporaryStem) + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return;
    }
    // The new version keeps the permissions of the file it replaces; a new file gets the usual ones.
    if (exists) {
        ::fchmod(fd_, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    std::lock_guard guard(UnfinishedReplacements().lock);
    UnfinishedReplacements().replacements.insert(this);
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Write(const void* bytes, int64_t count) {
    if (fd_ < 0 || failed_ || count < 0) return false;
    const char* in = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd_, in, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        in += n;
        count -= n;
    }
    return true;
}

bool FileReplacement::Commit() {
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    // A writer holding the old file alone would go on writing to a file no longer under the name. Readers
    // keep reading the old file undisturbed, so only a writer stands in the way; the shared lock, held
    // through the rename, also keeps a new writer from taking the old file meanwhile.
    const int old = OpenToLock(destination_);
    const bool writerHoldsOld = old >= 0 && ::flock(old, LOCK_SH | LOCK_NB) != 0;
    const bool renamed =
        synced && closed && !writerHoldsOld && ::rename(temporary_.c_str(), destination_.c_str()) == 0;
    if (old >= 0) ::close(old);
    if (!renamed) {
        Discard();
        return false;
    }
    Unregister();
    // The rename itself is made durable with the folder's entry.
    const int folder = ::open(FolderOf(destination_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void FileReplacement::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        Unregister();
    }
}

void FileReplacement::Unregister() {
    temporary_.clear();
    std::lock_guard guard(UnfinishedReplacements().lock);
    UnfinishedReplacements().replacements.erase(this);
}

void DiscardUnfinishedReplacements() {
    std::lock_guard guard(UnfinishedReplacements().lock);
    for (FileReplacement* replacement : UnfinishedReplacements().replacements) {
        if (replacement->fd_ >= 0) ::close(replacement->fd_);
        replacement->fd_ = -1;
        ::unlink(replacement->temporary_.c_str());
        replacement->temporary_.clear();
    }
    UnfinishedReplacements().replacements.clear();
}

bool ReplaceFileContents(std::string_view path, std::string_view bytes) {
    FileReplacement replacement(path);
    return replacement.Write(bytes.data(), static_cast<int64_t>(bytes.size())) && replacement.Commit();
}

}  // namespace platform
