// A program that looks a name up as a game does after start-up, with the program file itself as the
// archive, and copies what it gets to OUT.
//   media-reader NAME OUT
// Prints whether archive lookups are still on; exits 0 when NAME resolved, 1 when not, 3 when the
// extracted file outlived the release of the lookup.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "files/media_lookup.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    CreateMediaLookup();
    std::string resolved;
    const bool found = ResolveMediaFile(mediaLookup, argv[1], resolved);
    if (found) {
        std::ifstream in(resolved, std::ios::binary);
        std::ofstream(argv[2], std::ios::binary) << std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::printf("archive %s\n", mediaLookup->archiveEnabled ? "on" : "off");
    ReleaseMediaLookup(mediaLookup);
    if (found && resolved != argv[1] && platform::FileExists(resolved)) return 3;
    return found ? 0 : 1;
}
