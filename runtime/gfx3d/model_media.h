// Reading a model file or one of its neighbours (material list, texture) whole, found as media files are.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Model files and their neighbours larger than this are refused before they are read.
constexpr int64_t kMaxModelFileSize = int64_t{256} << 20;

enum class MediaBytesResult {
    Read,
    Missing,  // not found, not a readable file, or a read failed
    TooLarge,
};

// The whole file `name` into `bytes` (emptied unless Read). The size is checked before anything is read.
MediaBytesResult ReadMediaBytes(std::string_view name, std::vector<uint8_t>& bytes, int64_t most);
