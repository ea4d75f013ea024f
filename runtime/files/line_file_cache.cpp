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
// The reader never looks further into a file than 256 lines of its whole budget each.
constexpr int64_t kBytesReadAtMost = int64_t{kLineFileLines} * kLineReadBudget;

void StoreLine(LineFileCache& cache, int index, const char* text, size_t length) {
    length = std::min<size_t>(length, kLongestLine);
    std::memcpy(cache.lines[index], text, length);
    cache.lines[index][length] = '\0';
}

// The new version replaces the file in one step, so a failed or interrupted write leaves the old one.
void WriteBack(const LineFileCache& cache) {
    if (cache.fileName.empty() || !cache.changed) return;
    std::string text;
    for (int index = 0; index <= cache.lastLine; ++index) {
        text += cache.lines[index];
        text += "\r\n";
    }
    if (!platform::ReplaceFileContents(cache.fileName, text)) {
        std::fprintf(stderr, "cannot write the line file \"%s\"; it is left as it was\n",
                     cache.fileName.c_str());
    }
}

// Lines above lastLine are empty already, so only those up to it need clearing.
void Empty(LineFileCache& cache) {
    for (int index = 0; index <= cache.lastLine; ++index) cache.lines[index][0] = '\0';
    cache.lastLine = 0;
    cache.changed = 0;
    cache.loaded = 0;
    cache.fileName.clear();
}

// Reads the file whole in one call and splits it with the line reader's rules.
bool Load(LineFileCache& cache, const std::string& path) {
    platform::File file = platform::File::Open(path, {.access = platform::FileAccess::Read,
                                                      .disposition = platform::FileDisposition::OpenExisting,
                                                      .sharing = platform::FileSharing::None});
    if (!file.IsOpen()) return false;
    static std::string bytes;  // kept between loads: a level load allocates nothing
    bytes.resize(static_cast<size_t>(std::clamp<int64_t>(file.Size(), 0, kBytesReadAtMost)));
    const int64_t got = file.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (got < 0) return false;
    file.Close();

    TextBytes source{std::string_view(bytes.data(), static_cast<size_t>(got))};
    std::string line;
    int64_t consumed = 0;
    for (int index = 0; index < kLineFileLines && ReadTextLine(source, line, consumed); ++index) {
        StoreLine(cache, index, line.data(), line.size());
        cache.lastLine = index;
    }
    return true;
}

}  // namespace

int SelectLineFile(const char* fileName) {
    LineFileCache& cache = lineFileCache;
    if (fileName && cache.fileName == fileName && (cache.loaded || cache.changed)) return 0;
    WriteBack(cache);
    Empty(cache);
    if (!fileName) return 0;

    cache.fileName = fileName;
    std::string path;
    if (!ResolveMediaFile(mediaLookup, fileName, path) || !Load(cache, path)) {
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
    cache.lastLine = std::max(cache.lastLine, index);
    cache.changed = 1;
}
