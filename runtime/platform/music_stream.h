// Background music on the mixer's music stream: one piece at a time, in any format the mixer plays.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window.h"

namespace platform {

// A piece is named by a small number; 0 names none. Numbers are never reused, so the number of a closed
// piece names nothing and every call below treats it as harmless.
using MusicStream = uint32_t;

// Opens the music file at `path` with the runtime's file rules and takes a share of the mixer for it.
// 0 when there is no audio device or the file is no music the mixer can play.
MusicStream OpenMusicStream(std::string_view path);

// When a piece plays to its end, kMessageMediaNotify is posted to this window with the piece's number as
// wParam. A window that is replaced hands the notices on by calling this again.
void SetMusicNotifyWindow(WindowHandle window);

// Stops the piece, frees it and gives its mixer share back.
void CloseMusicStream(MusicStream stream);

// Plays the piece from its start, or from where the last seek put it while it plays; another piece that
// plays is stopped. False when the piece is not open or the mixer refuses.
bool PlayMusicStream(MusicStream stream);
// Moves a playing piece to its start; one that does not play starts there when it is played next.
bool SeekMusicStreamToStart(MusicStream stream);
void StopMusicStream(MusicStream stream);
bool MusicStreamPlaying(MusicStream stream);

// Milliseconds. The position of a piece that played to its end is its length. A length the file does
// not tell is 0.
int64_t MusicStreamPosition(MusicStream stream);
int64_t MusicStreamLength(MusicStream stream);

// 1000 is the piece's own loudness; louder is not possible, less than 0 is silence. False when the piece
// is not open.
bool SetMusicStreamVolume(MusicStream stream, int32_t volume);
// The mixer's music volume: 0 (silent) to 128 (the piece's own loudness).
int MixerMusicVolume();

}  // namespace platform
