// What is checked of a model file before the model import library reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class AssetPrecheck {
    Accepted,
    UnknownFormat,  // a form this runtime does not read
    TooLarge,       // a count the file declares is past the model limits
    Damaged,        // a size the file declares is past its end
};

// The name's ending after its last ".", in small letters; empty for none.
std::string ModelFileEnding(std::string_view name);

// The forms read are glTF 2.0 (.gltf, .glb), Wavefront OBJ (.obj) and DirectX .x in its text form, told by
// the name's ending; the library's other readers are never reached from a game's files. A glTF file's
// accessor counts (and its position lists times the largest of them, as morph targets are copied whole
// before their number can be checked), and a text .x file's whole numbers (which its counts are among), are
// checked against the vertex limit before the library allocates by them; a negative whole number in a .x file
// is a count past it, as the library reads counts.
AssetPrecheck PrecheckAssetModel(std::string_view name, std::span<const uint8_t> bytes);
