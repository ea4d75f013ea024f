/*
 * Serves the model import library's file requests. The model's own name is answered from bytes the
 * caller holds, and other names, when allowed, from media files that are read and copied into
 * streams the library later returns through Close. Every name is normalised by NeighbourName
 * before it is compared or looked up. Each neighbour opened records its folder, which the caller
 * later searches for pictures.
 */
#include "gfx3d/asset_io.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <assimp/MemoryIOWrapper.h>

#include "files/media_lookup.h"
#include "gfx3d/model_media.h"

std::string NeighbourName(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    while (out.starts_with("./")) out.erase(0, 2);
    return out;
}

std::string FolderOf(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

ModelIoSystem::ModelIoSystem(std::string modelName, std::span<const uint8_t> modelBytes, bool openNeighbours)
    : modelName_(std::move(modelName)), modelBytes_(modelBytes), openNeighbours_(openNeighbours) {}

bool ModelIoSystem::Exists(const char* file) const {
    if (!file) return false;
    const std::string name = NeighbourName(file);
    if (name == modelName_) return true;
    if (!openNeighbours_) return false;
    std::string path;
    return ResolveMediaFile(mediaLookup, name.c_str(), path);
}

Assimp::IOStream* ModelIoSystem::Open(const char* file, const char* mode) {
    // The library only reads; a request to write is refused.
    if (!file || (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))))
        return nullptr;
    const std::string name = NeighbourName(file);
    // This stream reads the caller's bytes in place without owning them, which is why those bytes
    // must outlive the import.
    if (name == modelName_) return new Assimp::MemoryIOStream(modelBytes_.data(), modelBytes_.size());
    if (!openNeighbours_) return nullptr;
    std::vector<uint8_t> bytes;
    if (ReadMediaBytes(name, bytes, kMaxModelFileSize) != MediaBytesResult::Read) return nullptr;
    // The stream owns a copy made with new[], which it deletes with delete[].
    auto* copy = new (std::nothrow) uint8_t[bytes.empty() ? 1 : bytes.size()];
    if (!copy) return nullptr;
    std::copy(bytes.begin(), bytes.end(), copy);
    const std::string folder = FolderOf(name);
    if (std::find(neighbourFolders_.begin(), neighbourFolders_.end(), folder) == neighbourFolders_.end())
        neighbourFolders_.push_back(folder);
    return new Assimp::MemoryIOStream(copy, bytes.size(), true);
}

void ModelIoSystem::Close(Assimp::IOStream* file) { delete file; }
