// Folders of the running user's own in a shared place such as the temporary folder: made so that no one
// else may enter them, found again by their names, and removed with the files in them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Makes a new folder `parent` + `prefix` + six random characters that only its owner may enter; the path,
// or empty when it cannot be made. `parent` ends in "/".
std::string MakePrivateFolder(std::string_view parent, std::string_view prefix);

// True when `path` is a folder, not a link to one, of this user that no one else may enter.
bool IsPrivateFolder(std::string_view path);

// The names of the entries of `parent` that start with `prefix` and are folders of this user, links to
// folders not counted.
std::vector<std::string> OwnFoldersIn(std::string_view parent, std::string_view prefix);

// Removes the files in `path` and then the folder, when it is a folder of this user and not a link to one.
// True when nothing stands under the name afterwards.
bool RemoveOwnFolder(std::string_view path);

// The longest file name the file system of `folder` takes.
size_t MaxFileNameLength(std::string_view folder);

}  // namespace platform
