#include "platform/audio_driver.h"

#include <SDL.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// The variable's value; empty when it is not set.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool HasEnvironment(const char* name) { return !Environment(name).empty(); }

bool IsSocket(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Playback devices are named pcmC<card>D<device>p; capture ones end in c. One the user may not open (not
// in the audio group, not at the machine's seat) counts for nothing: ALSA would fail on it aloud.
bool HasAlsaPlayback() {
    glob_t found{};
    bool any = false;
    if (glob("/dev/snd/pcmC*D*p", 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc && !any; ++i) any = access(found.gl_pathv[i], R_OK | W_OK) == 0;
    }
    globfree(&found);
    return any;
}

std::vector<std::string> SdlAudioDrivers() {
    std::vector<std::string> names;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) names.emplace_back(SDL_GetAudioDriver(i));
    return names;
}

bool StartOn(const char* driver, const std::function<bool()>& open) {
    // Over the environment: an SDL_AUDIODRIVER set but empty would otherwise have SDL try every driver.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (open()) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

std::vector<std::string> ChooseAudioDrivers(const std::vector<std::string>& available,
                                            const AudioOutlets& outlets) {
    // A sound server first: it shares the card with other programs, where ALSA alone may find it busy.
    const std::pair<const char*, bool> ranked[] = {
        {"pulseaudio", outlets.pulseServer},
        {"pipewire", outlets.pipeWireServer},
        {"alsa", outlets.alsaPlayback},
    };
    std::vector<std::string> chosen;
    for (const auto& [name, present] : ranked) {
        if (present && std::find(available.begin(), available.end(), name) != available.end()) {
            chosen.emplace_back(name);
        }
    }
    return chosen;
}

AudioOutlets FindAudioOutlets() {
    AudioOutlets outlets;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    outlets.pulseServer = HasEnvironment("PULSE_SERVER") || IsSocket("/run/pulse/native") ||
                          (!runtime.empty() && IsSocket(runtime + "/pulse/native"));
    outlets.pipeWireServer =
        HasEnvironment("PIPEWIRE_REMOTE") || (!runtime.empty() && IsSocket(runtime + "/pipewire-0"));
    outlets.alsaPlayback = HasAlsaPlayback();
    return outlets;
}

bool StartAudioAndOpen(const std::function<bool()>& open) {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0 || HasEnvironment("SDL_AUDIODRIVER")) return StartOn(nullptr, open);
    for (const std::string& driver : ChooseAudioDrivers(SdlAudioDrivers(), FindAudioOutlets())) {
        if (StartOn(driver.c_str(), open)) return true;
    }
    return false;
}

}  // namespace platform
