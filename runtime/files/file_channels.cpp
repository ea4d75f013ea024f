/*
 * Carries out the channel commands on the shared fileChannels table: each command maps its number
 * through CheckedChannel, then reads or writes that entry's handle. Reads add the bytes they
 * consume to the entry's position, which IsEndOfFile compares with the size OpenFileChannel
 * recorded. Fixed-width values pass through little-endian byte arrays, and read and write failures
 * raise a runtime error instead of returning.
 */
#include "files/file_channels.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/error_state.h"
#include "files/file_channel_table.h"
#include "files/line_reader.h"
#include "lang/number_text.h"

namespace {

// The channel a command names; a number outside 0..7 ends the program.
FileChannel& CheckedChannel(RtNumber channel) {
    // Truncated toward zero first, so 7.9 names channel 7 and -0.5 names channel 0, while 8 or -1
    // raises the argument error.
    const RtInt index = TruncateToInt(channel);
    if (index < 0 || index >= kFileChannelCount) RaiseRuntimeError(kErrorArgument);
    return fileChannels[index];
}

// The old file is closed before the fields reset; with size and position both 0, IsEndOfFile
// reports 1 for a cleared channel.
void Clear(FileChannel& entry) {
    entry.handle.Close();
    entry.size = 0;
    entry.position = 0;
}

// Fixed-width reads count their width before reading, whether or not the bytes then arrive.
void ReadExactly(RtNumber channel, void* bytes, uint32_t width) {
    FileChannel& entry = CheckedChannel(channel);
    // Example: a four-byte read at position 10 of a 12-byte file sets the position to 14, the read
    // comes back short and raises, and IsEndOfFile then reports 1.
    entry.position += width;
    if (entry.handle.Read(bytes, width) != static_cast<int64_t>(width)) RaiseRuntimeError(kErrorFile);
}

void WriteExactly(RtNumber channel, const void* bytes, int64_t count) {
    FileChannel& entry = CheckedChannel(channel);
    if (entry.handle.Write(bytes, count) != count) RaiseRuntimeError(kErrorFile);
}

// Values are stored least significant byte first, whatever the machine's own order.
template <int Width>
uint64_t FromLittleEndian(const uint8_t (&bytes)[Width]) {
    uint64_t value = 0;
    // Built from the last byte down: bytes {0x34, 0x12} give 0x12, then 0x1234.
    for (int i = Width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

template <int Width>
void WriteLittleEndian(RtNumber channel, uint64_t value) {
    uint8_t bytes[Width];
    // Byte i takes the bits from 8*i up, so 0x1234 at width 2 gives {0x34, 0x12}; bits above the
    // width are dropped.
    for (int i = 0; i < Width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    WriteExactly(channel, bytes, Width);
}

template <int Width>
void ReadUnsigned(RtNumber channel, RtNumber& out) {
    uint8_t bytes[Width];
    ReadExactly(channel, bytes, Width);
    out = static_cast<RtNumber>(FromLittleEndian(bytes));
}

void WriteTextLine(RtNumber channel, const char* text, uint32_t length) {
    std::string line(text, length);
    line += "\r\n";
    WriteExactly(channel, line.data(), static_cast<int64_t>(line.size()));
}

}  // namespace

RtNumber OpenFileChannel(RtNumber channel, const RtString& fileName, RtNumber readFlag) {
    FileChannel& entry = CheckedChannel(channel);
    // Reopening an open channel closes its old file first, and a failed open leaves the channel
    // closed with size and position 0.
    Clear(entry);
    if (readFlag != 0) {
        entry.handle =
            platform::File::Open(fileName.CStr(), {.access = platform::FileAccess::Read,
                                                   .disposition = platform::FileDisposition::OpenExisting,
                                                   .sharing = platform::FileSharing::None});
        if (!entry.handle.IsOpen()) return 0;
        entry.size = static_cast<uint32_t>(entry.handle.Size());
        return 1;
    }
    // The size stays 0 here, so IsEndOfFile reports 1 on a writing channel from the start.
    entry.handle =
        platform::File::Open(fileName.CStr(), {.access = platform::FileAccess::ReadWrite,
                                               .disposition = platform::FileDisposition::CreateAlways,
                                               .sharing = platform::FileSharing::None});
    return entry.handle.IsOpen() ? 1 : 0;
}

void CloseFileChannel(RtNumber channel) { Clear(CheckedChannel(channel)); }

RtNumber IsEndOfFile(RtNumber channel) {
    const RtInt index = TruncateToInt(channel);
    // Unlike CheckedChannel this does not raise: a channel outside 0..7 simply reads as at its
    // end.
    if (index < 0 || index >= kFileChannelCount) return 1;
    return fileChannels[index].position >= fileChannels[index].size ? 1 : 0;
}

RtNumber GetFileLength(const RtString& fileName) {
    const platform::File file = platform::File::Open(fileName.CStr(), {});
    if (!file.IsOpen()) return 0;
    const int64_t size = file.Size();
    return size > 0 ? static_cast<RtNumber>(size) : 0;
}

void ReadFileByte(RtNumber channel, RtNumber& out) { ReadUnsigned<1>(channel, out); }
void ReadFileWord(RtNumber channel, RtNumber& out) { ReadUnsigned<2>(channel, out); }
void ReadFileLong(RtNumber channel, RtNumber& out) { ReadUnsigned<4>(channel, out); }

void ReadFileDouble(RtNumber channel, RtNumber& out) {
    uint8_t bytes[8];
    ReadExactly(channel, bytes, 8);
    const uint64_t bits = FromLittleEndian(bytes);
    // The bits are copied into the number unchanged, with no numeric conversion.
    std::memcpy(&out, &bits, sizeof out);
}

void ReadFileString(RtNumber channel, RtString& out, RtNumber count) {
    const RtInt n = TruncateToInt(count);
    // Tested before CheckedChannel, so a count of 0 on channel 99 gives the empty text and no
    // error.
    if (n <= 0) {
        out = "";
        return;
    }
    FileChannel& entry = CheckedChannel(channel);
    // A count past the end of the file can only end in a short read: fail before reserving room for it.
    const int64_t at = entry.handle.Skip(0);
    // A negative offset leaves 0 bytes, so any positive count fails; at offset 90 of a 100-byte
    // file, a count of 12 adds 12 to the position and raises.
    const int64_t left = at >= 0 ? entry.handle.Size() - at : 0;
    if (n > left) {
        entry.position += static_cast<uint32_t>(n);
        RaiseRuntimeError(kErrorFile);
    }
    char* text = out.ReserveForWrite(static_cast<uint32_t>(n));
    // Zeroes n bytes and the one after them, so the text ends at the first zero byte read, or
    // after n bytes, before RecountLength measures it.
    std::memset(text, 0, static_cast<size_t>(n) + 1);
    ReadExactly(channel, text, static_cast<uint32_t>(n));
    out.RecountLength();
}

void ReadFileLine(RtNumber channel, RtString& out) {
    FileChannel& entry = CheckedChannel(channel);
    std::string line;
    int64_t consumed = 0;
    const bool ok = ReadTextLine(entry.handle, line, consumed);
    // The consumed bytes are counted before the success test, so a failing line read still moves
    // the position.
    entry.position += static_cast<uint32_t>(consumed);
    if (!ok) RaiseRuntimeError(kErrorFile);
    out = line.c_str();
}

void ReadFileNumber(RtNumber channel, RtNumber& out) {
    RtString line;
    ReadFileLine(channel, line);
    out = ParseNumberText(line.CStr());
}

void WriteFileByte(RtNumber channel, RtNumber value) {
    // The whole value is cast to 32 bits first, in two's complement: 300 writes byte 44 (0x2C),
    // and -1 writes 0xFF.
    WriteLittleEndian<1>(channel, static_cast<uint64_t>(static_cast<uint32_t>(TruncateToInt(value))));
}

void WriteFileWord(RtNumber channel, RtNumber value) {
    WriteLittleEndian<2>(channel, static_cast<uint64_t>(static_cast<uint32_t>(TruncateToInt(value))));
}

void WriteFileLong(RtNumber channel, RtNumber value) {
    // The full 32 bits, taken from a 64-bit truncation so that 0..4294967295 (every value ReadFileLong
    // gives) and negative values both come back as they were written.
    int64_t whole = 0;
    // Non-finite values and magnitudes of 9.2e18 or more write 0, which keeps the cast within
    // int64; 4294967295 and -1 both write FF FF FF FF.
    if (std::isfinite(value)) whole = std::fabs(value) < 9.2e18 ? static_cast<int64_t>(value) : 0;
    WriteLittleEndian<4>(channel, static_cast<uint64_t>(whole));
}

void WriteFileDouble(RtNumber channel, RtNumber value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian<8>(channel, bits);
}

void WriteFileString(RtNumber channel, const RtString& text) {
    WriteExactly(channel, text.CStr(), text.Length());
}

void WriteFileLine(RtNumber channel, const RtString& text) {
    WriteTextLine(channel, text.CStr(), text.Length());
}

void WriteFileNumber(RtNumber channel, RtNumber value) {
    char text[kNumberTextSize];
    const auto length = static_cast<uint32_t>(FormatNumberText(value, text));
    WriteTextLine(channel, text, length);
}

void CloseAllFileChannels() {
    for (int index = kFileChannelCount - 1; index >= 0; --index) Clear(fileChannels[index]);
}
