// The form of every message the multi-player layer sends: a 17-byte header, then the payload.
//   bytes 0..3   "KRVN"
//   byte  4      the message type
//   bytes 5..8   sender, bytes 9..12 receiver, bytes 13..16 payload length (unsigned 32-bit, little-endian)
// Decoding trusts nothing: a datagram that does not check out is dropped by the caller and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kWireHeaderBytes = 17;
// The game's text may be 64 KiB; a game message adds its kind in front.
constexpr size_t kWireKindBytes = 4;
constexpr size_t kWireMaxTextBytes = 64 * 1024;
// The longest payload of any type: a player list of 32 names, each kept to the longest text, is far less.
constexpr size_t kWireMaxPayloadBytes = kWireKindBytes + kWireMaxTextBytes;
// Player names are kept to this length, so that a full player list always fits one message.
constexpr size_t kWireMaxNameBytes = 256;

enum class WireType : uint8_t {
    JoinRequest = 1,   // player → host, sender 0, payload the name
    Welcome = 2,       // host → new player, receiver its id, payload the player list
    Refused = 3,       // host → would-be player, payload one byte: the reason
    PlayerJoined = 4,  // host → players, sender the new player, payload its name
    PlayerLeft = 5,    // host → players, sender the player gone
    GameMessage = 6,   // payload the kind (u32) then the text
    Closing = 7,       // either way: the sender leaves; from the host, the game ends
};

enum class RefusalReason : uint8_t { Full = 1, NotHosting = 2 };

struct WireHeader {
    WireType type = WireType::Closing;
    uint32_t sender = 0;
    uint32_t receiver = 0;
    uint32_t length = 0;
};

struct WirePlayer {
    uint32_t id = 0;
    std::string name;
};

// The header and payload as one datagram.
std::vector<uint8_t> EncodeWire(WireType type, uint32_t sender, uint32_t receiver, std::string_view payload);
// A game message: the kind, then the text.
std::vector<uint8_t> EncodeGameMessage(uint32_t sender, uint32_t receiver, uint32_t kind,
                                       std::string_view text);
// The same written into `out`, which holds GameMessageBytes(text.size()) bytes: a sender writes straight
// into the datagram it sends, with no copy in between.
size_t GameMessageBytes(size_t textBytes);
void WriteGameMessage(uint8_t* out, uint32_t sender, uint32_t receiver, uint32_t kind, std::string_view text);
// A player list: the count, then per player its id, the name's length and the name.
std::string EncodePlayerList(const std::vector<WirePlayer>& players);

// The header when the tag is "KRVN", the type known, the length exactly the bytes after the header and no
// more than the largest payload; empty otherwise.
std::optional<WireHeader> DecodeWireHeader(const uint8_t* bytes, size_t count);

struct WireGameMessage {
    uint32_t kind = 0;
    std::string_view text;
};
// The kind (0..65535) and text of a game message's payload; empty when it is shorter than a kind or the
// kind is out of range.
std::optional<WireGameMessage> DecodeGameMessage(std::string_view payload);
// The players of a list payload; empty when the count or a length runs past the end, bytes are left over, a
// name is too long, an id is 0 or appears twice, or there are more than `maxPlayers`.
std::optional<std::vector<WirePlayer>> DecodePlayerList(std::string_view payload, size_t maxPlayers);
