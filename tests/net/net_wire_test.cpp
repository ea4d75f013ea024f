// The message header and payload forms, against a table of good and bad datagrams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net_wire.h"

namespace {

// Copies the text byte for byte, so embedded NULs and high bytes reach the decoder unchanged.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Ids run from 1 to count, all named "p": the 32-player list sits at the limit these tests pass,
// and 33 goes one past it.
std::vector<WirePlayer> ManyPlayers(uint32_t count) {
    std::vector<WirePlayer> players;
    for (uint32_t id = 1; id <= count; ++id) players.push_back({id, "p"});
    return players;
}

TEST(NetWire, HeaderIsTagTypeAndThreeLittleEndianWords) {
    const std::vector<uint8_t> bytes =
        EncodeWire(WireType::PlayerLeft, 0x01020304, 7, std::string("ab\0c", 4));
    // 21 bytes: the 4-byte tag, type byte 5, the sender 0x01020304 stored low byte first as 04 03
    // 02 01, the word 7, the length 4, then the 4 payload bytes.
    const std::string expected("KRVN\x05\x04\x03\x02\x01\x07\0\0\0\x04\0\0\0ab\0c", 21);
    EXPECT_EQ(Text(bytes), expected);

    const std::vector<uint8_t> closing = EncodeWire(WireType::Closing, 1, 0, {});
    // An empty payload leaves the 17-byte header alone.
    ASSERT_EQ(closing.size(), 17u);
    const std::optional<WireHeader> header = DecodeWireHeader(closing.data(), closing.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->type, WireType::Closing);
    EXPECT_EQ(header->sender, 1u);
    EXPECT_EQ(header->length, 0u);
}

TEST(NetWire, DecodingAcceptsOnlyWhatChecksOut) {
    const std::string good = Text(EncodeWire(WireType::GameMessage, 2, 0, "wxyz"));
    std::string badTag = good;
    // Each copy damages one byte of a good datagram: byte 3 is the tag's last letter and byte 4
    // the type.
    badTag[3] = 'M';
    std::string typeZero = good;
    typeZero[4] = 0;
    std::string typeEight = good;
    typeEight[4] = 8;
    std::string lengthLong = good;
    // Bytes 13 to 16 hold the length, low byte first, so this turns 4 into 5 with no fifth payload
    // byte behind it.
    lengthLong[13] = 5;
    std::string lengthHuge = good;
    // The length's top byte set to 0x80 claims more than 2^31 bytes.
    lengthHuge[16] = '\x80';
    // The encoder still builds a payload one byte over the limit, so the test can check that
    // decoding refuses it.
    const std::string oversized =
        Text(EncodeWire(WireType::GameMessage, 2, 0, std::string(kWireMaxPayloadBytes + 1, 'x')));
    const struct {
        const char* name;
        std::string datagram;
        bool accepted;
    } cases[] = {
        {"good", good, true},
        {"largest payload",
         Text(EncodeWire(WireType::GameMessage, 2, 0, std::string(kWireMaxPayloadBytes, 'x'))), true},
        {"empty", "", false},
        {"header cut short", good.substr(0, 16), false},
        {"payload cut short", good.substr(0, good.size() - 1), false},
        {"bytes beyond the length", good + "!", false},
        {"wrong tag", badTag, false},
        {"type 0", typeZero, false},
        {"unknown type", typeEight, false},
        {"length that lies", lengthLong, false},
        {"length past any payload", lengthHuge, false},
        {"payload over the limit", oversized, false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Bytes(c.datagram);
        EXPECT_EQ(DecodeWireHeader(bytes.data(), bytes.size()).has_value(), c.accepted) << c.name;
    }
    // A null buffer is refused even when the size claims a full header.
    EXPECT_FALSE(DecodeWireHeader(nullptr, 17));
}

TEST(NetWire, GameMessageCarriesKindAndAnyBytes) {
    const std::string text("a\0b\xff", 4);
    const std::vector<uint8_t> bytes = EncodeGameMessage(3, 0, 65535, text);
    const std::optional<WireHeader> header = DecodeWireHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(header);
    const std::optional<WireGameMessage> message =
        DecodeGameMessage(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 17, header->length));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, 65535u);
    EXPECT_EQ(message->text, text);

    EXPECT_FALSE(DecodeGameMessage("abc")) << "shorter than a kind";
    // Read low byte first, these four bytes give kind 65536, one past the 65535 accepted above.
    EXPECT_FALSE(DecodeGameMessage(std::string("\0\0\1\0", 4))) << "kind 65536 is the runtime's own";
}

TEST(NetWire, PlayerListRoundTripsAndRejectsDamage) {
    const std::vector<WirePlayer> players = {{1, "host"}, {2, std::string("a\0b", 3)}, {5, ""}};
    const std::string list = EncodePlayerList(players);
    // The second argument is the most players allowed: exactly 32 decodes.
    EXPECT_TRUE(DecodePlayerList(EncodePlayerList(ManyPlayers(32)), 32));
    const std::optional<std::vector<WirePlayer>> decoded = DecodePlayerList(list, 32);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 3u);
    EXPECT_EQ((*decoded)[1].id, 2u);
    EXPECT_EQ((*decoded)[1].name, players[1].name);
    EXPECT_EQ((*decoded)[2].name, "");

    const struct {
        const char* name;
        std::string payload;
    } bad[] = {
        {"empty", ""},
        {"cut short", list.substr(0, list.size() - 1)},
        {"bytes left over", list + "x"},
        {"more players than allowed", EncodePlayerList(ManyPlayers(33))},
        {"id 0", EncodePlayerList({{0, "x"}})},
        {"id twice", EncodePlayerList({{1, "x"}, {1, "y"}})},
        {"name too long", EncodePlayerList({{1, std::string(kWireMaxNameBytes + 1, 'n')}})},
        {"count that lies", std::string("\xff\xff\xff\x7f", 4)},
    };
    for (const auto& c : bad) EXPECT_FALSE(DecodePlayerList(c.payload, 32)) << c.name;
}

}  // namespace
