/*
 * Keeps one private folder per lookup context in the temporary folder, made on first use and
 * deleted by Remove or the destructor. A move hands the folder over and empties the source, so
 * only one object ever removes it. At start-up, folder names are parsed back into the process id
 * that made them, and those of ended processes are removed.
 */
#include "files/media_unpack_folder.h"

#include <charconv>
#include <string_view>

#include "platform/files.h"
#include "platform/private_folders.h"
#include "platform/process.h"

namespace {

constexpr std::string_view kFolderPrefix = "korvane-media-";
constexpr size_t kRandomPartLength = 6;

// The process that made an unpack folder of this name, or 0 when the name is not one an unpack folder has.
platform::ProcessId MakerOf(std::string_view name) {
    if (!name.starts_with(kFolderPrefix)) return 0;
    name.remove_prefix(kFolderPrefix.size());
    platform::ProcessId process = 0;
    // "korvane-media-4711-abc123" leaves "4711-abc123", parsed as 4711 with "-abc123" remaining,
    // seven characters, so the maker is 4711.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
    const std::string_view rest(end, static_cast<size_t>(name.data() + name.size() - end));
    // A leading zero is refused, since std::to_string in Path never writes one, and zero or
    // negative ids are refused too.
    if (error != std::errc() || process <= 0 || end == name.data() || name[0] == '0') return 0;
    return rest.size() == 1 + kRandomPartLength && rest[0] == '-' ? process : 0;
}

}  // namespace

MediaUnpackFolder& MediaUnpackFolder::operator=(MediaUnpackFolder&& other) noexcept {
    if (this != &other) {
        // The folder this object holds goes first; the self-check keeps it from deleting the one
        // it is about to take.
        Remove();
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

std::string MediaUnpackFolder::Path() {
    if (!path_.empty() && platform::IsPrivateFolder(path_)) return path_ + "/";
    const std::string prefix =
        std::string(kFolderPrefix) + std::to_string(platform::CurrentProcessId()) + "-";
    path_ = platform::MakePrivateFolder(platform::TempFolder(), prefix);
    return path_.empty() ? std::string() : path_ + "/";
}

void MediaUnpackFolder::Remove() {
    if (path_.empty()) return;
    platform::RemoveOwnFolder(path_);
    path_.clear();
}

void RemoveStaleMediaUnpackFolders() {
    const std::string temp = platform::TempFolder();
    for (const std::string& name : platform::OwnFoldersIn(temp, kFolderPrefix)) {
        const platform::ProcessId maker = MakerOf(name);
        // This process's own id is passed over, so the folders of this run's contexts stay.
        if (maker != 0 && maker != platform::CurrentProcessId() && platform::ProcessHasEnded(maker)) {
            platform::RemoveOwnFolder(temp + name);
        }
    }
}
