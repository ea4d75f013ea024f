// Shares of the audio mixer for the players that play beside the sound effects (music, a movie's sound).
// The sound device may have opened the mixer already; a share then keeps it open in its format.
#pragma once

namespace platform {

struct MixerFormat {
    int samplesPerSecond = 0;
    int channels = 0;  // interleaved signed 16-bit samples
};

// Takes a share of the mixer, opening the output device in the runtime's format (22050 Hz, 16 bits,
// stereo) when it is not open; an open device keeps its format. False, with no share taken, when there is
// no audio device.
bool AcquireMixer(MixerFormat& format);

// Gives a share back; the device closes with the last share of anyone who opened it.
void ReleaseMixer();

}  // namespace platform
