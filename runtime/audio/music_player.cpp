/*
 * Keeps at most one background music stream in a file-scope handle, where 0 means no music.
 * PlayMusic always closes the old stream through StopMusic before it resolves and opens the new
 * file, so a second call replaces the piece and never layers it. End notices that the window
 * procedure receives go to LoopMusicOnNotice, which restarts only the stream that is current.
 */
#include "audio/music_player.h"

#include <string>

#include "files/media_lookup.h"
#include "gfx2d/renderer.h"
#include "platform/clock.h"

namespace {

constexpr int kNoticeSleepMs = 3;

platform::MusicStream music = 0;

}  // namespace

RtNumber PlayMusic(const RtString& file) {
    StopMusic();
    std::string path;
    // StopMusic has already cleared the handle, so a name that is not found leaves no music and
    // still returns 0.
    if (!ResolveMediaFile(mediaLookup, file.CStr(), path)) return 0;
    if (renderer2d) platform::SetMusicNotifyWindow(renderer2d->Window());
    music = platform::OpenMusicStream(path);
    platform::SeekMusicStreamToStart(music);
    platform::PlayMusicStream(music);
    return platform::SetMusicStreamVolume(music, kMusicNormalVolume) ? 0 : kMusicNotPlayable;
}

RtNumber StopMusic() {
    platform::CloseMusicStream(music);
    music = 0;
    return 0;
}

void SetMusicVolume(RtNumber volume) {
    // The argument is scaled to the player's unit: 0.5 becomes TruncateToInt(500) = 500.
    if (music) platform::SetMusicStreamVolume(music, TruncateToInt(volume * kMusicNormalVolume));
}

void LoopMusicOnNotice(uintptr_t piece) {
    if (music != 0 && piece == music) {
        const int64_t position = platform::MusicStreamPosition(music);
        // A notice for a stream that was replaced fails the comparison with `music` and does
        // nothing.
        if (position == 0 || position >= platform::MusicStreamLength(music)) {
            platform::SeekMusicStreamToStart(music);
            platform::PlayMusicStream(music);
        }
    }
    platform::SleepMs(kNoticeSleepMs);
}

void SetMusicNoticeWindow(platform::WindowHandle window) { platform::SetMusicNotifyWindow(window); }

platform::MusicStream CurrentMusic() { return music; }
