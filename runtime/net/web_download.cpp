#include "net/web_download.h"

#include <cstdint>
#include <string>

#include "platform/file_replacement.h"
#include "platform/sockets.h"

int webDownloadTimeoutMs = kWebDownloadTimeoutMs;

namespace {

constexpr int64_t kReadSize = 4095;

// Finds the end of the response headers: the second of two line feeds with nothing but carriage returns
// between them. The count lives across reads, so a blank line split between two reads is still found.
class HeaderSkipper {
  public:
    // Where the body starts in these bytes; `count` while they are all still headers.
    int64_t BodyStart(const char* bytes, int64_t count) {
        if (lineFeeds_ >= 2) return 0;
        for (int64_t i = 0; i < count; ++i) {
            if (bytes[i] == '\n') {
                if (++lineFeeds_ == 2) return i + 1;
            } else if (bytes[i] != '\r') {
                lineFeeds_ = 0;
            }
        }
        return count;
    }

  private:
    int lineFeeds_ = 0;
};

bool Download(const RtString& host, const RtString& path, RtNumber port, const RtString& target) {
    // The low 16 bits, as a port number field takes them.
    const auto portNumber = static_cast<uint16_t>(static_cast<uint32_t>(TruncateToInt(port)));
    platform::TcpConnection connection =
        platform::TcpConnection::Connect(host.CStr(), portNumber, webDownloadTimeoutMs);
    if (!connection.IsOpen()) return false;

    // The body goes to a file beside the target, which takes the target's place only once the whole body
    // has arrived: a failed download never destroys the file a game already has.
    platform::FileReplacement file(target.CStr());
    if (!file.IsOpen()) return false;

    const std::string request = std::string("GET ") + path.CStr() + " HTTP/1.0\r\nHost:" + host.CStr() +
                                "\r\nAccept: */*\r\nUser-Agent: Korvane game\r\n\r\n";
    if (!connection.SendAll(request.data(), static_cast<int64_t>(request.size()), webDownloadTimeoutMs)) {
        return false;
    }

    HeaderSkipper headers;
    char buffer[kReadSize];
    while (true) {
        const platform::ReceiveResult received = connection.Receive(buffer, kReadSize, webDownloadTimeoutMs);
        switch (received.status) {
            case platform::ReceiveStatus::Data:
                break;
            case platform::ReceiveStatus::Closed:
                // An HTTP/1.0 body ends where the server closes the connection.
                return file.Commit();
            case platform::ReceiveStatus::TimedOut:
            case platform::ReceiveStatus::Failed:
                return false;
        }
        const int64_t bodyStart = headers.BodyStart(buffer, received.count);
        if (bodyStart < received.count && !file.Write(buffer + bodyStart, received.count - bodyStart)) {
            return false;
        }
    }
}

}  // namespace

RtNumber DownloadWebFile(const RtString& host, const RtString& path, RtNumber port, const RtString& target) {
    try {
        return Download(host, path, port, target) ? 1 : 0;
    } catch (...) {
        // Out of memory for the request text: the connection and the temporary file are already released.
        return 0;
    }
}
