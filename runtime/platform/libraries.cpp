#include "platform/libraries.h"

#include <dlfcn.h>

#include <string>

#include "platform/files.h"

namespace platform {

void* LoadSharedLibrary(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    const std::string path = NativePath(name);
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibraryFunction(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return dlsym(library, name);
}

}  // namespace platform
