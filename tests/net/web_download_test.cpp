// Downloads from a real web server on the loopback interface, run by the test itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "base/error_log.h"
#include "net/web_download.h"
#include "platform/file_replacement.h"
#include "scripted_http_server.h"
#include "support/temp_folder.h"

namespace {

using Step = ScriptedHttpServer::Step;
using Ending = ScriptedHttpServer::Ending;

class WebDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override { webDownloadTimeoutMs = 2000; }
    void TearDown() override {
        webDownloadTimeoutMs = kWebDownloadTimeoutMs;
        webDownloadLimitMs = kWebDownloadLimitMs;
    }

    std::string PathOf(const std::string& name) const { return temp_.Path() + "/" + name; }

    RtNumber Fetch(ScriptedHttpServer& server, const std::string& target) {
        return DownloadWebFile("127.0.0.1", "/file", server.Port(), PathOf(target).c_str());
    }

    std::set<std::string> FolderNames(const std::string& folder = "") const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    ScopedTempFolder temp_;
};

// Only a successful answer whose body arrived whole replaces the file; anything else leaves the old one.
TEST_F(WebDownloadTest, OnlyAWholeSuccessfulAnswerReplacesTheFile) {
    const std::string old = "an older download";
    struct Case {
        const char* name;
        std::vector<Step> script;
        RtNumber result;
        std::string body = {};  // the file afterwards when the result is 1
        Ending ending = Ending::Close;
    } cases[] = {
        {"length given", {{"HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\nhello world"}}, 1, "hello world"},
        {"no length: the body ends where the server closes",
         {{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nline one\r\n\r\nline two\n"}},
         1,
         "line one\r\n\r\nline two\n"},
        {"blank line of bare LF", {{"HTTP/1.1 200 OK\nServer: test\n\nbody\n\n"}}, 1, "body\n\n"},
        {"blank line split between reads",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n", 60}, {"\r\nbo", 60}, {"dy"}},
         1,
         "body"},
        {"head in small pieces",
         {{"HTTP/1.0 2", 30}, {"00 OK\r", 30}, {"\n", 30}, {"\r", 30}, {"\n", 30}, {"x", 30}, {"yz"}},
         1,
         "xyz"},
        // Only line feeds with nothing but carriage returns between them end the head.
        {"blank between line feeds", {{"HTTP/1.0 200 OK\n \nX: 1\n\r\nbody"}}, 1, "body"},
        {"empty body without a length", {{"HTTP/1.0 200 OK\r\n\r\n"}}, 1, ""},
        {"no content", {{"HTTP/1.0 204 No Content\r\nContent-Length: 9\r\n\r\n"}}, 1, ""},
        {"another success", {{"HTTP/1.0 203 Non-Authoritative\r\n\r\nthird party"}}, 1, "third party"},
        {"bytes past the length are not the body",
         {{"HTTP/1.0 200 OK\r\ncontent-length:  3 \r\n\r\nabcdef"}},
         1,
         "abc"},
        {"a server that stays open after the whole body",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}},
         1,
         "ok",
         Ending::Stall},
        {"not found", {{"HTTP/1.0 404 Not Found\r\n\r\n<h1>Not Found</h1>"}}, 0},
        {"server error", {{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!"}}, 0},
        {"redirection", {{"HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\nmoved"}}, 0},
        {"closed at once", {}, 0},
        {"head never ends", {{"HTTP/1.0 200 OK\r\nServer: test\r\nno end"}}, 0},
        {"head only, body promised", {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n"}}, 0},
        {"body cut short", {{"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'b')}}, 0},
        {"no status line", {{"hello\r\n\r\nbody"}}, 0},
        {"chunked", {{"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n\r\n"}}, 0},
        {"length not a number", {{"HTTP/1.0 200 OK\r\nContent-Length: -4\r\n\r\nbody"}}, 0},
        {"lengths that disagree",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nbody!"}},
         0},
        {"a head longer than any server sends",
         {{"HTTP/1.0 200 OK\r\nX: " + std::string(100'000, 'h') + "\r\n\r\nbody"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ReplaceFileContents(PathOf("got.bin"), old);
        ScriptedHttpServer server(c.script, c.ending);
        ASSERT_NE(server.Port(), 0);
        EXPECT_EQ(Fetch(server, "got.bin"), c.result);
        EXPECT_EQ(temp_.Read("got.bin"), c.result == 1 ? c.body : old);
        EXPECT_EQ(FolderNames(), std::set<std::string>{"got.bin"});
    }
}

TEST_F(WebDownloadTest, AMebibyteArrivesByteExact) {
    // Random bytes hold plenty of line feeds and blank lines: only the first one ends the headers.
    std::string body(1 << 20, '\0');
    std::mt19937 random(7);
    for (char& c : body) c = static_cast<char>(random() % 16 == 0 ? '\n' : random());
    ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 1048576\r\n\r\n" + body}});
    ASSERT_EQ(Fetch(server, "big.bin"), 1);
    EXPECT_TRUE(temp_.Read("big.bin") == body);
}

TEST_F(WebDownloadTest, SendsTheRequestTextAndWritesTheNamedTarget) {
    std::filesystem::create_directory(PathOf("sub"));
    const std::string longPath = "/" + std::string(6000, 'p') + "?q=1";
    struct Case {
        std::string host;
        std::string path;
        double portOffset;  // added to the server's port: only the low 16 bits of the whole part count
        std::string target;
        std::string written;
    } cases[] = {
        {"127.0.0.1", "/levels/level3.txt", 0, "got.bin", "got.bin"},
        {"localhost", "/a b?c=d", 65536.9, "sub/got.bin", "sub/got.bin"},
        {"127.0.0.1", "/", 0, "sub\\back.bin", "sub/back.bin"},
        // Longer than any fixed request buffer: sent whole, never cut or overrun.
        {"127.0.0.1", longPath, 0, "long.bin", "long.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + c.path.substr(0, 30));
        ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\n\r\n" + c.path}});
        const RtNumber result = DownloadWebFile(c.host.c_str(), c.path.c_str(), server.Port() + c.portOffset,
                                                PathOf(c.target).c_str());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(server.Request(), "GET " + c.path + " HTTP/1.0\r\nHost:" + c.host +
                                        "\r\nAccept: */*\r\nUser-Agent: Korvane game\r\n\r\n");
        EXPECT_EQ(temp_.Read(c.written), c.path);
    }
}

// A port with no server behind it. Bound, so no one else takes it while the test runs.
class PortWithoutServer {
  public:
    enum Kind {
        Refusing,    // nothing listens: connections are refused
        Unanswered,  // listens, but its queue of connections waiting to be accepted is full
    };
    explicit PortWithoutServer(Kind kind) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address = ScriptedHttpServer::LoopbackAddress(0);
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        if (kind != Unanswered) return;
        ::listen(fd_, 0);
        for (int& client : clients_) {
            client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
    }
    ~PortWithoutServer() {
        for (const int client : clients_) ::close(client);
        ::close(fd_);
    }
    uint16_t Port() const { return port_; }

  private:
    int fd_;
    uint16_t port_ = 0;
    int clients_[2] = {-1, -1};
};

TEST_F(WebDownloadTest, EveryFailureGivesZeroAndKeepsTheTarget) {
    webDownloadTimeoutMs = 500;
    const std::string headers = "HTTP/1.0 200 OK\r\n\r\n";
    enum class Peer { Serves, Stalls, Resets, Refuses, NeverAnswers };
    struct Case {
        const char* name;
        Peer peer;
        std::string host = "127.0.0.1";
        std::string target = "keep.bin";
    } cases[] = {
        {"unresolvable host", Peer::Serves, "no-such-host.invalid"},
        {"empty host", Peer::Serves, ""},
        {"refused port", Peer::Refuses},
        {"connection never answered", Peer::NeverAnswers},
        {"server stalls mid-body", Peer::Stalls},
        {"connection reset mid-body", Peer::Resets},
        {"target in a missing folder", Peer::Serves, "127.0.0.1", "missing/got.bin"},
        {"target is a folder", Peer::Serves, "127.0.0.1", "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directory(PathOf("folder"));
        platform::ReplaceFileContents(PathOf("keep.bin"), "the file the game already has");

        std::unique_ptr<ScriptedHttpServer> server;
        std::unique_ptr<PortWithoutServer> closedPort;
        uint16_t port = 0;
        switch (c.peer) {
            case Peer::Serves:
            case Peer::Stalls:
            case Peer::Resets:
                server =
                    std::make_unique<ScriptedHttpServer>(std::vector<Step>{{headers + "the first part", 30}},
                                                         c.peer == Peer::Stalls   ? Ending::Stall
                                                         : c.peer == Peer::Resets ? Ending::Reset
                                                                                  : Ending::Close);
                port = server->Port();
                break;
            case Peer::Refuses:
                closedPort = std::make_unique<PortWithoutServer>(PortWithoutServer::Refusing);
                port = closedPort->Port();
                break;
            case Peer::NeverAnswers:
                closedPort = std::make_unique<PortWithoutServer>(PortWithoutServer::Unanswered);
                port = closedPort->Port();
                break;
        }

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(DownloadWebFile(c.host.c_str(), "/file", port, PathOf(c.target).c_str()), 0);
        // The wait on a silent server is the download's own limit, not the system's connection timeout.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(temp_.Read("keep.bin"), "the file the game already has");
        EXPECT_EQ(FolderNames(), (std::set<std::string>{"folder", "keep.bin"}));
        EXPECT_TRUE(FolderNames("folder").empty());
    }
}

// A server that keeps sending, a byte at a time, never stays idle long enough for the idle limit: the limit
// on the whole download ends it.
TEST_F(WebDownloadTest, ATricklingServerIsGivenUpAfterTheWholeDownloadsLimit) {
    webDownloadLimitMs = 300;
    std::vector<Step> script{{"HTTP/1.0 200 OK\r\n\r\n", 50}};
    for (int i = 0; i < 30; ++i) script.push_back({"x", 100});
    ScriptedHttpServer server(script);
    platform::ReplaceFileContents(PathOf("got.bin"), "the file the game already has");
    // Given its three seconds, the server would finish the body and close: a whole download.
    EXPECT_EQ(Fetch(server, "got.bin"), 0);
    EXPECT_EQ(temp_.Read("got.bin"), "the file the game already has");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"got.bin"});
}

// The signals that end the program do so during a download too, through the end path, with the unfinished
// file gone and the old one as it was.
TEST_F(WebDownloadTest, ASignalToEndDuringADownloadLeavesThroughTheEndPath) {
    std::filesystem::create_directory(PathOf("downloads"));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        platform::ReplaceFileContents(PathOf("downloads/got.bin"), "the file the game already has");
        std::filesystem::remove(ErrorLogPath());
        // Forked before the server's thread starts: a child forked while another thread holds a lock (the
        // allocator's among them) could never take it on its way out.
        int portPipe[2];
        ASSERT_EQ(pipe(portPipe), 0);
        const pid_t child = fork();
        if (child == 0) {
            uint16_t port = 0;
            if (read(portPipe[0], &port, sizeof port) != sizeof port) _exit(4);
            // Only the signal can end this download soon.
            webDownloadTimeoutMs = webDownloadLimitMs = 60'000;
            DownloadWebFile("127.0.0.1", "/file", port, PathOf("downloads/got.bin").c_str());
            _exit(3);
        }
        ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nthe first part"}}, Ending::Stall);
        const uint16_t port = server.Port();
        EXPECT_EQ(write(portPipe[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
        close(portPipe[0]);
        close(portPipe[1]);
        // Signalled once it is waiting on the server, with its temporary file on disk.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((server.Request().empty() || FolderNames("downloads").size() < 2) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(FolderNames("downloads").size(), 2u) << "the download never started";
        kill(child, signal);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the download went on after the signal";
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(temp_.Read("ErrorLog.txt").substr(0, 17), "-End On Line\r\n0\r\n");
        EXPECT_EQ(FolderNames("downloads"), std::set<std::string>{"got.bin"});
        EXPECT_EQ(temp_.Read("downloads/got.bin"), "the file the game already has");
    }
}

// After a download the signals go where they went before it, so the game's own handling of them goes on.
void NoteSignal(int) {}

TEST_F(WebDownloadTest, TheSignalHandlersOfBeforeAreBackAfterADownload) {
    const std::pair<int, void (*)(int)> handlers[] = {
        {SIGINT, NoteSignal}, {SIGTERM, SIG_DFL}, {SIGHUP, SIG_IGN}};
    struct sigaction saved[3]{};
    for (size_t i = 0; i < 3; ++i) {
        struct sigaction action {};
        action.sa_handler = handlers[i].second;
        sigaction(handlers[i].first, &action, &saved[i]);
    }
    ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nbody"}});
    EXPECT_EQ(Fetch(server, "got.bin"), 1);
    for (size_t i = 0; i < 3; ++i) {
        struct sigaction after {};
        sigaction(handlers[i].first, &saved[i], &after);
        EXPECT_EQ(after.sa_handler, handlers[i].second) << strsignal(handlers[i].first);
    }
}

}  // namespace
