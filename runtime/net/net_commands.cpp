#include "net/net_commands.h"

// Not yet connected to a network: every command answers as when no game is running.
RtNumber HostGame(RtNumber, RtNumber, const RtString&) { return 0; }
RtNumber JoinGame(const RtString&, RtNumber, const RtString&) { return 0; }
void LeaveGame() {}
RtNumber IsNetGameRunning() { return 0; }
RtNumber SendNetMessage(RtNumber, RtNumber, const RtString&, RtNumber) { return 0; }
RtNumber ReceiveNetMessage() { return 0; }
RtNumber NetMessageSender() { return 0; }
RtNumber NetMessageKind() { return 0; }
RtString NetMessageText() { return {}; }
RtNumber GetPlayerCount() { return 0; }
RtNumber GetPlayerId(RtNumber) { return 0; }
RtString GetPlayerName(RtNumber) { return {}; }
RtNumber MyPlayerId() { return 0; }
