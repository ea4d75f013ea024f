/*
 * Finds the run-time addresses of named symbols in a traced process by reading its executable
 * through /proc and taking the symbols from its ELF image. For a position-independent program,
 * each symbol value is an offset that Address adds to the load address taken from the process's
 * memory map during Read. Read must therefore come before Address.
 */
#include "symbols.h"

#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the file in binary mode. An empty file gives empty content and still succeeds.
bool ReadWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    content = text.str();
    return !in.bad();
}

// Where the executable's first mapping starts: the load address of a position-independent program.
uint64_t LoadAddress(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    char exe[PATH_MAX + 1] = {};
    // readlink does not add a terminating zero byte; the zero-filled buffer, one byte longer than
    // the limit passed, supplies it.
    if (readlink((proc + "/exe").c_str(), exe, PATH_MAX) <= 0) return 0;
    std::ifstream maps(proc + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        // The path is the rest of the line after the whitespace; anonymous mappings have an empty
        // path and never match.
        std::getline(fields >> std::ws, path);
        // The executable's mapping at file offset 0 gives the load address: a range
        // "55d0c0a00000-55d0c0a21000" yields 0x55d0c0a00000, because stoull stops at the dash.
        if (path == exe && std::stoull(offset, nullptr, 16) == 0) return std::stoull(range, nullptr, 16);
    }
    return 0;
}

}  // namespace

// Resets every member first, so a failed Read leaves no symbols or load address from an earlier
// call.
bool ProgramSymbols::Read(pid_t pid, std::string& error) {
    *this = {};
    std::string image;
    if (!ReadWholeFile("/proc/" + std::to_string(pid) + "/exe", image)) {
        error = "cannot open the program's file";
        return false;
    }
    if (!ReadElfSymbols(image, symbols_, error)) return false;
    if (symbols_.positionIndependent) loadAddress_ = LoadAddress(pid);
    return true;
}

uint64_t ProgramSymbols::Address(std::string_view name) const {
    const uint64_t value = symbols_.Value(name);
    // A value of 0 means the symbol was not found and is passed on as 0.
    if (value == 0 || !symbols_.positionIndependent) return value;
    // When the load address is unknown, the result is 0 rather than a bare offset.
    return loadAddress_ == 0 ? 0 : loadAddress_ + value;
}
