/*
 * Checks which audio drivers platform::ChooseAudioDrivers picks for a given list of available
 * drivers and detected outlets, and that platform::FindAudioOutlets notices sound servers named in
 * environment variables.
 */
#include "platform/audio_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The result follows the outlets, not the order of the available list: pipewire comes first there
// yet pulseaudio leads the result, and jack, sndio, disk and dummy are never picked; a server
// whose driver is not available is skipped.
TEST(AudioDriverChoice, TriesOnlyDriversWithSomewhereToPlayServersFirst) {
    const Names all = {"pipewire", "pulseaudio", "alsa", "sndio", "jack", "disk", "dummy"};
    struct Case {
        const char* what;
        Names available;
        platform::AudioOutlets outlets;
        Names expected;
    };
    const Case cases[] = {
        {"no card, no server: silence", all, {}, {}},
        {"a card alone", all, {.alsaPlayback = true}, {"alsa"}},
        {"a desktop with its sound server", all, {true, true, true}, {"pulseaudio", "pipewire", "alsa"}},
        {"a PipeWire server on a card",
         all,
         {.pipeWireServer = true, .alsaPlayback = true},
         {"pipewire", "alsa"}},
        {"a server SDL was built without", {"alsa", "disk"}, {true, true, false}, {}},
        {"no drivers at all", {}, {true, true, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::ChooseAudioDrivers(c.available, c.outlets), c.expected);
    }
}

TEST(AudioDriverChoice, AServerNamedInTheEnvironmentCounts) {
    setenv("PULSE_SERVER", "unix:/nowhere", 1);
    setenv("PIPEWIRE_REMOTE", "nowhere", 1);
    const platform::AudioOutlets named = platform::FindAudioOutlets();
    unsetenv("PULSE_SERVER");
    unsetenv("PIPEWIRE_REMOTE");
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = runtimeFolder ? runtimeFolder : "";
    setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-folder", 1);
    const platform::AudioOutlets unnamed = platform::FindAudioOutlets();
    // Restored before the expectations run, so later tests see the environment as it was.
    if (runtimeFolder) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_TRUE(named.pulseServer);
    EXPECT_TRUE(named.pipeWireServer);
    // With the runtime folder pointing nowhere and no server named, no PipeWire server is found.
    EXPECT_FALSE(unnamed.pipeWireServer);
}

}  // namespace
