/*
 * Looks for a bare file name in the running program's own folder, built from the program's path,
 * and answers its path only when a regular file is there.
 */
#include "platform/beside_program.h"

#include <sys/stat.h>

#include "platform/files.h"

namespace platform {

std::string FileBesideProgram(std::string_view name) {
    const std::string native = NativePath(name);
    // A name that still holds a slash once made native is not bare, so nothing is looked for.
    if (native.empty() || native.find('/') != std::string::npos) return {};
    const std::string program = ProgramFile();
    const size_t cut = program.rfind('/');
    if (cut == std::string::npos) return {};
    // Keeping the slash at cut: for /opt/game/run and tool, the path is /opt/game/tool.
    std::string path = program.substr(0, cut + 1) + native;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return path;
}

}  // namespace platform
