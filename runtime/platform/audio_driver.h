// The audio driver sound starts on. SDL left to itself tries its drivers in turn, and a driver with
// nothing behind it (ALSA without a sound card, JACK without a server) reports its failure on the
// console; so only drivers that have somewhere to play are tried, and with none sound is off quietly.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// What the machine has to play sound on.
struct AudioOutlets {
    bool pulseServer = false;     // PULSE_SERVER, or a PulseAudio socket (PipeWire offers one too)
    bool pipeWireServer = false;  // PIPEWIRE_REMOTE, or a PipeWire socket
    bool alsaPlayback = false;    // a sound card's playback device under /dev/snd that the user may open
};

// The drivers worth trying, best first, among `available` (SDL's names). Empty when sound is off.
std::vector<std::string> ChooseAudioDrivers(const std::vector<std::string>& available,
                                            const AudioOutlets& outlets);

// Looks at the running system.
AudioOutlets FindAudioOutlets();

// Starts SDL's audio and runs `open` on it, on each chosen driver in turn until `open` succeeds; on
// failure the audio is stopped again before the next. Audio already started is used as it is, and
// SDL_AUDIODRIVER, when set, is SDL's to follow. False when no driver opened.
bool StartAudioAndOpen(const std::function<bool()>& open);

}  // namespace platform
