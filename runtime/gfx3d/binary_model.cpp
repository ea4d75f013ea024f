/*
 * Reads the runtime's binary model format from a byte image and checks its declared sizes.
 * LoadBinaryModel resolves a media name, and ReadModelFile pulls the whole file in only after its
 * four-byte magic matches. ReadBinaryModel then parses the image with an ImageReader: the header,
 * the colour list, the texture pairs, and each frame's offsets, scales and vertex records. Every
 * count is checked with Holds before it sizes a vector, and any failure leaves the MeshObject
 * reset. BinaryModelWithinLimits walks the same layout but reads only the header and the frame
 * headers.
 */
#include "gfx3d/binary_model.h"

#include <bit>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error_log.h"
#include "files/media_lookup.h"
#include "gfx3d/model_normals.h"
#include "platform/files.h"

namespace {

// Header layout: a 4-byte magic, an 8-byte version, then three 4-byte counts (frames, colours,
// texture pairs), 24 bytes in all.
constexpr size_t kHeaderSize = 24;
constexpr size_t kColourSize = 4;
constexpr size_t kTexturePairSize = 8;
// Frame header layout: a 4-byte vertex count, then three 4-byte offsets and three 4-byte scales.
constexpr size_t kFrameHeaderSize = 4 + 6 * 4;
// Vertex record layout: x, y, z, normal index and colour index, one byte each.
constexpr size_t kVertexRecordSize = 5;

// Little-endian fields from a bounded image. A read past the end fails and reads nothing.
class ImageReader {
  public:
    ImageReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // position_ never passes size_, because every read checks Remaining first, so this subtraction
    // cannot wrap.
    size_t Remaining() const { return size_ - position_; }

    bool U32(uint32_t& value) {
        if (Remaining() < 4) return false;
        const uint8_t* p = data_ + position_;
        // The top byte is widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more
        // is not shifted into the sign bit of a promoted int.
        value = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        position_ += 4;
        return true;
    }
    bool I32(int32_t& value) {
        uint32_t bits = 0;
        if (!U32(bits)) return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool F32(float& value) {
        uint32_t bits = 0;
        if (!U32(bits)) return false;
        value = std::bit_cast<float>(bits);
        return true;
    }
    bool F64(double& value) {
        uint32_t low = 0, high = 0;
        // Remaining is checked up front so a 4–7 byte tail consumes nothing; otherwise the low
        // word could be read and the position advanced before the high word failed.
        if (Remaining() < 8 || !U32(low) || !U32(high)) return false;
        value = std::bit_cast<double>(static_cast<uint64_t>(high) << 32 | low);
        return true;
    }
    bool Bytes(uint8_t* out, size_t count) {
        if (Remaining() < count) return false;
        for (size_t i = 0; i < count; ++i) out[i] = data_[position_ + i];
        position_ += count;
        return true;
    }

    // A count of records of `recordSize` bytes that the rest of the image can hold; a negative one never.
    bool Holds(int32_t count, size_t recordSize) const {
        // The product is taken in 64 bits, so a count near 2^31 times 28 cannot wrap. For example,
        // 1000 records of 5 bytes need 5000 bytes left.
        return count >= 0 && static_cast<uint64_t>(count) * recordSize <= Remaining();
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Example: colour 0x00336699 with shift 8 gives 0x66 = 102, which is 0.4.
float ColourByte(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; }

void SetVector(float (&to)[3], const float (&from)[3]) {
    for (int axis = 0; axis < 3; ++axis) to[axis] = from[axis];
}

// An index past the table (bytes go to 255) takes entry 0, like the reserved vectors.
const float (&NormalAt(uint8_t index))[3] { return modelNormals[index < kModelNormalCount ? index : 0]; }

RenderVertex BuildRenderVertex(const MeshObject& model, const ModelFrame& frame, size_t k) {
    const ModelVertex& vertex = frame.vertices[k];
    RenderVertex out{};
    const uint8_t position[3] = {vertex.x, vertex.y, vertex.z};
    for (int axis = 0; axis < 3; ++axis)
        out.position[axis] = frame.scale[axis] * (static_cast<float>(position[axis]) - frame.offset[axis]);
    SetVector(out.normal, NormalAt(vertex.normalIndex));
    // A file may hold fewer texture pairs than vertices: the missing ones are (0, 0).
    if (k < model.textureU.size()) {
        out.u = model.textureU[k];
        // v is stored negated; ModelFromMeshObject relies on this and adds 1 to turn it into a
        // coordinate from the top edge.
        out.v = -model.textureV[k];
    }
    // Tangent and binormal are both set to entry 0 of the normal table rather than derived from
    // the mesh.
    SetVector(out.tangent, modelNormals[0]);
    SetVector(out.binormal, modelNormals[0]);
    // An index past the colour list has no colour to give: drawn white, like a vertex without one.
    out.colour = vertex.colourIndex < model.colours.size() ? model.colours[vertex.colourIndex] : 0xFFFFFFFF;
    out.colourIndex = vertex.colourIndex;
    // Values at or above kNoColour mean no colour; the 0xFFFFFFFF fallback above always falls into
    // this case.
    if (out.colour >= kNoColour) {
        out.red = out.green = out.blue = 1.0f;
    } else {
        // Red comes from the low byte because colours are laid out 0x00BBGGRR.
        out.red = ColourByte(out.colour, 0);
        out.green = ColourByte(out.colour, 8);
        out.blue = ColourByte(out.colour, 16);
    }
    return out;
}

ModelReadResult ReadFrames(MeshObject& model, ImageReader& in, int32_t frameCount, bool buildRenderData) {
    // Checks that every frame header could fit before reserving, so a huge declared frame count
    // cannot force a large reservation; each vertex count is checked again per frame.
    if (!in.Holds(frameCount, kFrameHeaderSize)) return ModelReadResult::ReadError;
    model.frames.reserve(static_cast<size_t>(frameCount));
    for (int32_t f = 0; f < frameCount; ++f) {
        ModelFrame frame{};
        int32_t vertexCount = 0;
        if (!in.I32(vertexCount)) return ModelReadResult::ReadError;
        for (float& offset : frame.offset) {
            if (!in.F32(offset)) return ModelReadResult::ReadError;
        }
        for (float& scale : frame.scale) {
            if (!in.F32(scale)) return ModelReadResult::ReadError;
        }

        // The vertex count is checked against the bytes left before the resize, so the allocation
        // is bounded by the image size.
        if (!in.Holds(vertexCount, kVertexRecordSize)) return ModelReadResult::ReadError;
        frame.vertices.resize(static_cast<size_t>(vertexCount));
        for (ModelVertex& vertex : frame.vertices) {
            uint8_t record[kVertexRecordSize];
            if (!in.Bytes(record, sizeof(record))) return ModelReadResult::ReadError;
            vertex = ModelVertex{record[0], record[1], record[2], record[3], record[4]};
        }
        // Render vertices read model.colours and textureU/V, so ReadFrames must run after
        // ReadModel has filled those.
        if (buildRenderData) {
            frame.renderVertices.reserve(frame.vertices.size());
            for (size_t k = 0; k < frame.vertices.size(); ++k)
                frame.renderVertices.push_back(BuildRenderVertex(model, frame, k));
        }
        model.frames.push_back(std::move(frame));
    }
    return ModelReadResult::Loaded;
}

ModelReadResult ReadModel(MeshObject& model, ImageReader& in, bool buildRenderData) {
    uint32_t magic = 0;
    // A wrong magic is OtherFormat rather than ReadError, so files meant for other readers pass
    // through silently.
    if (!in.U32(magic) || magic != kBinaryModelMagic) return ModelReadResult::OtherFormat;

    double version = 0;
    int32_t frameCount = 0, colourCount = 0, pairCount = 0;
    if (!in.F64(version) || !in.I32(frameCount) || !in.I32(colourCount) || !in.I32(pairCount))
        return ModelReadResult::ReadError;
    // The version is compared only after the whole header is read, so a header shorter than 24
    // bytes is ReadError even when its magic matches.
    if (version != kBinaryModelVersion) return ModelReadResult::WrongVersion;

    if (!in.Holds(colourCount, kColourSize)) return ModelReadResult::ReadError;
    model.colours.resize(static_cast<size_t>(colourCount));
    for (uint32_t& colour : model.colours) {
        if (!in.U32(colour)) return ModelReadResult::ReadError;
    }

    if (!in.Holds(pairCount, kTexturePairSize)) return ModelReadResult::ReadError;
    model.textureU.resize(static_cast<size_t>(pairCount));
    model.textureV.resize(static_cast<size_t>(pairCount));
    for (int32_t k = 0; k < pairCount; ++k) {
        if (!in.F32(model.textureU[k]) || !in.F32(model.textureV[k])) return ModelReadResult::ReadError;
    }

    return ReadFrames(model, in, frameCount, buildRenderData);
}

// The whole file, read after its magic proved it is a binary model, so a large file of another kind is
// not read in for nothing.
ModelReadResult ReadModelFile(const std::string& path, std::vector<uint8_t>& image) {
    platform::File file = platform::File::Open(path, platform::FileOpenOptions{});
    // A file that cannot be opened counts as OtherFormat, so LoadBinaryModel reports nothing for
    // it.
    if (!file.IsOpen()) return ModelReadResult::OtherFormat;
    uint8_t magic[4] = {};
    if (file.Read(magic, sizeof(magic)) != sizeof(magic)) return ModelReadResult::OtherFormat;
    ImageReader magicReader(magic, sizeof(magic));
    uint32_t value = 0;
    if (!magicReader.U32(value) || value != kBinaryModelMagic) return ModelReadResult::OtherFormat;

    const int64_t size = file.Size();
    // Seeks back to the start because the magic read moved the file position; the image holds the
    // magic again for ReadModel to check. A file shorter than the header is ReadError.
    if (size < static_cast<int64_t>(kHeaderSize) || file.Seek(0) != 0) return ModelReadResult::ReadError;
    try {
        // A file size too large to allocate surfaces here as bad_alloc or length_error and becomes
        // AllocationError.
        image.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return ModelReadResult::AllocationError;
    } catch (const std::length_error&) {
        return ModelReadResult::AllocationError;
    }
    size_t done = 0;
    while (done < image.size()) {
        const int64_t got = file.Read(image.data() + done, static_cast<int64_t>(image.size() - done));
        // A zero or failed read ends the loop; if the truncated image is missing records,
        // ReadModel later refuses it as ReadError.
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // A file cut short since its size was taken reads as far as it goes.
    image.resize(done);
    return ModelReadResult::Loaded;
}

}  // namespace

ModelReadResult ReadBinaryModel(MeshObject& model, const uint8_t* data, size_t size, bool buildRenderData) {
    // Resets first so that nothing from an earlier load survives in the model, whatever the
    // result.
    model.Reset();
    ModelReadResult result;
    try {
        // A null data pointer is read as an empty image, which gives OtherFormat.
        ImageReader in(data, data ? size : 0);
        result = ReadModel(model, in, buildRenderData);
    } catch (const std::bad_alloc&) {
        result = ModelReadResult::AllocationError;
    }
    if (result == ModelReadResult::Loaded) {
        model.loaded = 1;
    } else {
        model.Reset();
    }
    return result;
}

bool LoadBinaryModel(MeshObject& model, const char* fileName, bool buildRenderData) {
    model.Reset();
    // A null file name is handled as an empty string, both for the lookup and for the error log.
    const char* name = fileName ? fileName : "";
    std::string path;
    if (!ResolveMediaFile(mediaLookup, name, path)) return false;

    std::vector<uint8_t> image;
    ModelReadResult result = ReadModelFile(path, image);
    if (result == ModelReadResult::Loaded)
        result = ReadBinaryModel(model, image.data(), image.size(), buildRenderData);

    // Called for every result; it stays silent for Loaded and OtherFormat.
    ReportBinaryModelFailure(result, name);
    return result == ModelReadResult::Loaded;
}

void ReportBinaryModelFailure(ModelReadResult result, const char* fileName) {
    switch (result) {
        case ModelReadResult::Loaded:
        case ModelReadResult::OtherFormat:
            // Files of the other model forms have readers of their own; this one has nothing to say.
            return;
        case ModelReadResult::WrongVersion:
            AppendErrorLogLine("Wrong .ddd version.");
            AppendErrorLogLine("# read error");
            break;
        case ModelReadResult::ReadError:
            AppendErrorLogLine("# read error");
            break;
        case ModelReadResult::AllocationError:
            AppendErrorLogLine("# malloc error");
            break;
    }
    // The file name is written after the reason lines of every case that reaches here.
    AppendErrorLogLine(fileName ? fileName : "");
}

bool BinaryModelWithinLimits(const uint8_t* data, size_t size, const BinaryModelLimits& limits) {
    // A header too short to read passes, because refusing a truncated file is ReadModel's job.
    ImageReader in(data, data ? size : 0);
    uint32_t magic = 0;
    double version = 0;
    int32_t frameCount = 0, colourCount = 0, pairCount = 0;
    if (!in.U32(magic) || !in.F64(version) || !in.I32(frameCount) || !in.I32(colourCount) ||
        !in.I32(pairCount))
        return true;
    // A negative frame count passes this test and skips the loop below, so it passes the whole
    // check.
    if (frameCount > 0 && static_cast<uint32_t>(frameCount) > limits.frames) return false;
    if (colourCount < 0 || pairCount < 0) return true;
    // Walked without reading the vertices: each frame header says how far the next one is.
    uint64_t position = kHeaderSize + uint64_t{4} * static_cast<uint32_t>(colourCount) +
                        uint64_t{8} * static_cast<uint32_t>(pairCount);
    uint64_t total = 0;
    // Stops at the end of the image, so frames whose header lies beyond it are not counted.
    for (int32_t f = 0; f < frameCount && position + 4 <= size; ++f) {
        ImageReader frame(data + position, size - position);
        int32_t vertexCount = 0;
        // The result can be ignored because position + 4 <= size guarantees the four bytes are
        // there.
        frame.I32(vertexCount);
        if (vertexCount < 0) return true;
        total += static_cast<uint32_t>(vertexCount);
        // Both the per-frame limit and the running total are checked. Example: three frames of 400
        // vertices against frameVertices 1000 fail at the third frame, when the total reaches
        // 1200.
        if (static_cast<uint32_t>(vertexCount) > limits.vertices || total > limits.frameVertices)
            return false;
        // Next header offset: the 28-byte frame header plus 5 bytes per vertex. Example: 100
        // vertices move the position 528 bytes on.
        position += kFrameHeaderSize + uint64_t{kVertexRecordSize} * static_cast<uint32_t>(vertexCount);
    }
    return true;
}
