#include "net/web_download.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/end_program.h"
#include "net/response_head.h"
#include "platform/end_signals.h"
#include "platform/file_replacement.h"
#include "platform/sockets.h"

int webDownloadTimeoutMs = kWebDownloadTimeoutMs;
int webDownloadLimitMs = kWebDownloadLimitMs;

namespace {

constexpr int64_t kReadSize = 4095;

// The time the whole download may take, whatever the pace of the server.
class TimeLimit {
  public:
    explicit TimeLimit(int ms) : end_(Clock::now() + std::chrono::milliseconds(std::max(ms, 0))) {}

    bool Passed() const { return Clock::now() >= end_; }
    // How long the next step may wait on the server: the idle limit, or less when the whole time ends first.
    int NextWaitMs() const {
        const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
        return static_cast<int>(std::clamp<int64_t>(left, 0, std::max(webDownloadTimeoutMs, 0)));
    }

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point end_;
};

bool Download(const RtString& host, const RtString& path, RtNumber port, const RtString& target,
              const platform::EndSignalWatch& watch) {
    const TimeLimit limit(webDownloadLimitMs);
    // The low 16 bits, as a port number field takes them.
    const auto portNumber = static_cast<uint16_t>(static_cast<uint32_t>(TruncateToInt(port)));
    platform::TcpConnection connection =
        platform::TcpConnection::Connect(host.CStr(), portNumber, limit.NextWaitMs());
    if (!connection.IsOpen()) return false;

    // The body goes to a file beside the target, which takes the target's place only once the whole body
    // has arrived: a failed download never destroys the file a game already has.
    platform::FileReplacement file(target.CStr());
    if (!file.IsOpen()) return false;

    const std::string request = std::string("GET ") + path.CStr() + " HTTP/1.0\r\nHost:" + host.CStr() +
                                "\r\nAccept: */*\r\nUser-Agent: Korvane game\r\n\r\n";
    if (!connection.SendAll(request.data(), static_cast<int64_t>(request.size()), limit.NextWaitMs())) {
        return false;
    }

    ResponseHeadReader headReader;
    std::optional<ResponseHead> head;
    int64_t bodyLeft = -1;  // bytes the body still lacks; -1 while it ends where the server closes
    char buffer[kReadSize];
    while (!watch.EndRequested() && !limit.Passed()) {
        const platform::ReceiveResult received = connection.Receive(buffer, kReadSize, limit.NextWaitMs());
        if (received.status == platform::ReceiveStatus::Closed) {
            // Without a length the body ends where the server closes; with one, closing early cuts it short.
            return head && bodyLeft < 0 && file.Commit();
        }
        if (received.status != platform::ReceiveStatus::Data) return false;

        int64_t bodyStart = 0;
        if (!head) {
            bodyStart = headReader.Take(buffer, received.count);
            if (headReader.TooLong()) return false;
            if (!headReader.Complete()) continue;
            head = ParseResponseHead(headReader.Text());
            // An error page, a redirection or an answer that cannot be checked is never the file asked for.
            if (!head || head->status < 200 || head->status > 299) return false;
            bodyLeft = head->bodyLength;
        }
        int64_t count = received.count - bodyStart;
        if (bodyLeft >= 0) count = std::min(count, bodyLeft);
        if (count > 0 && !file.Write(buffer + bodyStart, count)) return false;
        if (bodyLeft >= 0) {
            bodyLeft -= count;
            // The whole body is here: whatever the server does next adds nothing to it.
            if (bodyLeft == 0) return file.Commit();
        }
    }
    return false;
}

}  // namespace

RtNumber DownloadWebFile(const RtString& host, const RtString& path, RtNumber port, const RtString& target) {
    bool done = false;
    bool endRequested = false;
    {
        const platform::EndSignalWatch watch;
        try {
            done = Download(host, path, port, target, watch);
        } catch (...) {
            // Out of memory for the request text: the connection and the temporary file are already released.
        }
        endRequested = watch.EndRequested();
    }
    // Asked to end while the game waited here: the connection and the unfinished file are gone by now, and
    // the program leaves the way such a signal always makes it leave.
    if (endRequested) EndProgram();
    return done ? 1 : 0;
}
