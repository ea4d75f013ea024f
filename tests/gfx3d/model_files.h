// Model files the tests write: the binary form field by field, and one textured unit cube with a colour
// per face in every form the runtime reads (binary, OBJ with its .mtl, glTF, binary glTF and text .x), so
// the forms can be held against each other.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx3d/binary_model.h"
#include "gfx3d/model_normals.h"

namespace model_files {

// A binary model file built field by field.
struct BinaryModelWriter {
    std::string bytes;

    BinaryModelWriter& U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
        return *this;
    }
    BinaryModelWriter& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    BinaryModelWriter& F64(double value) {
        const auto bits = std::bit_cast<uint64_t>(value);
        return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
    }
    BinaryModelWriter& Header(int32_t frames, int32_t colours, int32_t pairs, double version = 1.02) {
        return U32(kBinaryModelMagic).F64(version).U32(frames).U32(colours).U32(pairs);
    }
    BinaryModelWriter& Colour(uint32_t colour) { return U32(colour); }
    BinaryModelWriter& Pair(float u, float v) { return F32(u).F32(v); }
    BinaryModelWriter& Frame(int32_t vertices, const float (&offset)[3], const float (&scale)[3]) {
        U32(static_cast<uint32_t>(vertices));
        for (float f : offset) F32(f);
        for (float f : scale) F32(f);
        return *this;
    }
    BinaryModelWriter& Vertex(uint8_t x, uint8_t y, uint8_t z, uint8_t normal, uint8_t colour) {
        for (uint8_t b : {x, y, z, normal, colour}) bytes += static_cast<char>(b);
        return *this;
    }
    BinaryModelWriter Cut(size_t size) const {
        BinaryModelWriter cut = *this;
        cut.bytes.resize(size);
        return cut;
    }
};

// One corner of a cube face: v of its texture coordinate from the picture's top.
struct Corner {
    float position[3];
    float normal[3];
    float u, v;
    uint32_t colour;  // 0x00BBGGRR
};

// Six faces, corners counter-clockwise seen from outside, right-handed as OBJ and glTF files are written;
// each face spans the whole picture.
inline std::vector<Corner> CubeCorners() {
    struct Face {
        float normal[3], right[3], up[3];
        uint32_t colour;
    };
    static constexpr Face kFaces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0x0000FF}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0x00FF00},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 0xFF0000}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 0x00FFFF},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0xFF00FF},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, 0x336699},
    };
    // Bottom-left, bottom-right, top-right, top-left as the face is seen.
    static constexpr float kSteps[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<Corner> corners;
    for (const Face& face : kFaces) {
        for (const auto& step : kSteps) {
            Corner corner{};
            for (int axis = 0; axis < 3; ++axis) {
                corner.position[axis] =
                    0.5f * (face.normal[axis] + step[0] * face.right[axis] + step[1] * face.up[axis]);
                corner.normal[axis] = face.normal[axis];
            }
            corner.u = (step[0] + 1) / 2;
            corner.v = (1 - step[1]) / 2;
            corner.colour = face.colour;
            corners.push_back(corner);
        }
    }
    return corners;
}

// Two triangles a face, counter-clockwise.
inline std::vector<uint32_t> CubeIndices() {
    std::vector<uint32_t> indices;
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(face * 4 + k);
    }
    return indices;
}

// The entry of the normal table nearest `n`; the one equal to it where there is one.
inline uint8_t NearestNormal(const float (&n)[3]) {
    int best = 0;
    float bestDot = -2;
    for (int i = 0; i < kModelNormalCount; ++i) {
        const float dot = n[0] * modelNormals[i][0] + n[1] * modelNormals[i][1] + n[2] * modelNormals[i][2];
        if (dot > bestDot) bestDot = dot, best = i;
    }
    return static_cast<uint8_t>(best);
}

// The cube in the binary form, drawn left-handed, so z is written negated: 36 vertices taken three at a
// time, one colour per face, file v from the bottom. With `frames` above 1, frame f is the cube grown
// (f + 1) times.
inline std::string CubeBinary(int frames = 1) {
    const std::vector<Corner> corners = CubeCorners();
    const std::vector<uint32_t> indices = CubeIndices();
    BinaryModelWriter out;
    out.Header(frames, 6, static_cast<int32_t>(indices.size()));
    for (size_t face = 0; face < 6; ++face) out.Colour(corners[face * 4].colour);
    for (uint32_t index : indices) out.Pair(corners[index].u, 1 - corners[index].v);
    for (int f = 0; f < frames; ++f) {
        const float scale = static_cast<float>(f + 1);
        out.Frame(static_cast<int32_t>(indices.size()), {0.5f, 0.5f, 0.5f}, {scale, scale, scale});
        for (uint32_t index : indices) {
            const Corner& c = corners[index];
            const float normal[3] = {c.normal[0], c.normal[1], -c.normal[2]};
            out.Vertex(c.position[0] > 0, c.position[1] > 0, c.position[2] < 0, NearestNormal(normal),
                       static_cast<uint8_t>(index / 4));
        }
    }
    return out.bytes;
}

inline std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// With a point always, as .x exporters write floats.
inline std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return text;
}

inline float Channel(uint32_t colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
}

// A 2 × 2 24-bit BMP: red, green on the top row, blue, white below.
inline std::string TextureBmp() {
    std::string bmp = "BM";
    auto u32 = [&bmp](uint32_t value) {
        for (int i = 0; i < 4; ++i) bmp += static_cast<char>(value >> (8 * i));
    };
    auto u16 = [&bmp](uint16_t value) {
        bmp += static_cast<char>(value), bmp += static_cast<char>(value >> 8);
    };
    u32(54 + 16), u32(0), u32(54);
    u32(40), u32(2), u32(2), u16(1), u16(24), u32(0), u32(16), u32(2835), u32(2835), u32(0), u32(0);
    // Rows bottom first, blue green red, each padded to 4 bytes.
    bmp += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    bmp += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    return bmp;
}

// The picture TextureBmp decodes to, RGBA rows from the top.
inline std::vector<uint8_t> TextureRgba() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

// OBJ with vertex colours after the positions, v from the bottom; its material list names `texture`.
inline std::string CubeObj(const std::string& materialFile = "cube.mtl") {
    const std::vector<Corner> corners = CubeCorners();
    std::string obj = "# unit cube\nmtllib " + materialFile + "\n";
    for (const Corner& c : corners) {
        obj += "v " + Number(c.position[0]) + " " + Number(c.position[1]) + " " + Number(c.position[2]) +
               " " + Number(Channel(c.colour, 0)) + " " + Number(Channel(c.colour, 8)) + " " +
               Number(Channel(c.colour, 16)) + "\n";
    }
    for (const Corner& c : corners) obj += "vt " + Number(c.u) + " " + Number(1 - c.v) + "\n";
    for (const Corner& c : corners)
        obj += "vn " + Number(c.normal[0]) + " " + Number(c.normal[1]) + " " + Number(c.normal[2]) + "\n";
    obj += "usemtl skin\n";
    const std::vector<uint32_t> indices = CubeIndices();
    for (size_t k = 0; k < indices.size(); k += 3) {
        obj += "f";
        for (size_t j = k; j < k + 3; ++j) {
            const std::string n = std::to_string(indices[j] + 1);
            obj += " " + n + "/" + n + "/" + n;
        }
        obj += "\n";
    }
    return obj;
}

inline std::string CubeMtl(const std::string& texture = "tex.bmp") {
    return "newmtl skin\nKd 1 1 1\nmap_Kd " + texture + "\n";
}

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

inline std::string Base64(const std::string& bytes) {
    const auto& kDigits = kBase64Digits;
    std::string out;
    for (size_t k = 0; k < bytes.size(); k += 3) {
        uint32_t group = static_cast<uint8_t>(bytes[k]) << 16;
        if (k + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[k + 1]) << 8;
        if (k + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[k + 2]);
        out += kDigits[group >> 18 & 63];
        out += kDigits[group >> 12 & 63];
        out += k + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
        out += k + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// What a glTF cube has beyond the plain one.
struct GltfOptions {
    int targets = 0;            // morph targets, each the cube grown twice
    bool moving = false;        // an animation moving the node from x 0 at time 0 to x 1 at time 1
    std::string nodeMembers;    // e.g. "\"translation\":[0,0,1]"
    uint64_t vertexCount = 24;  // what the accessors say

    GltfOptions& Morph(int count = 1) { return targets = count, *this; }
    GltfOptions& Moving() { return moving = true, *this; }
    GltfOptions& Node(std::string members) { return nodeMembers = std::move(members), *this; }
    GltfOptions& Count(uint64_t count) { return vertexCount = count, *this; }
};

// The glTF buffer: positions, normals, texture coordinates (v from the top), colours, 16-bit indices, the
// morph target's position offsets, then the animation's key times and translations.
struct GltfBuffer {
    std::string bytes;
    size_t positions = 0, normals = 0, uvs = 0, colours = 0, indices = 0, morph = 0, times = 0, moves = 0;
};

inline GltfBuffer CubeGltfBuffer() {
    GltfBuffer buffer;
    auto f32 = [&buffer](float value) {
        const auto bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) buffer.bytes += static_cast<char>(bits >> (8 * i));
    };
    const std::vector<Corner> corners = CubeCorners();
    buffer.positions = buffer.bytes.size();
    for (const Corner& c : corners)
        for (float value : c.position) f32(value);
    buffer.normals = buffer.bytes.size();
    for (const Corner& c : corners)
        for (float value : c.normal) f32(value);
    buffer.uvs = buffer.bytes.size();
    for (const Corner& c : corners) f32(c.u), f32(c.v);
    buffer.colours = buffer.bytes.size();
    for (const Corner& c : corners)
        for (int shift : {0, 8, 16}) f32(Channel(c.colour, shift));
    buffer.indices = buffer.bytes.size();
    for (uint32_t index : CubeIndices()) buffer.bytes += static_cast<char>(index), buffer.bytes += '\0';
    buffer.morph = buffer.bytes.size();
    for (const Corner& c : corners)
        for (float value : c.position) f32(value);
    buffer.times = buffer.bytes.size();
    f32(0), f32(1);
    buffer.moves = buffer.bytes.size();
    for (float value : {0, 0, 0, 1, 0, 0}) f32(value);
    return buffer;
}

// The glTF text. `bufferUri` empty: the buffer is the binary chunk of a .glb; `imageSource` is the image
// object's members. `vertexCount` is what the accessors say (24 for the true cube).
inline std::string CubeGltfJson(const GltfBuffer& buffer, const std::string& bufferUri,
                                const std::string& imageSource, const GltfOptions& options) {
    const std::string count = std::to_string(options.vertexCount);
    auto view = [](size_t offset, size_t length) {
        return "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
               ",\"byteLength\":" + std::to_string(length) + "}";
    };
    std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],";
    json += "\"nodes\":[{\"mesh\":0" + (options.nodeMembers.empty() ? "" : "," + options.nodeMembers) + "}],";
    if (options.moving) {
        json +=
            "\"animations\":[{\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}}]"
            ","
            "\"samplers\":[{\"input\":6,\"output\":7}]}],";
    }
    json +=
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2,\"COLOR_"
        "0\":3},"
        "\"indices\":4,\"material\":0";
    for (int t = 0; t < options.targets; ++t)
        json += std::string(t == 0 ? ",\"targets\":[" : ",") + "{\"POSITION\":5}";
    if (options.targets > 0) json += "]";
    json += "}]";
    for (int t = 0; t < options.targets; ++t) json += t == 0 ? ",\"weights\":[0" : ",0";
    if (options.targets > 0) json += "]";
    json += "}],";
    json += "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],";
    json += "\"textures\":[{\"source\":0}],\"images\":[{" + imageSource + "}],";
    json += "\"accessors\":[";
    json += "{\"bufferView\":0,\"componentType\":5126,\"count\":" + count +
            ",\"type\":\"VEC3\",\"min\":[-0.5,-0.5,-0.5],\"max\":[0.5,0.5,0.5]},";
    json += "{\"bufferView\":1,\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC3\"},";
    json += "{\"bufferView\":2,\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC2\"},";
    json += "{\"bufferView\":3,\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC3\"},";
    json += "{\"bufferView\":4,\"componentType\":5123,\"count\":36,\"type\":\"SCALAR\"}";
    // The morph target and the animation's accessors are there whether used or not; they cost nothing.
    json += ",{\"bufferView\":6,\"componentType\":5126,\"count\":" + count +
            ",\"type\":\"VEC3\",\"min\":[-0.5,-0.5,-0.5],\"max\":[0.5,0.5,0.5]}";
    json +=
        ",{\"bufferView\":7,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[1]}";
    json += ",{\"bufferView\":8,\"componentType\":5126,\"count\":2,\"type\":\"VEC3\"}";
    json += "],\"bufferViews\":[";
    json += view(buffer.positions, buffer.normals - buffer.positions) + ",";
    json += view(buffer.normals, buffer.uvs - buffer.normals) + ",";
    json += view(buffer.uvs, buffer.colours - buffer.uvs) + ",";
    json += view(buffer.colours, buffer.indices - buffer.colours) + ",";
    json += view(buffer.indices, buffer.morph - buffer.indices);
    json += "," + view(buffer.bytes.size(), 0);  // the .glb's picture, placed after the buffer
    json += "," + view(buffer.morph, buffer.times - buffer.morph);
    json += "," + view(buffer.times, buffer.moves - buffer.times);
    json += "," + view(buffer.moves, buffer.bytes.size() - buffer.moves);
    json += "],\"buffers\":[{\"byteLength\":" + std::to_string(buffer.bytes.size());
    if (!bufferUri.empty()) json += ",\"uri\":\"" + bufferUri + "\"";
    json += "}]}";
    return json;
}

// .gltf with its buffer and picture as data URIs.
inline std::string CubeGltf(const GltfOptions& options = {}) {
    const GltfBuffer buffer = CubeGltfBuffer();
    return CubeGltfJson(buffer, "data:application/octet-stream;base64," + Base64(buffer.bytes),
                        "\"uri\":\"data:image/bmp;base64," + Base64(TextureBmp()) + "\"", options);
}

// .glb: the same JSON with the buffer, and the picture after it, in the binary chunk.
inline std::string CubeGlb() {
    GltfBuffer buffer = CubeGltfBuffer();
    const std::string picture = TextureBmp();
    const size_t pictureOffset = buffer.bytes.size();
    std::string json = CubeGltfJson(buffer, "", "\"bufferView\":5,\"mimeType\":\"image/bmp\"", {});
    // The picture's view was written empty at the buffer's end; it covers the picture now.
    const std::string emptyView = "\"byteOffset\":" + std::to_string(pictureOffset) + ",\"byteLength\":0}";
    json.replace(json.find(emptyView), emptyView.size(),
                 "\"byteOffset\":" + std::to_string(pictureOffset) +
                     ",\"byteLength\":" + std::to_string(picture.size()) + "}");
    buffer.bytes += picture;
    const std::string oldLength = "\"byteLength\":" + std::to_string(pictureOffset) + "}]}";
    json.replace(json.rfind(oldLength), oldLength.size(),
                 "\"byteLength\":" + std::to_string(buffer.bytes.size()) + "}]}");
    while (json.size() % 4) json += ' ';
    while (buffer.bytes.size() % 4) buffer.bytes += '\0';

    std::string glb;
    auto u32 = [&glb](uint32_t value) {
        for (int i = 0; i < 4; ++i) glb += static_cast<char>(value >> (8 * i));
    };
    glb += "glTF";
    u32(2), u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + buffer.bytes.size()));
    u32(static_cast<uint32_t>(json.size())), u32(0x4E4F534A);
    glb += json;
    u32(static_cast<uint32_t>(buffer.bytes.size())), u32(0x004E4942);
    glb += buffer.bytes;
    return glb;
}

// Text .x: left-handed with clockwise front faces, so z is written negated and the corners turn the other
// way; v from the top.
inline std::string CubeX(const std::string& texture = "tex.bmp") {
    const std::vector<Corner> corners = CubeCorners();
    const std::vector<uint32_t> indices = CubeIndices();
    auto list = [](size_t count, auto item) {
        std::string out;
        for (size_t k = 0; k < count; ++k) out += item(k) + (k + 1 < count ? ",\n" : ";\n");
        return out;
    };
    auto faces = [&] {
        return std::to_string(indices.size() / 3) + ";\n" + list(indices.size() / 3, [&](size_t t) {
                   return "3;" + std::to_string(indices[t * 3]) + "," + std::to_string(indices[t * 3 + 2]) +
                          "," + std::to_string(indices[t * 3 + 1]) + ";";
               });
    };
    std::string x = "xof 0302txt 0032\n";
    x += "Material skin {\n 1.0;1.0;1.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n TextureFilename { \"" +
         texture + "\"; }\n}\n";
    x += "Frame Root {\n FrameTransformMatrix { "
         "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n Mesh cube {\n";
    x += std::to_string(corners.size()) + ";\n" + list(corners.size(), [&](size_t k) {
             const Corner& c = corners[k];
             return Decimal(c.position[0]) + ";" + Decimal(c.position[1]) + ";" + Decimal(-c.position[2]) +
                    ";";
         });
    x += faces();
    x += "MeshNormals {\n" + std::to_string(corners.size()) + ";\n" + list(corners.size(), [&](size_t k) {
             const Corner& c = corners[k];
             return Decimal(c.normal[0]) + ";" + Decimal(c.normal[1]) + ";" + Decimal(-c.normal[2]) + ";";
         });
    x += faces() + "}\n";
    x += "MeshTextureCoords {\n" + std::to_string(corners.size()) + ";\n" +
         list(corners.size(),
              [&](size_t k) { return Decimal(corners[k].u) + ";" + Decimal(corners[k].v) + ";"; }) +
         "}\n";
    x += "MeshVertexColors {\n" + std::to_string(corners.size()) + ";\n" +
         list(corners.size(),
              [&](size_t k) {
                  const uint32_t colour = corners[k].colour;
                  return std::to_string(k) + ";" + Decimal(Channel(colour, 0)) + ";" +
                         Decimal(Channel(colour, 8)) + ";" + Decimal(Channel(colour, 16)) + ";1.0;;";
              }) +
         "}\n";
    x += "MeshMaterialList {\n1;\n" + std::to_string(indices.size() / 3) + ";\n" +
         list(indices.size() / 3, [](size_t) { return std::string("0"); }) + "{ skin }\n}\n";
    x += " }\n}\n";
    return x;
}

}  // namespace model_files
