#include "platform/gl_entry_point.h"

#include <dlfcn.h>

#include "platform/gl_context.h"

namespace platform {

namespace {

// The GL library's own table of entry points: every function of the GL registry it can dispatch.
void* GLLibrary() {
    static void* const library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    return library;
}

}  // namespace

bool HasGLEntryPoint(const char* name) {
    if (name == nullptr || *name == '\0' || GetGLProcAddress(name) == nullptr) return false;
    void* const library = GLLibrary();
    return library != nullptr && dlsym(library, name) != nullptr;
}

}  // namespace platform
