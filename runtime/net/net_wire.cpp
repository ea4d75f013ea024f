/*
 * Builds and checks the datagrams the multi-player layer exchanges, with all numbers
 * little-endian. Encoders write the 17-byte header through WriteHeader and place the payload after
 * it. Decoders check the header first, then read the payload through PayloadReader, which fails
 * rather than read past the end. A decoded game message keeps its text as a view into the caller's
 * payload, so that payload must outlive it.
 */
#include "net/net_wire.h"

#include <algorithm>

namespace {

// Every datagram opens with these four bytes, and DecodeWireHeader drops any that does not.
constexpr char kTag[4] = {'K', 'R', 'V', 'N'};

void PutU32(std::string& out, uint32_t value) {
    // The low byte goes first, so 0x01020304 appends 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// This is the inverse of PutU32, and the caller guarantees four readable bytes.
uint32_t GetU32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// Reads from the front of a payload, refusing to run past its end.
class PayloadReader {
  public:
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}
    bool U32(uint32_t& value) {
        if (bytes_.size() < 4) return false;
        value = GetU32(reinterpret_cast<const uint8_t*>(bytes_.data()));
        bytes_.remove_prefix(4);
        return true;
    }
    // A count larger than what remains fails and leaves the reader's position unchanged.
    bool Text(size_t count, std::string_view& text) {
        if (bytes_.size() < count) return false;
        text = bytes_.substr(0, count);
        bytes_.remove_prefix(count);
        return true;
    }
    std::string_view Rest() const { return bytes_; }

  private:
    std::string_view bytes_;
};

// out must hold at least kWireHeaderBytes. The payload length is stored in 32 bits.
void WriteHeader(uint8_t* out, WireType type, uint32_t sender, uint32_t receiver, size_t payloadBytes) {
    std::copy(std::begin(kTag), std::end(kTag), out);
    out[4] = static_cast<uint8_t>(type);
    PutU32(out + 5, sender);
    PutU32(out + 9, receiver);
    PutU32(out + 13, static_cast<uint32_t>(payloadBytes));
}

std::vector<uint8_t> HeaderFor(WireType type, uint32_t sender, uint32_t receiver, size_t payloadBytes) {
    // The vector is sized for header and payload at once, with the payload bytes left zero until
    // the caller copies them in.
    std::vector<uint8_t> bytes(kWireHeaderBytes + payloadBytes);
    WriteHeader(bytes.data(), type, sender, receiver, payloadBytes);
    return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeWire(WireType type, uint32_t sender, uint32_t receiver, std::string_view payload) {
    std::vector<uint8_t> bytes = HeaderFor(type, sender, receiver, payload.size());
    std::copy(payload.begin(), payload.end(), bytes.begin() + kWireHeaderBytes);
    return bytes;
}

std::vector<uint8_t> EncodeGameMessage(uint32_t sender, uint32_t receiver, uint32_t kind,
                                       std::string_view text) {
    // A 10-byte text makes 17 + 4 + 10 = 31 bytes.
    std::vector<uint8_t> bytes(GameMessageBytes(text.size()));
    WriteGameMessage(bytes.data(), sender, receiver, kind, text);
    return bytes;
}

size_t GameMessageBytes(size_t textBytes) { return kWireHeaderBytes + kWireKindBytes + textBytes; }

void WriteGameMessage(uint8_t* out, uint32_t sender, uint32_t receiver, uint32_t kind,
                      std::string_view text) {
    // The header's length counts the kind too, so a 10-byte text records 14.
    WriteHeader(out, WireType::GameMessage, sender, receiver, kWireKindBytes + text.size());
    PutU32(out + kWireHeaderBytes, kind);
    std::copy(text.begin(), text.end(), out + kWireHeaderBytes + kWireKindBytes);
}

std::string EncodePlayerList(const std::vector<WirePlayer>& players) {
    std::string out;
    // Two players named "ab" and "cde" give 4 + (8 + 2) + (8 + 3) = 25 bytes.
    PutU32(out, static_cast<uint32_t>(players.size()));
    for (const WirePlayer& player : players) {
        PutU32(out, player.id);
        PutU32(out, static_cast<uint32_t>(player.name.size()));
        out += player.name;
    }
    return out;
}

std::optional<WireHeader> DecodeWireHeader(const uint8_t* bytes, size_t count) {
    // Any failed check returns empty. The tag is compared only after the count is known to cover
    // the whole header.
    if (bytes == nullptr || count < kWireHeaderBytes ||
        !std::equal(std::begin(kTag), std::end(kTag), bytes)) {
        return std::nullopt;
    }
    const uint8_t type = bytes[4];
    if (type < static_cast<uint8_t>(WireType::JoinRequest) ||
        type > static_cast<uint8_t>(WireType::Closing)) {
        return std::nullopt;
    }
    WireHeader header;
    header.type = static_cast<WireType>(type);
    header.sender = GetU32(bytes + 5);
    header.receiver = GetU32(bytes + 9);
    header.length = GetU32(bytes + 13);
    // The length must match the datagram exactly: a 31-byte datagram needs 14, and a datagram one
    // byte longer or shorter is dropped.
    if (header.length != count - kWireHeaderBytes || header.length > kWireMaxPayloadBytes)
        return std::nullopt;
    return header;
}

std::optional<WireGameMessage> DecodeGameMessage(std::string_view payload) {
    PayloadReader reader(payload);
    WireGameMessage message;
    if (!reader.U32(message.kind) || message.kind > 0xFFFF) return std::nullopt;
    // The text is a view into the payload, not a copy, and holds everything after the four kind
    // bytes.
    message.text = reader.Rest();
    if (message.text.size() > kWireMaxTextBytes) return std::nullopt;
    return message;
}

std::optional<std::vector<WirePlayer>> DecodePlayerList(std::string_view payload, size_t maxPlayers) {
    PayloadReader reader(payload);
    uint32_t count = 0;
    // The count is checked against maxPlayers before any entry is read, so a huge count cannot
    // drive a long loop.
    if (!reader.U32(count) || count > maxPlayers) return std::nullopt;
    std::vector<WirePlayer> players;
    for (uint32_t i = 0; i < count; ++i) {
        WirePlayer player;
        uint32_t nameBytes = 0;
        std::string_view name;
        // The checks run in order, so a name length is validated before Text reads it, and an id
        // of 0 fails even when its name is valid.
        if (!reader.U32(player.id) || !reader.U32(nameBytes) || player.id == 0 ||
            nameBytes > kWireMaxNameBytes || !reader.Text(nameBytes, name)) {
            return std::nullopt;
        }
        // Each entry is compared against those already read. With at most maxPlayers entries, this
        // quadratic check stays small.
        const bool repeated = std::any_of(players.begin(), players.end(),
                                          [&](const WirePlayer& other) { return other.id == player.id; });
        if (repeated) return std::nullopt;
        player.name = std::string(name);
        players.push_back(std::move(player));
    }
    // Leftover bytes mean the count or a length disagreed with the payload, so the whole list is
    // refused.
    if (!reader.Rest().empty()) return std::nullopt;
    return players;
}
