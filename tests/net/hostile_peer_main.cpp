// What the network tests throw at a game's port, on ENet and bare UDP directly, not through the runtime:
//   hostile-peer free-port                  prints a UDP port nothing listens on at the moment
//   hostile-peer random ADDRESS PORT COUNT  sends COUNT datagrams of random bytes
//   hostile-peer enet ADDRESS PORT          joins as a player, then sends malformed and forged messages;
//                                           prints "sent N bad" and leaves
// Exit status 0 when everything was sent, 1 otherwise.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/net_wire.h"

namespace {

int FreePort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 1;
    }
    close(fd);
    std::printf("%d\n", ntohs(address.sin_port));
    return 0;
}

int SendRandom(const char* host, int port, int count) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || inet_pton(AF_INET, host, &address.sin_addr) != 1) return 1;
    std::mt19937 random(12345);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        bytes.resize(1 + random() % 1400);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // A pause now and then, so that the datagrams are not simply lost in a full socket buffer.
        if (i % 50 == 49) usleep(2000);
    }
    close(fd);
    std::printf("sent %d random\n", count);
    return 0;
}

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A datagram as the layer writes one, with every field given, so that any of them can lie.
std::string Datagram(const char* tag, uint8_t type, uint32_t sender, uint32_t receiver, uint32_t length,
                     const std::string& payload) {
    std::string out(tag, 4);
    out.push_back(static_cast<char>(type));
    PutU32(out, sender);
    PutU32(out, receiver);
    PutU32(out, length);
    return out + payload;
}

std::string GamePayload(uint32_t kind, const std::string& text) {
    std::string payload;
    PutU32(payload, kind);
    return payload + text;
}

// Services the connection until an event of `type` comes or `ms` pass; false when it does not come.
bool Await(ENetHost* client, ENetEventType type, uint32_t ms, ENetEvent& event) {
    const uint32_t end = enet_time_get() + ms;
    while (enet_time_get() < end) {
        if (enet_host_service(client, &event, 10) > 0) {
            if (event.type == type) return true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) return false;
        }
    }
    return false;
}

void SendDatagram(ENetPeer* peer, const std::string& bytes) {
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

int SendBadFrom(ENetHost* client, const ENetAddress& address);

int SendBad(const char* host, int port) {
    if (enet_initialize() != 0) return 1;
    ENetAddress address{};
    enet_address_set_host(&address, host);
    address.port = static_cast<uint16_t>(port);
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    if (client == nullptr) return 1;
    // The game's datagrams carry ENet's checksum; without it the host would not even hear the connection.
    client->checksum = enet_crc32;
    const int status = SendBadFrom(client, address);
    enet_host_destroy(client);
    enet_deinitialize();
    return status;
}

int SendBadFrom(ENetHost* client, const ENetAddress& address) {
    ENetPeer* peer = enet_host_connect(client, &address, 2, 0);
    ENetEvent event;
    if (peer == nullptr || !Await(client, ENET_EVENT_TYPE_CONNECT, 5000, event)) {
        std::printf("no connection\n");
        return 1;
    }
    const std::string name = "mallory";
    SendDatagram(peer, Datagram("KRVN", static_cast<uint8_t>(WireType::JoinRequest), 0, 0,
                                static_cast<uint32_t>(name.size()), name));
    // The welcome names this player: the receiver field.
    uint32_t me = 0;
    const uint32_t end = enet_time_get() + 5000;
    while (me == 0 && enet_time_get() < end && Await(client, ENET_EVENT_TYPE_RECEIVE, 100, event)) {
        const auto header = DecodeWireHeader(event.packet->data, event.packet->dataLength);
        if (header && header->type == WireType::Welcome) me = header->receiver;
        enet_packet_destroy(event.packet);
    }
    if (me == 0) {
        std::printf("not welcomed\n");
        return 1;
    }
    std::printf("joined as %u\n", me);
    const uint8_t game = static_cast<uint8_t>(WireType::GameMessage);
    const std::string text = GamePayload(1, "R 2 0 ");
    const auto size = static_cast<uint32_t>(text.size());
    const std::vector<std::string> bad = {
        Datagram("KRVX", game, me, 0, size, text),                 // wrong tag
        Datagram("KRVN", game, me, 0, size + 10, text),            // says more than there is
        Datagram("KRVN", game, me, 0, size - 3, text),             // says less than there is
        Datagram("KRVN", game, me, 0, 0xFFFFFFFFu, text),          // says more than any message may hold
        Datagram("KRVN", 0xEE, me, 0, size, text),                 // unknown type
        Datagram("KRVN", game, 1, 0, size, text),                  // speaks as the host
        Datagram("KRVN", game, 2, 0, size, text),                  // speaks as another player
        Datagram("KRVN", game, me, 0, 4, GamePayload(70000, "")),  // a kind out of range
        std::string("KRVN", 4),                                    // shorter than a header
    };
    for (const std::string& bytes : bad) SendDatagram(peer, bytes);
    // Every one delivered before leaving: the disconnect comes after them.
    enet_peer_disconnect_later(peer, 0);
    const bool left = Await(client, ENET_EVENT_TYPE_DISCONNECT, 5000, event);
    std::printf("sent %zu bad\n", bad.size());
    return left ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "free-port") return FreePort();
    if (mode == "random" && argc == 5) return SendRandom(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "enet" && argc == 4) return SendBad(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: hostile-peer free-port | random ADDRESS PORT COUNT | enet ADDRESS PORT\n");
    return 2;
}
