#include "ext/dll_functions.h"

#include <cstring>
#include <string>
#include <vector>

#include "lang/string_commands.h"
#include "platform/debugger.h"
#include "platform/libraries.h"

int32_t debugOutput = 1;

namespace {

constexpr size_t kFirstCapacity = 512;
constexpr size_t kCapacityStep = 128;

// Two lists filled in step: the lower-cased names and the libraries loaded under them. Entries are never
// removed, so a handle once bound stays valid for the whole run.
struct DllCache {
    std::vector<RtString> names;
    std::vector<void*> handles;
    size_t capacity = 0;
};
DllCache dllCache;

DebugTextSender debugTextSender = platform::OutputDebugString;

void* CachedLibrary(const RtString& name) {
    for (size_t i = 0; i < dllCache.names.size(); ++i) {
        const RtString& cached = dllCache.names[i];
        if (cached.Length() == name.Length() && std::memcmp(cached.CStr(), name.CStr(), name.Length()) == 0)
            return dllCache.handles[i];
    }
    return nullptr;
}

void AddToCache(const RtString& name, void* handle) {
    if (dllCache.names.size() == dllCache.capacity) {
        dllCache.capacity = GrownDllCacheCapacity(dllCache.names.size() + 1);
        dllCache.names.reserve(dllCache.capacity);
        dllCache.handles.reserve(dllCache.capacity);
    }
    dllCache.names.push_back(name);
    dllCache.handles.push_back(handle);
}

// The program's own folder first, then the system's search; each under the lower-cased name, then the name
// as given, since names here are case-sensitive.
void* LoadLibraryByName(const char* lowerCased, const std::string& given) {
    const bool sameName = given == lowerCased;
    void* handle = platform::LoadSharedLibraryBesideProgram(lowerCased);
    if (!handle && !sameName) handle = platform::LoadSharedLibraryBesideProgram(given.c_str());
    if (!handle) handle = platform::LoadSharedLibrary(lowerCased);
    if (!handle && !sameName) handle = platform::LoadSharedLibrary(given.c_str());
    return handle;
}

}  // namespace

size_t GrownDllCacheCapacity(size_t count) {
    if (count <= kFirstCapacity) return kFirstCapacity;
    return (count + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
}

size_t DllCacheCount() { return dllCache.names.size(); }
size_t DllCacheCapacity() { return dllCache.capacity; }

void SetDebugTextSender(DebugTextSender sender) {
    debugTextSender = sender ? sender : platform::OutputDebugString;
}

void BindDllFunction(RtString& library, const RtString& function, void*& out) {
    out = nullptr;
    const std::string givenName = library.CStr();
    library = ToLowerText(library);

    void* handle = CachedLibrary(library);
    if (!handle) {
        handle = LoadLibraryByName(library.CStr(), givenName);
        // Sent for every load, whatever its outcome: the debugger shows which libraries the game asked for.
        if (debugOutput != 0 && platform::IsDebuggerPresent()) {
            const std::string text = std::string("Failed to load: ") + library.CStr() + "TX";
            debugTextSender(text.c_str());
        }
        if (!handle) return;
        AddToCache(library, handle);
    }
    out = platform::FindLibraryFunction(handle, function.CStr());
}
