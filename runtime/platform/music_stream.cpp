/*
 * Keeps each open piece in a main-thread map under a number that is never reused, and each piece
 * holds one mixer share from open to close. Files reach the mixer through a custom SDL_RWops that
 * reads a runtime File. Only one piece is on the music stream at a time: `playingPiece` names it,
 * and the mixer's finish hook on the audio thread swaps it to 0, records `endedPiece` and posts
 * the notice. Every deliberate halt clears `playingPiece` before halting, so the hook stays silent
 * then. The position comes from the mixer when the format tells it, else from ticks since play
 * started.
 */
#include "platform/music_stream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <new>

#include "platform/files.h"
#include "platform/mixer_access.h"

namespace platform {

namespace {

// The caller's volume scale: 1000 maps to the mixer's full MIX_MAX_VOLUME.
constexpr int32_t kNormalVolume = 1000;

struct Piece {
    Mix_Music* music = nullptr;
    int32_t volume = kNormalVolume;
    uint64_t playStartTicks = 0;  // for a format that cannot tell its position
};

// Used on the main thread only.
std::map<MusicStream, Piece> pieces;
// Incremented before each use, so the first piece is 1 and 0 keeps naming none.
MusicStream lastNumber = 0;

// The piece on the mixer's music stream and whom to tell when it ends: read by the mixer's end hook on
// the audio thread. A deliberate stop clears `playingPiece` first, so only a natural end is told.
std::atomic<MusicStream> playingPiece = 0;
std::atomic<WindowHandle> notifyWindow = 0;
std::atomic<MusicStream> endedPiece = 0;

// The exchange reads and clears in one step, so a piece is reported at most once and a halt that
// cleared it first reports nothing.
void SDLCALL OnMusicFinished() {
    const MusicStream piece = playingPiece.exchange(0);
    if (piece == 0) return;
    endedPiece = piece;
    PostWindowMessage(notifyWindow, kMessageMediaNotify, piece, 0);
}

Piece* Find(MusicStream stream) {
    const auto found = pieces.find(stream);
    return found == pieces.end() ? nullptr : &found->second;
}

// True only when the number names this piece and the mixer still reports music on its stream.
bool IsPlaying(MusicStream stream) { return stream != 0 && playingPiece == stream && Mix_PlayingMusic(); }

// `playingPiece` is cleared before the halt so the finish hook, which the halt may run, finds 0
// and posts no end notice.
void HaltMixerMusic() {
    playingPiece = 0;
    Mix_HaltMusic();
}

// Clamps to 0..1000 and rounds to the nearest mixer step; e.g. 500 gives (500 * 128 + 500) / 1000
// = 64, and -5 gives 0.
int MixerVolume(int32_t volume) {
    const int64_t clamped = std::clamp<int64_t>(volume, 0, kNormalVolume);
    return static_cast<int>((clamped * MIX_MAX_VOLUME + kNormalVolume / 2) / kNormalVolume);
}

// The mixer reads the file through the runtime's own open, which refuses pipes and devices instead of
// blocking on them.
File& SourceOf(SDL_RWops* rw) { return *static_cast<File*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL SourceSize(SDL_RWops* rw) { return SourceOf(rw).Size(); }

// SDL's RW_SEEK_* origins are the C library's SEEK_* values.
static_assert(RW_SEEK_SET == SEEK_SET && RW_SEEK_CUR == SEEK_CUR && RW_SEEK_END == SEEK_END);
Sint64 SDLCALL SourceSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    return SourceOf(rw).SeekFrom(offset, whence);
}

// Refuses a zero size and a request whose byte count would overflow int64; returns whole objects
// only, e.g. 10 bytes read with size 4 gives 2.
size_t SDLCALL SourceRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
    if (size == 0 || count > static_cast<size_t>(std::numeric_limits<int64_t>::max()) / size) return 0;
    const int64_t done = SourceOf(rw).Read(buffer, static_cast<int64_t>(size * count));
    return done <= 0 ? 0 : static_cast<size_t>(done) / size;
}

// The source is read-only; every write reports nothing written.
size_t SDLCALL SourceWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

// The RWops owns the File, so closing deletes it before freeing the RWops itself.
int SDLCALL SourceClose(SDL_RWops* rw) {
    delete &SourceOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* OpenSource(std::string_view path) {
    File file = File::Open(path, FileOpenOptions{});
    if (!file.IsOpen()) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = SourceSize;
    rw->seek = SourceSeek;
    rw->read = SourceRead;
    rw->write = SourceWrite;
    rw->close = SourceClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The File moves to the heap because the RWops outlives this call; SourceClose deletes it.
    rw->hidden.unknown.data1 = new File(std::move(file));
    return rw;
}

}  // namespace

MusicStream OpenMusicStream(std::string_view path) {
    MixerFormat format;
    // The share is taken first, and each later failure gives it back.
    if (!AcquireMixer(format)) return 0;
    SDL_RWops* source = OpenSource(path);
    // The mixer closes the source whether the load succeeds or not.
    Mix_Music* music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!music) {
        ReleaseMixer();
        return 0;
    }
    Mix_HookMusicFinished(OnMusicFinished);
    // The mixer keeps one finish hook; installing the same function on each open just keeps it in
    // place.
    const MusicStream stream = ++lastNumber;
    pieces[stream] = Piece{music};
    return stream;
}

void SetMusicNotifyWindow(WindowHandle window) { notifyWindow = window; }

void CloseMusicStream(MusicStream stream) {
    Piece* piece = Find(stream);
    if (!piece) return;
    // Another piece that is playing keeps playing; only this one is halted.
    if (playingPiece == stream) HaltMixerMusic();
    Mix_FreeMusic(piece->music);
    pieces.erase(stream);
    // Clearing `endedPiece` keeps it from naming a freed piece.
    if (endedPiece == stream) endedPiece = 0;
    ReleaseMixer();
}

bool PlayMusicStream(MusicStream stream) {
    Piece* piece = Find(stream);
    if (!piece) return false;
    // A piece already playing is left where it is rather than restarted.
    if (IsPlaying(stream)) return true;
    HaltMixerMusic();
    // A cleared `endedPiece` stops the position from reading as the full length; `playingPiece` is
    // set before playing so an end of this play is reported for it.
    endedPiece = 0;
    playingPiece = stream;
    Mix_VolumeMusic(MixerVolume(piece->volume));
    // The start time behind the position fallback for formats that cannot tell it.
    piece->playStartTicks = SDL_GetTicks64();
    if (Mix_PlayMusic(piece->music, 0) != 0) {
        playingPiece = 0;
        return false;
    }
    return true;
}

bool SeekMusicStreamToStart(MusicStream stream) {
    Piece* piece = Find(stream);
    if (!piece) return false;
    if (IsPlaying(stream)) {
        Mix_RewindMusic();
        piece->playStartTicks = SDL_GetTicks64();
    } else if (endedPiece == stream) {
        endedPiece = 0;
    }
    return true;
}

void StopMusicStream(MusicStream stream) {
    if (Find(stream) && playingPiece == stream) HaltMixerMusic();
}

bool MusicStreamPlaying(MusicStream stream) { return Find(stream) && IsPlaying(stream); }

int64_t MusicStreamLength(MusicStream stream) {
    Piece* piece = Find(stream);
    if (!piece) return 0;
    const double seconds = Mix_MusicDuration(piece->music);
    // A duration the mixer cannot tell is negative and gives 0; e.g. 3.25 s gives 3250 ms.
    return seconds > 0 ? std::llround(seconds * 1000) : 0;
}

int64_t MusicStreamPosition(MusicStream stream) {
    Piece* piece = Find(stream);
    if (!piece) return 0;
    // An ended piece reports its length, as the header promises.
    if (endedPiece == stream) return MusicStreamLength(stream);
    if (!IsPlaying(stream)) return 0;
    const double seconds = Mix_GetMusicPosition(piece->music);
    if (seconds >= 0) return std::llround(seconds * 1000);
    // A negative position means the format cannot tell it; elapsed ticks since the last play or
    // rewind stand in.
    return static_cast<int64_t>(SDL_GetTicks64() - piece->playStartTicks);
}

bool SetMusicStreamVolume(MusicStream stream, int32_t volume) {
    Piece* piece = Find(stream);
    if (!piece) return false;
    piece->volume = volume;
    // The volume is always stored but reaches the mixer only while this piece is on the stream;
    // otherwise the next play applies it.
    if (playingPiece == stream) Mix_VolumeMusic(MixerVolume(volume));
    return true;
}

// -1 queries the mixer's music volume without changing it.
int MixerMusicVolume() { return Mix_VolumeMusic(-1); }

}  // namespace platform
