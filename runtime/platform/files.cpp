#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::string NativePath(std::string_view path) {
    std::string native(path);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

File File::Open(std::string_view path, const FileOpenOptions& options) {
    int flags = O_CLOEXEC;
    switch (options.access) {
        case FileAccess::Read:
            flags |= O_RDONLY;
            break;
        case FileAccess::Write:
            flags |= O_WRONLY;
            break;
        case FileAccess::ReadWrite:
            flags |= O_RDWR;
            break;
    }
    switch (options.disposition) {
        case FileDisposition::OpenExisting:
            break;
        case FileDisposition::OpenAlways:
            flags |= O_CREAT;
            break;
        case FileDisposition::CreateAlways:
            flags |= O_CREAT;  // truncated below, once the lock is held
            break;
        case FileDisposition::CreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
    }
    if (options.noFollow) flags |= O_NOFOLLOW;
    // A named pipe would block the open until a writer comes; it is refused below instead.
    flags |= O_NONBLOCK;

    const std::string native = NativePath(path);
    int fd;
    do {
        fd = ::open(native.c_str(), flags, options.ownerOnly ? 0600 : 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return File();

    // Directories, pipes, sockets and devices open fine on POSIX but are no files to the runtime: a device
    // such as /dev/zero would never end a copy or a read to the end of the file.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return File();
    }

    // Readers take a shared lock, so they coexist with each other and keep writers out; a writer that
    // shares with no one takes an exclusive lock, which refuses readers and writers alike.
    const bool alone = options.access != FileAccess::Read && options.sharing == FileSharing::None;
    const int lock = alone ? LOCK_EX : LOCK_SH;
    if (::flock(fd, lock | LOCK_NB) != 0) {
        ::close(fd);
        return File();
    }
    // Truncating only now keeps the contents of a file another open holds, as a refused open must.
    if (options.disposition == FileDisposition::CreateAlways && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return File();
    }
    return File(fd);
}

int64_t File::Read(void* buffer, int64_t count) {
    if (fd_ < 0 || count < 0) return -1;
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, out + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t File::Write(const void* buffer, int64_t count) {
    if (fd_ < 0 || count < 0) return -1;
    const char* in = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, in + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += n;
    }
    return done;
}

int64_t File::Seek(int64_t position, bool fromEnd) {
    if (fd_ < 0) return -1;
    return ::lseek(fd_, position, fromEnd ? SEEK_END : SEEK_SET);
}

int64_t File::Skip(int64_t delta) {
    if (fd_ < 0) return -1;
    return ::lseek(fd_, delta, SEEK_CUR);
}

int64_t File::SeekFrom(int64_t offset, int origin) {
    switch (origin) {
        case SEEK_SET:
            return Seek(offset);
        case SEEK_CUR:
            return Skip(offset);
        case SEEK_END:
            return Seek(offset, true);
        default:
            return -1;
    }
}

int64_t File::Size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
    return info.st_size;
}

void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);  // also drops the lock
        fd_ = -1;
    }
}

std::string TempFolder() {
    // As the C library's own temporary files do: $TMPDIR only when it names a folder we can write in, so a
    // stale or read-only setting does not cost a game its packed media and its error log.
    const char* dir = std::getenv("TMPDIR");
    struct stat info {};
    const bool usable =
        dir && *dir && ::stat(dir, &info) == 0 && S_ISDIR(info.st_mode) && ::access(dir, W_OK | X_OK) == 0;
    std::string folder = usable ? dir : "/tmp/";
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string ProgramFile() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

bool SetCurrentFolder(std::string_view path) { return ::chdir(NativePath(path).c_str()) == 0; }

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool DeleteFile(std::string_view path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool FileExists(std::string_view path) {
    struct stat info {};
    return ::stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool NothingAt(std::string_view path) {
    struct stat info {};
    return ::stat(NativePath(path).c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool ReadWholeFile(std::string_view path, std::string& bytes, int64_t most) {
    bytes.clear();
    File file = File::Open(path, {.access = FileAccess::Read,
                                  .disposition = FileDisposition::OpenExisting,
                                  .sharing = FileSharing::None});
    const int64_t size = file.Size();
    if (!file.IsOpen() || size < 0 || size > most) return false;
    bytes.resize(static_cast<size_t>(size));
    const int64_t got = file.Read(bytes.data(), size);
    if (got < 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(static_cast<size_t>(got));  // a file cut short meanwhile is read as it now is
    return true;
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
    File file = File::Open(path, {.access = FileAccess::Write,
                                  .disposition = FileDisposition::OpenAlways,
                                  .sharing = FileSharing::None,
                                  .noFollow = true});
    if (!file.IsOpen() || file.Seek(0, true) < 0) return false;
    return file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
}

}  // namespace platform
