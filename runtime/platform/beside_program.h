// Files in the program's own folder. A program or library the game names without a folder is looked
// for there before the system's usual search, as the loader of the other platform does, so a game can
// ship its helpers beside itself.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The path of the regular file `name` names in the folder of the running program, when `name` is bare
// (no "/" or "\") and that file exists; otherwise empty.
std::string FileBesideProgram(std::string_view name);

}  // namespace platform
