#include "files/line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPieceSize = 64;

// One algorithm for both sources, so a file split in memory gives exactly the lines reading it would.
template <class Source>
bool ReadLine(Source& source, std::string& line, int64_t& consumed) {
    char buffer[kLineReadBudget + 1];
    buffer[kLineReadBudget] = '\0';  // every other byte the text can reach is read or written below
    consumed = 0;
    line.clear();
    int total = 0;
    while (total < kLineReadBudget) {
        const int wanted = std::min(kPieceSize, kLineReadBudget - total);
        const int64_t got = source.Read(buffer + total, wanted);
        // The end of the file right after a full piece ends the line like any other end of the file: a last
        // line without a line feed is not lost because its length is a multiple of the piece size.
        if (got < 0 || (got == 0 && total == 0)) return false;
        consumed += got;
        const int pieceEnd = total + static_cast<int>(got);
        int searchEnd = pieceEnd;
        if (got < wanted) buffer[searchEnd++] = '\n';  // the end of the file ends the line
        const char* feed = static_cast<const char*>(std::memchr(buffer + total, '\n', searchEnd - total));
        if (feed) {
            const int feedAt = static_cast<int>(feed - buffer);
            const int readBeyond = pieceEnd - (feedAt + 1);  // -1 for the line feed put after a short piece
            source.Skip(-readBeyond);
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

}  // namespace

int64_t TextBytes::Read(void* buffer, int64_t count) {
    const auto size = static_cast<int64_t>(bytes.size());
    if (count < 0) return -1;
    const int64_t n = at < size ? std::min(count, size - at) : 0;
    if (n > 0) std::memcpy(buffer, bytes.data() + at, static_cast<size_t>(n));
    at += n;
    return n;
}

bool ReadTextLine(platform::File& file, std::string& line, int64_t& consumed) {
    return ReadLine(file, line, consumed);
}

bool ReadTextLine(TextBytes& source, std::string& line, int64_t& consumed) {
    return ReadLine(source, line, consumed);
}
