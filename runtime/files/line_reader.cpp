#include "files/line_reader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kPieceSize = 64;
}

bool ReadTextLine(platform::File& file, std::string& line, int64_t& consumed) {
    char buffer[kLineReadBudget + 1] = {};
    consumed = 0;
    line.clear();
    int total = 0;
    while (total < kLineReadBudget) {
        const int wanted = std::min(kPieceSize, kLineReadBudget - total);
        const int64_t got = file.Read(buffer + total, wanted);
        if (got <= 0) return false;
        consumed += got;
        const int pieceEnd = total + static_cast<int>(got);
        int searchEnd = pieceEnd;
        if (got < wanted) buffer[searchEnd++] = '\n';  // the end of the file ends the line
        const char* feed = static_cast<const char*>(std::memchr(buffer + total, '\n', searchEnd - total));
        if (feed) {
            const int feedAt = static_cast<int>(feed - buffer);
            const int readBeyond = pieceEnd - (feedAt + 1);  // -1 for the line feed put after a short piece
            file.Skip(-readBeyond);
            consumed -= readBeyond;
            buffer[feedAt] = '\0';
            if (feedAt > 0 && buffer[feedAt - 1] == '\r') buffer[feedAt - 1] = '\0';
            line = buffer;
            return true;
        }
        total = pieceEnd;
    }
    line = buffer;
    return true;
}
