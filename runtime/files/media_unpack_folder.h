// The folder a run unpacks archive entries into: its own, in the temporary folder, so that two running
// copies of a game never meet on a file name and no other user can plant anything in the way. Its name,
// "korvane-media-" + the process id + "-" + six random characters, lets a later run tell one left behind
// by a run that was killed and remove it.
#pragma once

#include <string>

class MediaUnpackFolder {
  public:
    MediaUnpackFolder() = default;
    MediaUnpackFolder(MediaUnpackFolder&& other) noexcept : path_(std::move(other.path_)) {
        other.path_.clear();
    }
    MediaUnpackFolder& operator=(MediaUnpackFolder&& other) noexcept;
    MediaUnpackFolder(const MediaUnpackFolder&) = delete;
    MediaUnpackFolder& operator=(const MediaUnpackFolder&) = delete;
    ~MediaUnpackFolder() { Remove(); }

    // The folder, ending in "/": made at the first use and made anew when it is gone or no longer private.
    // Empty when it cannot be made.
    std::string Path();

    // Removes the folder with the files in it.
    void Remove();

  private:
    std::string path_;
};

// Removes the unpack folders of this user's runs that have ended from the temporary folder.
void RemoveStaleMediaUnpackFolders();
