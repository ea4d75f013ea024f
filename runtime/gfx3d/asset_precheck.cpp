#include "gfx3d/asset_precheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "gfx3d/model.h"

std::string ModelFileEnding(std::string_view name) {
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
    std::string ending(name.substr(dot + 1));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

size_t Occurrences(std::string_view text, std::string_view key) {
    size_t found = 0;
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) ++found;
    return found;
}

// Whether the JSON text's "count" members (the counts of accessors and of their sparse parts, which the
// library allocates by) are within the vertex limit, and its position lists (a mesh's and each morph
// target's, each copied whole by the library) within what frames may hold together, at the largest count.
bool CountsWithinLimit(std::span<const uint8_t> json) {
    static constexpr std::string_view kKey = "\"count\"";
    const std::string_view text(reinterpret_cast<const char*>(json.data()), json.size());
    uint64_t largest = 0;
    for (size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, at + 1)) {
        size_t k = at + kKey.size();
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
        if (k >= text.size() || text[k] != ':') continue;
        ++k;
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
        uint64_t value = 0;
        for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
            value = value * 10 + static_cast<uint64_t>(text[k] - '0');
            if (value > kMaxModelVertices) return false;
        }
        largest = std::max(largest, value);
    }
    return Occurrences(text, "\"POSITION\"") * largest <= kMaxModelFrameVertices;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Whether every whole number of a text .x file (outside strings, names and comments) could be a count
// within the vertex limit. The library reads counts as unsigned, so a negative one is a huge count to it;
// floats are written with a point by every exporter.
bool TextXCountsWithinLimit(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t k = 0;
    while (k < text.size()) {
        const char c = text[k];
        if (c == '"') {
            const size_t end = text.find('"', k + 1);
            k = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '#' || (c == '/' && k + 1 < text.size() && text[k + 1] == '/')) {
            const size_t end = text.find('\n', k);
            k = end == std::string_view::npos ? text.size() : end + 1;
        } else if (IsWordCharacter(c) && !std::isdigit(static_cast<unsigned char>(c))) {
            while (k < text.size() && (IsWordCharacter(text[k]) || text[k] == '-')) ++k;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            const bool negative = c == '-';
            size_t end = negative ? k + 1 : k;
            uint64_t value = 0;
            for (; end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])); ++end)
                value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[end] - '0'),
                                           uint64_t{1} << 40);
            const bool whole = end > k + (negative ? 1 : 0) &&
                               (end == text.size() || (!IsWordCharacter(text[end]) && text[end] != '-'));
            if (whole && (value > kMaxModelVertices || (negative && value > 0))) return false;
            // The rest of a float or of a name that starts with digits.
            while (end < text.size() && (IsWordCharacter(text[end]) || text[end] == '-' || text[end] == '+'))
                ++end;
            k = std::max(end, k + 1);
        } else {
            ++k;
        }
    }
    return true;
}

uint32_t U32At(std::span<const uint8_t> bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The JSON chunk of a binary glTF file: after the 12-byte header, a length, a type, then the text.
std::span<const uint8_t> GlbJson(std::span<const uint8_t> bytes) {
    if (bytes.size() < 20 || !StartsWith(bytes, "glTF")) return bytes;
    return bytes.subspan(20, std::min<size_t>(U32At(bytes, 12), bytes.size() - 20));
}

// Whether each chunk of a binary glTF file (a length, a type, then that many bytes, padded to 4) lies within
// the file: the library allocates what a chunk's length says before it reads the chunk.
bool GlbChunksFit(std::span<const uint8_t> bytes) {
    if (!StartsWith(bytes, "glTF")) return true;  // not binary: the library reads it as text or refuses it
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t length = U32At(bytes, at);
        if (length > bytes.size() - at - 8) return false;
        at += 8 + ((static_cast<size_t>(length) + 3) & ~size_t{3});
    }
    return true;
}

}  // namespace

AssetPrecheck PrecheckAssetModel(std::string_view name, std::span<const uint8_t> bytes) {
    const std::string ending = ModelFileEnding(name);
    if (ending == "obj") return AssetPrecheck::Accepted;
    if (ending == "x") {
        // "xof 0302txt " or "xof 0303txt ": the binary and compressed forms are not read.
        const bool text =
            StartsWith(bytes, "xof ") && bytes.size() >= 12 && std::memcmp(bytes.data() + 8, "txt", 3) == 0;
        if (!text) return AssetPrecheck::UnknownFormat;
        return TextXCountsWithinLimit(bytes) ? AssetPrecheck::Accepted : AssetPrecheck::TooLarge;
    }
    if (ending == "gltf" || ending == "glb") {
        if (!GlbChunksFit(bytes)) return AssetPrecheck::Damaged;
        return CountsWithinLimit(GlbJson(bytes)) ? AssetPrecheck::Accepted : AssetPrecheck::TooLarge;
    }
    return AssetPrecheck::UnknownFormat;
}
