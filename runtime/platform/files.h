// File services of the platform layer: opens with the runtime's separator and sharing rules,
// the temporary folder, the program file and the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class FileAccess { Read, Write, ReadWrite };

enum class FileDisposition {
    OpenExisting,  // fail when the file is missing
    OpenAlways,    // open, creating the file when missing
    CreateAlways,  // create, truncating an existing file
    CreateNew,     // create, fail when the file exists
};

// Whether others may read the file while this handle is open. Nobody may write alongside an open handle,
// and readers never keep each other out: a reader holds a shared lock whatever it asks, so a second copy
// of a game can read the media the first one is playing. Only a writer that shares with no one holds the
// file alone, refusing every other open until it closes.
enum class FileSharing {
    None,  // a writer holds the file alone; a reader keeps writers out
    Read,  // others may read at the same time
};

struct FileOpenOptions {
    FileAccess access = FileAccess::Read;
    FileDisposition disposition = FileDisposition::OpenExisting;
    FileSharing sharing = FileSharing::Read;
    bool noFollow = false;   // refuse a symbolic link as the last path component
    bool ownerOnly = false;  // a file this open creates is readable and writable by its owner alone
};

// An open file. Move-only; closes on destruction.
class File {
  public:
    File() = default;
    File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { Close(); }

    static File Open(std::string_view path, const FileOpenOptions& options);

    bool IsOpen() const { return fd_ >= 0; }
    // Bytes read or written, or -1 on failure.
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    // Moves to an absolute position, or to the end when `fromEnd` is set; returns the new position or -1.
    int64_t Seek(int64_t position, bool fromEnd = false);
    // Moves by `delta` bytes from the current position (past the end is allowed); returns the new position
    // or -1.
    int64_t Skip(int64_t delta);
    // Moves as a stream seek does: `origin` is SEEK_SET, SEEK_CUR or SEEK_END (the values readers of
    // other libraries pass through); -1 for any other origin or a failure.
    int64_t SeekFrom(int64_t offset, int origin);
    int64_t Size() const;
    void Close();

  private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// A runtime path with every "\" turned into "/".
std::string NativePath(std::string_view path);

// $TMPDIR when it names a folder we can write in, else "/tmp/"; always ends in "/".
std::string TempFolder();

// The absolute path of the running program.
std::string ProgramFile();

bool SetCurrentFolder(std::string_view path);
std::string CurrentFolder();
bool DeleteFile(std::string_view path);
bool FileExists(std::string_view path);
// True only when nothing at all stands under the path (it or a folder on the way is missing). A file that
// cannot be read, a folder and a path that cannot be examined are all something.
bool NothingAt(std::string_view path);

// Reads a whole file into `bytes` (their room is reused). False, with `bytes` empty, when the file cannot
// be opened or read, or holds more than `most` bytes.
bool ReadWholeFile(std::string_view path, std::string& bytes, int64_t most);

// Opens (creating when missing) for writing without sharing, appends `bytes` at the end and closes.
// Returns false when the file cannot be opened or written.
bool AppendToFile(std::string_view path, std::string_view bytes);

}  // namespace platform
