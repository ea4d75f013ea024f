// Shared libraries loaded while the program runs, and the functions they export.
#pragma once

namespace platform {

// Loads a shared library by name (searched on the library path when the name has no "/"; "\" counts as
// "/"), resolving all its symbols at once. Returns null when it cannot be loaded. An empty name loads
// nothing: the system would hand back the program itself. A named file that is not a regular one (a
// folder, a pipe, a device) loads nothing either.
void* LoadSharedLibrary(const char* name);

// Loads the library a bare name (no "/" or "\") names in the running program's own folder, as
// LoadSharedLibrary loads a path. Null for a name with a folder part, and when there is no such file or
// it cannot be loaded.
void* LoadSharedLibraryBesideProgram(const char* name);

// The address of the function the library exports under `name`, or null.
void* FindLibraryFunction(void* library, const char* name);

}  // namespace platform
