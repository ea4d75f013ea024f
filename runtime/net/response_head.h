// The head of a web server's answer (status line and header lines, up to the first empty line): where it
// ends, and what it says about the body that follows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ResponseHead {
    int status = 0;
    // How many bytes the body has; -1 when it ends where the server closes the connection.
    int64_t bodyLength = -1;
};

// Reads the head from a status line of the form "HTTP/1.x NNN". Empty when the answer is not one whose
// body can be checked: no such status line, a transfer coding, or a Content-Length that is not one whole
// number. An answer that can have no body (204) has length 0 whatever it says.
std::optional<ResponseHead> ParseResponseHead(std::string_view head);

// Collects the head as it arrives in pieces. It ends at the second of two line feeds with nothing but
// carriage returns between them; the count lives across pieces, so an empty line split between two reads
// is still found.
class ResponseHeadReader {
  public:
    // Takes the bytes that belong to the head and returns how many they are: all of them while the head
    // goes on.
    int64_t Take(const char* bytes, int64_t count);
    bool Complete() const { return lineFeeds_ >= 2; }
    // More than any real server sends: the answer is refused rather than held in memory.
    bool TooLong() const { return text_.size() > kLongestHead; }
    const std::string& Text() const { return text_; }

  private:
    static constexpr size_t kLongestHead = 64 * 1024;
    std::string text_;
    int lineFeeds_ = 0;
};
