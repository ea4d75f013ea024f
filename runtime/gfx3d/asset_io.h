// The files the model import library opens: the model file itself from the bytes already read, and its
// neighbours (material lists, buffers) found as media files are, so models inside the packed archive
// load with everything they name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <assimp/IOSystem.hpp>

// A neighbour's name as the lookup is asked for it: "\" as "/", leading "./" gone.
std::string NeighbourName(std::string_view name);

// The folder part of a name, with its last "/"; empty for a name without one.
std::string FolderOf(const std::string& name);

class ModelIoSystem : public Assimp::IOSystem {
  public:
    // `modelName` is served from `modelBytes`, which must outlive the import. With `openNeighbours` false
    // every other name is missing.
    ModelIoSystem(std::string modelName, std::span<const uint8_t> modelBytes, bool openNeighbours);

    bool Exists(const char* file) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* file) override;

    // The folders of the neighbours read, each once, in the order first read: a material list names its
    // pictures from its own folder.
    const std::vector<std::string>& NeighbourFolders() const { return neighbourFolders_; }

  private:
    std::string modelName_;
    std::span<const uint8_t> modelBytes_;
    bool openNeighbours_;
    std::vector<std::string> neighbourFolders_;
};
