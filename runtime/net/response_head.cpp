/*
 * Reads an HTTP/1.x response head into its status and body length, and gathers a head's bytes as
 * they arrive. ParseResponseHead takes the status line first and then scans the header lines. It
 * refuses any Transfer-Encoding and any malformed or disagreeing Content-Length.
 * ResponseHeadReader::Take appends bytes until Complete() is reached, counting line feeds in a row
 * while ignoring carriage returns.
 */
#include "net/response_head.h"

#include <charconv>

#include "files/ascii_case.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // For example, "  ab " gives first 2 and last 3, so substr(2, 2) is "ab".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/1.x NNN" followed by the end of the line or a blank and the reason text.
std::optional<int> StatusOf(std::string_view line) {
    constexpr std::string_view kVersion = "HTTP/1.";
    if (line.substr(0, kVersion.size()) != kVersion) return std::nullopt;
    line.remove_prefix(kVersion.size());
    // The size check keeps the indexes below in bounds. "HTTP/1.1 200 OK" leaves "1 200 OK" here,
    // then "200 OK", and gives 200.
    if (line.size() < 5 || !IsDigit(line[0]) || line[1] != ' ') return std::nullopt;
    line.remove_prefix(2);
    if (!IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return std::nullopt;
    // A fourth digit, as in "2000", is refused.
    if (line.size() > 3 && line[3] != ' ') return std::nullopt;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

}  // namespace

std::optional<ResponseHead> ParseResponseHead(std::string_view head) {
    ResponseHead result;
    bool firstLine = true;
    bool lengthSeen = false;
    while (!head.empty()) {
        const size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        // A last line with no line feed is taken whole.
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (firstLine) {
            const std::optional<int> status = StatusOf(line);
            if (!status) return std::nullopt;
            result.status = *status;
            firstLine = false;
            continue;
        }
        const size_t colon = line.find(':');
        // Lines without a colon are skipped and do not fail the head.
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trimmed(line.substr(0, colon));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        // A chunked or otherwise coded body would be written with its framing, and its end not known.
        if (EqualIgnoringAsciiCase(name, "Transfer-Encoding")) return std::nullopt;
        if (!EqualIgnoringAsciiCase(name, "Content-Length")) continue;
        int64_t length = -1;
        const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        // The leading-digit check also refuses a signed value such as "-5". The end check refuses
        // trailing text such as "12abc", and an overflow shows up as an error.
        if (value.empty() || !IsDigit(value.front()) || error != std::errc() ||
            last != value.data() + value.size()) {
            return std::nullopt;
        }
        // Two lengths that disagree leave no way to know where the body ends.
        if (lengthSeen && length != result.bodyLength) return std::nullopt;
        result.bodyLength = length;
        lengthSeen = true;
    }
    // An empty head never sets a status.
    if (firstLine) return std::nullopt;
    // A 204 has no body, whatever length it names.
    if (result.status == 204) result.bodyLength = 0;
    return result;
}

int64_t ResponseHeadReader::Take(const char* bytes, int64_t count) {
    int64_t taken = 0;
    // Stops at the byte that makes the head complete, so the caller learns from the return value
    // where the body's bytes begin.
    while (taken < count && !Complete()) {
        const char c = bytes[taken++];
        if (c == '\n') {
            ++lineFeeds_;
        } else if (c != '\r') {
            // A '\r' neither counts nor resets, so "\r\n\r\n" leaves two line feeds in a row.
            lineFeeds_ = 0;
        }
    }
    text_.append(bytes, static_cast<size_t>(taken));
    return taken;
}
