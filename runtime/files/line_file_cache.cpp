#include "files/line_file_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/error_state.h"
#include "files/line_reader.h"
#include "files/media_lookup.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

LineFileCache lineFileCache;

namespace {

constexpr int kLongestLine = kLineFileLineSize - 1;
// The whole file is kept for the write-back; a larger one is refused as unreadable (and left alone).
constexpr int64_t kBytesKeptAtMost = int64_t{64} << 20;

void StoreLine(LineFileCache& cache, int index, const char* text, size_t length) {
    length = std::min<size_t>(length, kLongestLine);
    std::memcpy(cache.lines[index], text, length);
    cache.lines[index][length] = '\0';
}

// Lines the game did not write go back as the file had them, line end included. Such a line that ends
// without a line feed is either the file's last line, which gets one when the game added lines after it,
// or the first part of a longer line, whose rest follows as the next line. The line end added is a bare
// line feed where a carriage return would change the line: after a carriage return the line ends in, and
// after 1023 bytes, where it would push the line feed past the reader's budget.
std::string WriteBackText(const LineFileCache& cache) {
    std::string text;
    const std::string_view bytes = cache.fileBytes;
    for (int index = 0; index <= cache.lastLine; ++index) {
        if (index >= cache.linesRead || cache.written[index]) {
            text += cache.lines[index];
            text += "\r\n";
            continue;
        }
        const std::string_view line = bytes.substr(cache.lineStart[index], cache.lineBytes[index]);
        text += line;
        if (index < cache.lastLine && !line.ends_with('\n') && line.size() < size_t{kLineReadBudget}) {
            const bool bare = line.ends_with('\r') || line.size() + 2 > size_t{kLineReadBudget};
            text += bare ? "\n" : "\r\n";
        }
    }
    if (cache.linesRead == kLineFileLines) {
        const size_t rest = size_t{cache.lineStart[kLineFileLines - 1]} + cache.lineBytes[kLineFileLines - 1];
        text += bytes.substr(rest);
    }
    return text;
}

// The new version replaces the file in one step, so a failed or interrupted write leaves the old one.
void WriteBack(const LineFileCache& cache) {
    if (cache.fileName.empty() || !cache.changed) return;
    if (cache.unreadable) {
        std::fprintf(stderr, "the line file \"%s\" could not be read, so it is not written over\n",
                     cache.fileName.c_str());
        return;
    }
    if (!platform::ReplaceFileContents(cache.fileName, WriteBackText(cache))) {
        std::fprintf(stderr, "cannot write the line file \"%s\"; it is left as it was\n",
                     cache.fileName.c_str());
    }
}

// Lines above lastLine are empty already, so only those up to it need clearing. The file's bytes keep
// their room, so a level load allocates nothing once the first one has.
void Empty(LineFileCache& cache) {
    for (int index = 0; index <= cache.lastLine; ++index) {
        cache.lines[index][0] = '\0';
        cache.written[index] = 0;
    }
    cache.lastLine = 0;
    cache.changed = 0;
    cache.loaded = 0;
    cache.unreadable = 0;
    cache.fileBytes.clear();
    cache.linesRead = 0;
    cache.fileName.clear();
}

// Reads the file whole in one call and splits it with the line reader's rules, noting where each line
// lies in the bytes. False when the file cannot be opened or read, or is too large to keep whole.
bool Load(LineFileCache& cache, const std::string& path) {
    std::string& bytes = cache.fileBytes;
    if (!platform::ReadWholeFile(path, bytes, kBytesKeptAtMost)) return false;
    const auto size = static_cast<int64_t>(bytes.size());
    TextBytes source{bytes};
    static std::string line;  // keeps its room between loads
    int64_t consumed = 0;
    for (int index = 0; index < kLineFileLines; ++index) {
        const int64_t start = source.at;
        if (!ReadTextLine(source, line, consumed)) break;
        StoreLine(cache, index, line.data(), line.size());
        // The end of a last line without a line feed counts one byte past the end of the file.
        cache.lineStart[index] = static_cast<uint32_t>(start);
        cache.lineBytes[index] = static_cast<uint32_t>(std::min(consumed, size - start));
        cache.lastLine = index;
        cache.linesRead = index + 1;
    }
    return true;
}

}  // namespace

int SelectLineFile(const char* fileName) {
    LineFileCache& cache = lineFileCache;
    if (fileName && cache.fileName == fileName) {
        // A name found missing stays missing until another is selected: the level loop asks for the same
        // missing level hundreds of times a frame, and each lookup would search the media archive again.
        if (cache.loaded || cache.changed) return 0;
        return static_cast<int>(RecordError(kErrorFile));
    }
    WriteBack(cache);
    Empty(cache);
    if (!fileName) return 0;

    cache.fileName = fileName;
    std::string path;
    if (!ResolveMediaFile(mediaLookup, fileName, path)) {
        // Missing, the later write-back makes the file; but a file that is there and could not be
        // opened (another program writing it, no permission) must survive the write-back.
        cache.unreadable = platform::NothingAt(fileName) ? 0 : 1;
        return static_cast<int>(RecordError(kErrorFile));
    }
    // A copy from the media archive when the player's own file under the name could not be opened: the
    // game may read the copy, but the write-back must not replace the player's file with it.
    if (path != fileName && !platform::NothingAt(fileName)) cache.unreadable = 1;
    if (!Load(cache, path)) {
        cache.unreadable = 1;
        return static_cast<int>(RecordError(kErrorFile));
    }
    cache.loaded = 1;
    return 0;
}

const char* FindFileLine(const char* fileName, RtInt index, int& code) {
    if (index < 0 || index >= kLineFileLines) {
        code = static_cast<int>(RecordError(kErrorArgument));
        return nullptr;
    }
    code = SelectLineFile(fileName ? fileName : "");
    return code == 0 ? lineFileCache.lines[index] : nullptr;
}

int GetFileLine(const char* fileName, RtInt index, RtString& out) {
    int code = 0;
    const char* line = FindFileLine(fileName, index, code);
    if (!line) {
        out = code == kErrorArgument ? "NO_DATA" : "NO_FILE";
        return code;
    }
    // Trailing control bytes go (a line end, a tab); letters above 127 stay, so a line ending in an
    // accented letter reads back as it was written.
    std::string_view text(line);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 31) text.remove_suffix(1);
    out = text.empty() ? "NO_DATA" : std::string(text).c_str();
    return 0;
}

void PutFileLine(const char* fileName, RtInt index, const char* text) {
    if (index < 0 || index >= kLineFileLines) {
        RecordError(kErrorArgument);
        return;
    }
    SelectLineFile(fileName ? fileName : "");  // a missing file still becomes the cached one
    LineFileCache& cache = lineFileCache;
    StoreLine(cache, index, text, std::strlen(text));
    cache.written[index] = 1;
    cache.lastLine = std::max(cache.lastLine, index);
    cache.changed = 1;
}
