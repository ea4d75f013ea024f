#include "platform/libraries.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "platform/beside_program.h"
#include "platform/files.h"

namespace platform {

void* LoadSharedLibrary(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    const std::string path = NativePath(name);
    // The loader opens the file with a blocking open: a named pipe would hold the game until someone wrote
    // to it. Only a regular file (or a name for the library path search) can be a library.
    struct stat info {};
    if (path.find('/') != std::string::npos && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* LoadSharedLibraryBesideProgram(const char* name) {
    if (name == nullptr) return nullptr;
    const std::string path = FileBesideProgram(name);
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibraryFunction(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return dlsym(library, name);
}

}  // namespace platform
