// Movie and music files for the tests, made at test time with the ffmpeg program from its generated
// sources (solid colours, sine tones).
#pragma once

#include <cstdlib>
#include <string>

// Runs ffmpeg with `arguments` (inputs, codecs) writing `path`; true when it made the file.
inline bool RunFfmpeg(const std::string& arguments, const std::string& path) {
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A movie of one colour (an ffmpeg colour name or 0xRRGGBB) at `fps` pictures a second, with a quiet
// tone as its sound track when `withSound` is set.
inline bool MakeColourClip(const std::string& path, const std::string& colour, int width, int height,
                           double seconds, int fps = 10, bool withSound = true) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string arguments = "-f lavfi -i color=c=" + colour + ":s=" + size + ":r=" + std::to_string(fps) +
                            ":d=" + std::to_string(seconds);
    if (withSound) arguments += " -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds);
    arguments += " -c:v mpeg4 -q:v 2 -pix_fmt yuv420p";
    if (withSound) arguments += " -c:a pcm_s16le -shortest";
    return RunFfmpeg(arguments, path);
}

// An OGG Vorbis tone of `seconds` at `amplitude` (0..1 of full scale).
inline bool MakeToneOgg(const std::string& path, double seconds, double amplitude = 0.5) {
    return RunFfmpeg(
        "-f lavfi -i \"sine=frequency=440:sample_rate=22050:duration=" + std::to_string(seconds) +
            "\" -af volume=" + std::to_string(amplitude * 8) + " -c:a libvorbis",
        path);
}
