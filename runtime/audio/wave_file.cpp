/*
 * Parses WAV sound data from a file or a memory block with one parser that reads a fixed sequence
 * of parts. Each ReadWaveFile overload wraps its input in a WaveSource and hands it to
 * ParseOrClear, which empties the result, runs ParseWave, and empties it again on failure.
 * ParseWave reads the 36-byte header, may skip a format extension and a fact chunk, and then reads
 * the data chunk in one piece after checking its length against what remains.
 */
#include "audio/wave_file.h"

#include <cstring>

#include "platform/files.h"

namespace {

// Twelve bytes of RIFF header, eight of fmt chunk header and sixteen of format body.
constexpr size_t kHeaderSize = 36;
constexpr int64_t kFormatExtensionSkip = 14;

// Where the parser reads from: a file or a block of memory. Reads are all-or-nothing.
class WaveSource {
  public:
    virtual ~WaveSource() = default;
    virtual bool Read(void* buffer, size_t count) = 0;
    virtual bool Skip(uint64_t count) = 0;
    virtual uint64_t Remaining() const = 0;
};

// Keeps its own position against the size taken at construction, so Remaining needs no query of
// the file.
class FileSource final : public WaveSource {
  public:
    explicit FileSource(platform::File& file) : file_(file), size_(file.Size()) {}
    bool Read(void* buffer, size_t count) override {
        const auto wanted = static_cast<int64_t>(count);
        // A short read fails and leaves position_ unchanged.
        if (file_.Read(buffer, wanted) != wanted) return false;
        position_ += wanted;
        return true;
    }
    bool Skip(uint64_t count) override {
        // Refused before seeking, so a skip past the recorded end fails instead of moving the
        // file.
        if (count > Remaining()) return false;
        if (file_.Skip(static_cast<int64_t>(count)) < 0) return false;
        position_ += static_cast<int64_t>(count);
        return true;
    }
    uint64_t Remaining() const override {
        // Held at 0 once the position has passed the recorded size.
        return size_ > position_ ? static_cast<uint64_t>(size_ - position_) : 0;
    }

  private:
    platform::File& file_;
    int64_t size_;
    int64_t position_ = 0;
};

class MemorySource final : public WaveSource {
  public:
    MemorySource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    bool Read(void* buffer, size_t count) override {
        if (count > Remaining()) return false;
        if (count > 0) std::memcpy(buffer, bytes_ + position_, count);
        position_ += count;
        return true;
    }
    bool Skip(uint64_t count) override {
        if (count > Remaining()) return false;
        position_ += static_cast<size_t>(count);
        return true;
    }
    // Cannot wrap, because position_ only advances by amounts already checked against Remaining.
    uint64_t Remaining() const override { return size_ - position_; }

  private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

// Little-endian: the bytes 0x44 0xAC give 0xAC44, which is 44100.
uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Little32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct ChunkHeader {
    char id[4];
    uint32_t length;
};

bool ReadChunkHeader(WaveSource& source, ChunkHeader& header) {
    uint8_t bytes[8];
    if (!source.Read(bytes, sizeof bytes)) return false;
    std::memcpy(header.id, bytes, 4);
    header.length = Little32(bytes + 4);
    return true;
}

// Compares only the four id bytes; the literal's terminator is ignored.
bool IsChunk(const ChunkHeader& header, const char (&id)[5]) { return std::memcmp(header.id, id, 4) == 0; }

bool ParseWave(WaveSource& source, WaveData& wave) {
    uint8_t header[kHeaderSize];
    if (!source.Read(header, sizeof header)) return false;
    const uint32_t formatLength = Little32(header + 16);
    const uint8_t* format = header + 20;
    WaveFormat& f = wave.format;
    f.formatTag = Little16(format);
    const uint16_t fileChannels = Little16(format + 2);
    f.channels = fileChannels <= 1 ? 1 : 2;
    f.samplesPerSecond = Little32(format + 4);
    f.blockAlign = Little16(format + 12);
    f.bitsPerSample = Little16(format + 14);
    // Derived instead of read from offset 8 of the format, so 22050 samples with 4-byte blocks
    // give 88200.
    f.bytesPerSecond = f.samplesPerSecond * f.blockAlign;

    // Whatever the format chunk's length, a longer one is taken to end 14 bytes later.
    if (formatLength != 16 && !source.Skip(kFormatExtensionSkip)) return false;

    ChunkHeader chunk;
    if (!ReadChunkHeader(source, chunk)) return false;
    // At most one fact chunk is passed over; its body is skipped by its stated length, and the
    // header after it must be data.
    if (IsChunk(chunk, "fact") && (!source.Skip(chunk.length) || !ReadChunkHeader(source, chunk)))
        return false;
    if (!IsChunk(chunk, "data")) return false;

    // The size is checked against what the source holds before anything is allocated for it.
    if (chunk.length < kSmallestWaveData || chunk.length > kLargestWaveData) return false;
    if (chunk.length > source.Remaining()) return false;
    wave.samples.resize(chunk.length);
    return source.Read(wave.samples.data(), chunk.length);
}

bool ParseOrClear(WaveSource& source, WaveData& wave) {
    // Cleared first so nothing from an earlier parse survives, and cleared again on failure so a
    // partly filled result is never kept.
    wave = {};
    if (ParseWave(source, wave)) return true;
    wave = {};
    return false;
}

}  // namespace

bool ReadWaveFile(std::string_view path, WaveData& wave) {
    platform::File file = platform::File::Open(path, {.access = platform::FileAccess::Read,
                                                      .disposition = platform::FileDisposition::OpenExisting,
                                                      .sharing = platform::FileSharing::None});
    if (!file.IsOpen()) {
        wave = {};
        return false;
    }
    FileSource source(file);
    return ParseOrClear(source, wave);
}

bool ReadWaveFile(const uint8_t* bytes, size_t size, WaveData& wave) {
    // A null block is read as empty, so the first header read fails without touching memory.
    MemorySource source(bytes, bytes ? size : 0);
    return ParseOrClear(source, wave);
}
