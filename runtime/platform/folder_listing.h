// Listing the entries of a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;
    bool isFolder = false;  // a link counts as what it points at
};

// The entries of the folder in the order the system gives them, "." and ".." included. False (and no
// entries) when the folder cannot be read.
bool ListFolder(std::string_view path, std::vector<FolderEntry>& entries);

}  // namespace platform
