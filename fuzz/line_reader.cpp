// Any bytes read as text lines, once from a file and once from memory: both give the same lines, no line
// is longer than the budget or holds a line feed or a zero, each line is the start of the bytes its read
// consumed, and the consumed counts add up to the file's size (one more when the last line had no line
// feed, which the end of the file stood in for). Only the read at the end fails, having consumed nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/line_reader.h"

namespace {

struct Read {
    bool ok;
    std::string line;
    int64_t consumed;
    bool operator==(const Read&) const = default;
};

template <class Source>
std::vector<Read> ReadAll(Source& source, size_t size) {
    std::vector<Read> reads;
    for (;;) {
        Read read{};
        read.ok = ReadTextLine(source, read.line, read.consumed);
        reads.push_back(read);
        if (!read.ok) return reads;
        if (read.consumed <= 0 || reads.size() > size + 1) std::abort();  // a read that gets nowhere
    }
}

// One file for every input of the run, removed when the run ends. In memory where the system offers a
// folder for it: rewriting a file on a disk file system can flush it to the disk every time.
std::filesystem::path ScratchFolder() {
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct ScratchFile {
    std::string path =
        (ScratchFolder() / ("korvane-fuzz-lines-" + std::to_string(std::random_device{}()))).string();
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};
ScratchFile scratch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(size));
    }
    platform::File file = platform::File::Open(scratch.path, {});
    if (!file.IsOpen()) std::abort();
    const std::vector<Read> fromFile = ReadAll(file, size);
    TextBytes memory{bytes};
    if (ReadAll(memory, size) != fromFile) std::abort();

    int64_t position = 0;
    for (const Read& read : fromFile) {
        if (read.line.size() > static_cast<size_t>(kLineReadBudget)) std::abort();
        if (read.line.find_first_of(std::string("\n\0", 2)) != std::string::npos) std::abort();
        const size_t start = static_cast<size_t>(position);
        if (read.ok && bytes.compare(start, read.line.size(), read.line) != 0) std::abort();
        position += read.consumed;
    }
    const auto total = static_cast<int64_t>(size);
    if (fromFile.back().consumed != 0) std::abort();
    if (position != total && position != total + 1) std::abort();
    if (position == total + 1 && (size == 0 || bytes.back() == '\n')) std::abort();
    if (file.Skip(0) != position) std::abort();
    return 0;
}
