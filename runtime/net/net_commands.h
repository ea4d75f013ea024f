// The multi-player commands: one program hosts a game, others join it, and all of them exchange short
// messages through the host. A player is a number the host gives: 1 for the host, 2 and up for the others.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// Message kinds the runtime itself sends, outside the 0..65535 a game chooses from. They arrive through
// ReceiveNetMessage in order with the game's own messages.
// A player joined: the sender is the new player, the text its name.
constexpr RtNumber kNetPlayerJoined = 65536;
// A player left or was not heard from for 4 seconds: the sender is the player gone, the text its name.
constexpr RtNumber kNetPlayerLeft = 65537;
// The host closed the game or was lost; IsNetGameRunning() is 0 from then on.
constexpr RtNumber kNetGameEnded = 65538;

// The most players a game can have, the host included.
constexpr int kNetMaxPlayers = 32;
// The longest message text in bytes.
constexpr int kNetMaxMessageBytes = 64 * 1024;
// How long JoinGame waits for the host's answer.
constexpr int kNetJoinWaitMs = 5000;

// Opens a game on `port` (1..65535) of every local address for up to `maxPlayers` (1..32) players, the
// host included, and makes this program player 1 named `playerName` (names are kept to 256 bytes). 1 when
// the game is open; 0 when the port is taken or a game is already running here (leave it first). Errors: 7
// for a port or player count out of range.
RtNumber HostGame(RtNumber port, RtNumber maxPlayers, const RtString& playerName);
// Joins the game hosted at address:port as `playerName`. 1 once the host has accepted this player and sent
// the player list; 0 when the host refuses (the game is full), nothing answers within 5 seconds, or a game
// is already running here. The window keeps being served while it waits. Errors: 7 for a port out of range.
RtNumber JoinGame(const RtString& address, RtNumber port, const RtString& playerName);
// Leaves the game: the others are told, the connection closed, the lists and unread messages dropped.
// Nothing happens when no game is running.
void LeaveGame();
// 1 while this program hosts or has joined a game that has not ended.
RtNumber IsNetGameRunning();

// Sends `text` (any bytes, zero bytes included, at most 64 KiB) with the game's `kind` (0..65535) to player
// `toPlayer`, or to every other player when it is 0. Reliable messages (`reliable` not 0) arrive once and
// in order per sender; unreliable ones may be lost but never arrive damaged. Messages between two players
// who joined go through the host. 1 when sent; 0 when no game is running, there is no such player (this
// one included), the worker has 16,384 messages still to send, or 64 MiB sent wait for the other players to
// take them. Errors: 7 for a kind or text size out of range.
RtNumber SendNetMessage(RtNumber toPlayer, RtNumber kind, const RtString& text, RtNumber reliable);
// Takes the oldest arrived message: 1 when there was one, 0 otherwise. The three commands below describe it
// until the next call. Up to 16,384 unread messages (64 MiB) wait; game messages beyond are dropped, while
// joins, leaves and the end of the game still get in.
RtNumber ReceiveNetMessage();
RtNumber NetMessageSender();
RtNumber NetMessageKind();
RtString NetMessageText();

// The players of the running game, this one included, in the order they joined; 0 when none is running.
RtNumber GetPlayerCount();
// The id of the player at `index` (0-based) in that list; 0 when there is none.
RtNumber GetPlayerId(RtNumber index);
// The name of player `id`; empty when there is no such player.
RtString GetPlayerName(RtNumber id);
// This program's player id; 0 when no game is running.
RtNumber MyPlayerId();
