// One player of the network tests, driven by its command line:
//   net-peer host PORT MAX_PLAYERS NAME [OPTION VALUE]...
//   net-peer join ADDRESS PORT NAME [OPTION VALUE]...
// Options:
//   players N       wait until N players are in the game, then print the player list (default 1)
//   reliable M      send M reliable numbered messages to everyone, then say so
//   unreliable M    send M unreliable numbered messages to everyone as well
//   seconds S       send reliable messages for S seconds instead of a count, `rate` a second (default 10)
//   rate R
//   start-file F    wait for the file F before sending anything
//   leave-file F    leave the game (LeaveGame) and end once the file F is there
//   ticks 1         send a small reliable message every 100 ms until the end
//   until WHAT      finished (default): every peer has everything, then the host ends and the players
//                   end when they learn it; left: end once a player has left; ended: end once the game
//                   has ended; bye: the host sends a last message and ends at once; none: only the
//                   leave file or the limit ends it
//   limit S         give up after S seconds (default 120)
// Every line on standard output is a fact the test scripts check; the exit status says how it went:
// 0 every check passed, 10 hosting or joining failed, 11 a check failed, 12 the time limit passed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "korvane.h"
#include "net/net_commands.h"
#include "net/network_state.h"

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusNoGame = 10;
constexpr int kStatusCheckFailed = 11;
constexpr int kStatusTimedOut = 12;

// The kinds of the test's own messages.
constexpr int kKindReliable = 1;
constexpr int kKindUnreliable = 2;
constexpr int kKindDone = 3;      // text: how many reliable and unreliable messages the sender sent
constexpr int kKindFinished = 4;  // the sender has everything from everyone
constexpr int kKindTick = 5;
constexpr int kKindBye = 6;

struct Options {
    bool host = false;
    std::string address = "127.0.0.1";
    int port = 0;
    int maxPlayers = 0;
    std::string name;
    int players = 1;
    long reliable = 0;
    long unreliable = 0;
    double seconds = 0;
    double rate = 10;
    std::string startFile;
    std::string leaveFile;
    bool ticks = false;
    std::string until = "finished";
    double limit = 120;
};

Options options;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The end's own length, from the moment the program asks for it until the runtime has shut down.
Clock::time_point endAsked;
void SayEndTime() { std::printf("end took %.0f ms\n", MillisecondsSince(endAsked)); }

[[noreturn]] void End(int status, const std::string& line) {
    Say(line);
    if (networkState != nullptr) Say("dropped " + std::to_string(NetDroppedMessageCount(*networkState)));
    endAsked = Clock::now();
    std::atexit(SayEndTime);
    EndProgramWithStatus(status);
}

// The text of message `seq` from `sender`: its kind letter, sender and number, then bytes made from them,
// every value but 0 among them, some messages long enough to travel in fragments. A receiver makes the
// same text again and compares it whole, so any byte changed, lost or added shows.
std::string MessageText(char letter, int sender, long seq) {
    std::string text =
        std::string(1, letter) + " " + std::to_string(sender) + " " + std::to_string(seq) + " ";
    const size_t length = seq % 97 == 0 ? 3000 : static_cast<size_t>((seq * 7 + sender * 13) % 61);
    uint32_t state = static_cast<uint32_t>(sender) * 1000003u + static_cast<uint32_t>(seq);
    for (size_t i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        text.push_back(static_cast<char>(1 + (state >> 24) % 255));
    }
    return text;
}

// What a peer knows of another.
struct PeerRecord {
    long nextReliable = 0;
    std::set<long> unreliableSeen;
    bool done = false;
    long reliableSent = -1;
    long unreliableSent = -1;
    bool finished = false;
    bool ticked = false;
    Clock::time_point lastHeard = Clock::now();
};

std::map<int, PeerRecord> peers;
std::set<int> others;  // the players in the game once all had come, without this one
bool listComplete = false;
Clock::time_point hostLastHeard = Clock::now();

[[noreturn]] void Fail(const std::string& reason) { End(kStatusCheckFailed, "result fail " + reason); }

// Reads "<letter> <sender> <seq> " from a message text; false when it is not of that form.
bool ParseHead(const std::string& text, char letter, int& sender, long& seq) {
    char got = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%c %d %ld %n", &got, &sender, &seq, &consumed) != 3 || got != letter) {
        return false;
    }
    return consumed > 0;
}

void CheckData(int sender, int kind, const std::string& text) {
    const char letter = kind == kKindReliable ? 'R' : 'U';
    int claimed = 0;
    long seq = 0;
    if (!ParseHead(text, letter, claimed, seq)) Fail("malformed message from " + std::to_string(sender));
    if (claimed != sender) {
        Fail("message of player " + std::to_string(claimed) + " given as from " + std::to_string(sender));
    }
    if (text != MessageText(letter, sender, seq)) {
        Fail("corrupted message " + std::to_string(seq) + " from " + std::to_string(sender));
    }
    PeerRecord& peer = peers[sender];
    if (kind == kKindReliable) {
        // Unreliable messages may come late, but a reliable one never passes the sender's last message.
        if (peer.done) Fail("reliable message from " + std::to_string(sender) + " after its last");
        if (seq != peer.nextReliable) {
            Fail("reliable message " + std::to_string(seq) + " from " + std::to_string(sender) + " where " +
                 std::to_string(peer.nextReliable) + " was due");
        }
        ++peer.nextReliable;
    } else if (!peer.unreliableSeen.insert(seq).second) {
        Fail("unreliable message " + std::to_string(seq) + " from " + std::to_string(sender) + " twice");
    }
}

void CheckDone(int sender, const std::string& text) {
    PeerRecord& peer = peers[sender];
    if (std::sscanf(text.c_str(), "%ld %ld", &peer.reliableSent, &peer.unreliableSent) != 2) {
        Fail("malformed last message from " + std::to_string(sender));
    }
    if (peer.nextReliable != peer.reliableSent) {
        Fail("lost reliable messages from " + std::to_string(sender) + ": " +
             std::to_string(peer.nextReliable) + " of " + std::to_string(peer.reliableSent));
    }
    peer.done = true;
}

void SayPlayers() {
    std::vector<std::pair<int, std::string>> list;
    for (int i = 0; i < static_cast<int>(GetPlayerCount()); ++i) {
        const int id = static_cast<int>(GetPlayerId(i));
        list.emplace_back(id, GetPlayerName(id).CStr());
    }
    std::sort(list.begin(), list.end());
    std::string line = "players";
    for (const auto& [id, name] : list) {
        line += " " + std::to_string(id) + ":" + name;
        if (id != static_cast<int>(MyPlayerId())) others.insert(id);
    }
    Say(line);
}

bool AllOthers(bool PeerRecord::*flag) {
    return std::all_of(others.begin(), others.end(), [flag](int id) { return peers[id].*flag; });
}

// Takes every message waiting; says which of the ends asked for has come.
bool leftSeen = false;
bool endedSeen = false;
void ReceiveAll() {
    while (ReceiveNetMessage() != 0) {
        const int sender = static_cast<int>(NetMessageSender());
        const int kind = static_cast<int>(NetMessageKind());
        const RtString body = NetMessageText();
        const std::string text(body.CStr(), body.Length());
        if (sender == 1) hostLastHeard = Clock::now();
        if (kind == kNetPlayerJoined) continue;
        if (kind == kNetPlayerLeft) {
            const double since = MillisecondsSince(peers[sender].lastHeard);
            char line[96];
            std::snprintf(line, sizeof line, "left %d after %.0f ms", sender, since);
            Say(line);
            // A player that leaves before it has given everything takes messages with it.
            if (options.until == "finished" && others.count(sender) != 0 && !peers[sender].finished) {
                Fail("player " + std::to_string(sender) + " left early");
            }
            leftSeen = true;
            continue;
        }
        if (kind == kNetGameEnded) {
            char line[96];
            std::snprintf(line, sizeof line, "ended after %.0f ms running %d",
                          MillisecondsSince(hostLastHeard), static_cast<int>(IsNetGameRunning()));
            Say(line);
            endedSeen = true;
            continue;
        }
        peers[sender].lastHeard = Clock::now();
        switch (kind) {
            case kKindReliable:
            case kKindUnreliable:
                CheckData(sender, kind, text);
                break;
            case kKindDone:
                CheckDone(sender, text);
                break;
            case kKindFinished:
                peers[sender].finished = true;
                break;
            case kKindTick:
                // The first one says the loss of that player can be timed from here on.
                if (!peers[sender].ticked) Say("heard " + std::to_string(sender));
                peers[sender].ticked = true;
                break;
            case kKindBye:
                break;
            default:
                Fail("message of unknown kind " + std::to_string(kind) + " from " + std::to_string(sender));
        }
    }
}

void Send(int kind, const std::string& text, bool reliable) {
    // Once the game has ended nothing can be sent; what that costs the checks shows there.
    if (SendNetMessage(0, kind, RtString(text.c_str()), reliable ? 1 : 0) == 0 && reliable &&
        IsNetGameRunning() != 0) {
        Fail("a reliable message was refused");
    }
}

// Messages sent a frame: enough to finish 10,000 in well under a second of frames, few enough that the
// frame still reads its queue often.
constexpr long kBatch = 250;

struct Sender {
    long reliableSent = 0;
    long unreliableSent = 0;
    bool doneSent = false;
    bool finishedSent = false;
    Clock::time_point started;
    Clock::time_point lastTick = Clock::now();

    bool StillSending() const {
        if (options.seconds > 0) return MillisecondsSince(started) < options.seconds * 1000;
        return reliableSent < options.reliable || unreliableSent < options.unreliable;
    }

    void Step() {
        const int me = static_cast<int>(MyPlayerId());
        if (options.seconds > 0) {
            const long due = static_cast<long>(MillisecondsSince(started) * options.rate / 1000);
            while (StillSending() && reliableSent < due)
                Send(kKindReliable, MessageText('R', me, reliableSent++), true);
        } else {
            for (long n = 0; n < kBatch && reliableSent < options.reliable; ++n) {
                Send(kKindReliable, MessageText('R', me, reliableSent++), true);
            }
            for (long n = 0; n < kBatch && unreliableSent < options.unreliable; ++n) {
                Send(kKindUnreliable, MessageText('U', me, unreliableSent++), false);
            }
        }
        if (!StillSending() && !doneSent) {
            Send(kKindDone, std::to_string(reliableSent) + " " + std::to_string(unreliableSent), true);
            doneSent = true;
            Say("sent " + std::to_string(reliableSent) + " reliable " + std::to_string(unreliableSent) +
                " unreliable");
        }
    }
};

std::string ResultLine() {
    long reliable = 0;
    long unreliable = 0;
    long unreliableSent = 0;
    for (int id : others) {
        reliable += peers[id].nextReliable;
        unreliable += static_cast<long>(peers[id].unreliableSeen.size());
        unreliableSent += peers[id].unreliableSent;
    }
    return "result ok reliable " + std::to_string(reliable) + " unreliable " + std::to_string(unreliable) +
           "/" + std::to_string(unreliableSent);
}

bool FileThere(const std::string& name) { return std::ifstream(name).good(); }

[[noreturn]] void GameMain() {
    const Clock::time_point start = Clock::now();
    if (options.host) {
        if (HostGame(options.port, options.maxPlayers, RtString(options.name.c_str())) == 0) {
            End(kStatusNoGame, "host failed");
        }
    } else if (JoinGame(RtString(options.address.c_str()), options.port, RtString(options.name.c_str())) ==
               0) {
        char line[64];
        std::snprintf(line, sizeof line, "join failed after %.0f ms", MillisecondsSince(start));
        End(kStatusNoGame, line);
    }
    Say("in game as " + std::to_string(static_cast<int>(MyPlayerId())));
    Sender sender;
    bool sending = false;
    for (;;) {
        ReceiveAll();
        if (!listComplete && GetPlayerCount() >= options.players) {
            SayPlayers();
            listComplete = true;
        }
        if (listComplete && !sending && (options.startFile.empty() || FileThere(options.startFile))) {
            sending = true;
            sender.started = Clock::now();
            Say("sending");
        }
        if (sending && options.ticks && MillisecondsSince(sender.lastTick) >= 100) {
            Send(kKindTick, "T", true);
            sender.lastTick = Clock::now();
        }
        if (!options.leaveFile.empty() && FileThere(options.leaveFile)) {
            const Clock::time_point leaving = Clock::now();
            LeaveGame();
            char line[64];
            std::snprintf(line, sizeof line, "leave took %.0f ms running %d", MillisecondsSince(leaving),
                          static_cast<int>(IsNetGameRunning()));
            Say(line);
            End(kStatusOk, "result ok");
        }
        if (options.until == "left" && leftSeen) End(kStatusOk, "result ok");
        if (options.until == "ended" && endedSeen) End(kStatusOk, "result ok");
        if (options.until == "bye" && sending && options.host) {
            Send(kKindBye, "bye", true);
            End(kStatusOk, "result ok");
        }
        if (options.until == "finished") {
            if (sending) sender.Step();
            if (endedSeen) {
                if (!sender.finishedSent) Fail("the game ended before everything came");
                End(kStatusOk, ResultLine());
            }
            if (sender.doneSent && !sender.finishedSent && AllOthers(&PeerRecord::done)) {
                Send(kKindFinished, "", true);
                sender.finishedSent = true;
            }
            // The host goes last: once every player has everything, nothing is left in flight.
            if (options.host && sender.finishedSent && AllOthers(&PeerRecord::finished)) {
                End(kStatusOk, ResultLine());
            }
        } else if (endedSeen && options.until != "ended") {
            Fail("the game ended");
        }
        if (MillisecondsSince(start) > options.limit * 1000) {
            End(kStatusTimedOut,
                std::string("result timeout") + (listComplete ? "" : " waiting for players"));
        }
        PresentFrame();
    }
}

bool ReadOptions(int argc, char** argv) {
    if (argc < 5) return false;
    const std::string mode = argv[1];
    options.host = mode == "host";
    if (options.host) {
        options.port = std::atoi(argv[2]);
        options.maxPlayers = std::atoi(argv[3]);
    } else if (mode == "join") {
        options.address = argv[2];
        options.port = std::atoi(argv[3]);
    } else {
        return false;
    }
    options.name = argv[4];
    for (int i = 5; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "players")
            options.players = std::atoi(value);
        else if (key == "reliable")
            options.reliable = std::atol(value);
        else if (key == "unreliable")
            options.unreliable = std::atol(value);
        else if (key == "seconds")
            options.seconds = std::atof(value);
        else if (key == "rate")
            options.rate = std::atof(value);
        else if (key == "start-file")
            options.startFile = value;
        else if (key == "leave-file")
            options.leaveFile = value;
        else if (key == "ticks")
            options.ticks = std::atoi(value) != 0;
        else if (key == "until")
            options.until = value;
        else if (key == "limit")
            options.limit = std::atof(value);
        else
            return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ReadOptions(argc, argv)) {
        std::fprintf(
            stderr,
            "usage: net-peer host PORT MAX_PLAYERS NAME | join ADDRESS PORT NAME [OPTION VALUE]...\n");
        return 2;
    }
    ProjectSettings settings;
    // Nothing is drawn: the smallest window keeps many players cheap to run side by side.
    settings.screenWidth = 64;
    settings.screenHeight = 48;
    ProgramMain(argc, argv, settings, "Net peer", GameMain);
}
