// Example: a chat between programs over the network. One program hosts the game, the others join it; a
// line typed in one window shows in all of them, and so do players joining and leaving.
//     example-net-chat --host PORT NAME              hosts a game on PORT as player NAME
//     example-net-chat --join ADDRESS PORT NAME      joins the game hosted at ADDRESS:PORT
//     typing      edits the line at the bottom; Enter sends it, Backspace takes back a character
//     Escape      ends (the others see this player leave; when the host ends, the game ends for all)
#include <korvane/korvane.h>

#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 384;

// The chat area on the left, the player list on the right, the line being typed at the bottom.
constexpr int kChatRight = 392;
constexpr int kChatTop = 24;
constexpr int kRowHeight = 14;
constexpr int kShownRows = 22;
constexpr int kInputTop = 350;
constexpr int kNameColumn = 20;
constexpr int kTextColumn = 108;  // the names' 10 characters and a blank, in cells of 8 pixels
constexpr int kNameCharacters = 10;
constexpr int kTextCharacters = (kChatRight - kTextColumn) / 8;
constexpr int kPlayersLeft = 400;

// A game's own message kinds are 0..65535; this one carries a chat line.
constexpr RtNumber kChatLine = 0;

// Colours are 0x00BBGGRR. Each line has a marker in front that says what it is.
constexpr RtNumber kBackdrop = 0x201008;
constexpr RtNumber kPanel = 0x402010;
constexpr RtNumber kOwnLine = 0x40C040;      // green: what this player said
constexpr RtNumber kOthersLine = 0x00D0F0;   // yellow: what another player said
constexpr RtNumber kJoinedLine = 0xC0C000;   // blue-green: a player joined
constexpr RtNumber kLeftLine = 0x0080F0;     // orange: a player left
constexpr RtNumber kProblemLine = 0x2020E0;  // red: the game ended, could not start, or a line not sent

struct ChatLine {
    RtNumber marker;
    RtString name;
    RtString text;
};

// What the command line asked for. An empty mode shows how to start the program.
RtString mode;
RtString address;
RtNumber port = 0;
RtString playerName;

std::vector<ChatLine> lines;
RtString status;

// Lines longer than the chat area continue on rows of their own, without marker or name; only the rows
// that fit stay.
void AddLine(RtNumber marker, const RtString& name, const RtString& text) {
    RtNumber start = 0;
    do {
        lines.push_back({start == 0 ? marker : -1, start == 0 ? name : RtString(),
                         Substring(text, start, kTextCharacters)});
        start += kTextCharacters;
    } while (start < TextLength(text));
    if (lines.size() > kShownRows) lines.erase(lines.begin(), lines.end() - kShownRows);
}

// Names are kept from the moment a player is seen, so a player who left is still named.
std::map<RtNumber, RtString> knownNames;

RtString NameOf(RtNumber id) {
    const RtString listed = GetPlayerName(id);
    if (listed.Length() != 0) {
        knownNames[id] = listed;
        return listed;
    }
    const auto known = knownNames.find(id);
    return known != knownNames.end() ? known->second : RtString::Joined("player ", id);
}

void StartGame() {
    // The game goes on while another window has the focus: the others' lines must still come in.
    SetAutoPause(0);
    if (mode == "--host") {
        if (HostGame(port, 8, playerName) != 0) {
            status = RtString::Joined("Hosting on port ", port) + " as " + playerName;
        } else {
            status = RtString::Joined("Could not host on port ", port);
            AddLine(kProblemLine, "", "Is the port taken?");
        }
        return;
    }
    // JoinGame waits up to 5 seconds for the host and keeps the window served meanwhile.
    DrawRect(0, 0, kWidth, kHeight, kBackdrop);
    PrintText(RtString("Joining ") + address + "...", 8, 6);
    PresentFrame();
    if (JoinGame(address, port, playerName) != 0) {
        status = RtString("Joined ") + address + ":" + port + " as " + playerName;
        for (int i = 0; i < GetPlayerCount(); ++i) NameOf(GetPlayerId(i));
    } else {
        status = RtString("Could not join ") + address + ":" + port;
        AddLine(kProblemLine, "", "No game there, or it is full.");
    }
}

// Everything that arrived since the last frame, in the order it was sent.
void ReceiveMessages() {
    while (ReceiveNetMessage() != 0) {
        const RtNumber sender = NetMessageSender();
        const RtNumber kind = NetMessageKind();
        if (kind == kChatLine) {
            AddLine(kOthersLine, NameOf(sender), NetMessageText());
        } else if (kind == kNetPlayerJoined) {
            NameOf(sender);
            AddLine(kJoinedLine, NetMessageText(), "joined");
        } else if (kind == kNetPlayerLeft) {
            AddLine(kLeftLine, NameOf(sender), "left");
        } else if (kind == kNetGameEnded) {
            AddLine(kProblemLine, "", "The game has ended.");
        }
        // Other kinds belong to other programs; a chat ignores them.
    }
}

// Typed characters queue up, so a line typed faster than the frames come is not cut short.
RtString typing;

void ReadTyping() {
    for (RtString typed = GetTypedCharacter(); typed.Length() != 0; typed = GetTypedCharacter()) {
        if (typed == "\n") {
            if (typing.Length() == 0 || IsNetGameRunning() == 0) continue;
            // Reliable: chat lines arrive, once and in order. 0 sends to every other player.
            // 0 means it did not go: too much is still waiting to go out, or the game just ended.
            if (SendNetMessage(0, kChatLine, typing, 1) != 0) {
                AddLine(kOwnLine, playerName, typing);
            } else {
                AddLine(kProblemLine, playerName, typing + " (not sent)");
            }
            typing = "";
        } else if (typed == "\b") {
            if (typing.Length() != 0) typing.TruncateAt(static_cast<RtInt>(typing.Length() - 1));
        } else if (typing.Length() < kTextCharacters) {
            typing += typed;
        }
    }
}

void DrawChat() {
    DrawRect(0, 0, kWidth, kHeight, kBackdrop);
    PrintText(status, 8, 6);
    DrawRect(0, kChatTop, kChatRight, kShownRows * kRowHeight + 4, kPanel);
    for (size_t row = 0; row < lines.size(); ++row) {
        const ChatLine& line = lines[row];
        const RtNumber top = kChatTop + 4 + kRowHeight * static_cast<RtNumber>(row);
        if (line.marker >= 0) DrawRect(8, top + 1, 6, 6, line.marker);
        PrintText(Substring(line.name, 0, kNameCharacters), kNameColumn, top);
        PrintText(line.text, kTextColumn, top);
    }

    DrawRect(kPlayersLeft, kChatTop, kWidth - kPlayersLeft, kShownRows * kRowHeight + 4, kPanel);
    PrintText("PLAYERS", kPlayersLeft + 8, kChatTop + 4);
    for (int i = 0; i < GetPlayerCount(); ++i) {
        const RtNumber id = GetPlayerId(i);
        const RtNumber top = kChatTop + 4 + kRowHeight * (i + 1);
        // This player's own entry is marked.
        if (id == MyPlayerId()) DrawRect(kPlayersLeft + 2, top + 1, 4, 6, kOwnLine);
        PrintText(RtString(id) + " " + Substring(NameOf(id), 0, kNameCharacters), kPlayersLeft + 8, top);
    }

    // The line being typed, where the chat's texts stand; a "_" blinks after it.
    DrawRect(0, kInputTop - 4, kChatRight, 16, kPanel);
    PrintText("SAY:", kNameColumn, kInputTop);
    PrintText(typing, kTextColumn, kInputTop);
    static int frames = 0;
    if (++frames / 30 % 2 == 0) PrintText("_", kTextColumn + 8 * typing.Length(), kInputTop);
}

[[noreturn]] void ShowUsage() {
    for (;;) {
        DrawRect(0, 0, kWidth, kHeight, kBackdrop);
        PrintText("Start one program as the host:", 8, 8);
        PrintText("  example-net-chat --host PORT NAME", 8, 24);
        PrintText("and others that join it:", 8, 48);
        PrintText("  example-net-chat --join ADDRESS PORT NAME", 8, 64);
        PrintText("Escape ends.", 8, 96);
        PresentFrame();
    }
}

[[noreturn]] void GameMain() {
    if (mode.Length() == 0) ShowUsage();
    StartGame();
    for (;;) {
        ReceiveMessages();
        ReadTyping();
        DrawChat();
        PresentFrame();
    }
}

// A port is a whole number 1..65535; anything else reads as 0, and the program shows how to start it.
RtNumber PortOf(const char* text) {
    const RtNumber number = TextToNumber(text);
    return number >= 1 && number <= 65535 && number == static_cast<int>(number) ? number : 0;
}

}  // namespace

// The entry starts the runtime with these settings and runs GameMain.
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (arguments.size() == 3 && arguments[0] == "--host") {
        mode = "--host";
        port = PortOf(argv[2]);
        playerName = argv[3];
    } else if (arguments.size() == 4 && arguments[0] == "--join") {
        mode = "--join";
        address = argv[2];
        port = PortOf(argv[3]);
        playerName = argv[4];
    }
    if (port == 0) mode = "";
    if (mode.Length() == 0) {
        std::puts("usage: example-net-chat --host PORT NAME");
        std::puts("       example-net-chat --join ADDRESS PORT NAME");
    }
    ProjectSettings settings;  // the rest keep their defaults
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    settings.hideMousePointer = 0;
    ProgramMain(argc, argv, settings, "Example: net chat", GameMain);
}
