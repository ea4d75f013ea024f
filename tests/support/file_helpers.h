// Small file chores of tests: writing a fixture file and counting what a folder holds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Entries of a folder, so a test can tell that no temporary file was left behind.
inline size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}
