// Background music: one piece at a time, started again from its beginning each time it ends.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "lang/rt_string.h"
#include "platform/music_stream.h"
#include "platform/window.h"

// Normal loudness in the player's volume unit: SetMusicVolume(1) sends this.
constexpr int32_t kMusicNormalVolume = 1000;
// What PlayMusic gives when the file was found but is no music the mixer can play (there is no device,
// or the format is not one it knows): the volume could not be set.
constexpr RtNumber kMusicNotPlayable = 1;

// Stops the current music and plays the named file (looked up like every media file) until it is
// replaced or stopped. 0 when it plays and when the file is not found (no music then);
// kMusicNotPlayable when it was found but cannot be played.
RtNumber PlayMusic(const RtString& file);
// Always 0.
RtNumber StopMusic();
// 1 is the piece's own loudness; the value is passed on in thousandths. Nothing happens without music.
void SetMusicVolume(RtNumber volume);

// The music player's end notice, handled by the window procedure: a piece at its end (or at position 0)
// is played again from its start. Notices of a piece that has been replaced since are ignored.
void LoopMusicOnNotice(uintptr_t piece);

// The window the end notices go to; start-up and every window replacement hand it on.
void SetMusicNoticeWindow(platform::WindowHandle window);

// The piece playing now, 0 when none.
platform::MusicStream CurrentMusic();
