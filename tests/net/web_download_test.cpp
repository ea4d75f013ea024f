// Downloads from a real web server on the loopback interface, run by the test itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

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
    void TearDown() override { webDownloadTimeoutMs = kWebDownloadTimeoutMs; }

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

TEST_F(WebDownloadTest, TheBodyIsWhatFollowsTheFirstEmptyLine) {
    struct Case {
        const char* name;
        std::vector<Step> script;
        std::string body;
    } cases[] = {
        {"blank line of CR LF",
         {{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nline one\r\n\r\nline two\n"}},
         "line one\r\n\r\nline two\n"},
        {"blank line of bare LF", {{"HTTP/1.0 200 OK\nServer: test\n\nbody\n\n"}}, "body\n\n"},
        {"blank line split between reads",
         {{"HTTP/1.0 200 OK\r\nServer: test\r\n", 60}, {"\r\nbo", 60}, {"dy"}},
         "body"},
        {"headers in small pieces",
         {{"HTTP/1.0 2", 30}, {"00 OK\r", 30}, {"\n", 30}, {"\r", 30}, {"\n", 30}, {"x", 30}, {"yz"}},
         "xyz"},
        // Only line feeds with nothing but carriage returns between them end the headers.
        {"blank between line feeds", {{"HTTP/1.0 200 OK\n \nX: 1\n\r\nbody"}}, "body"},
        {"no empty line at all", {{"HTTP/1.0 200 OK\r\nServer: test\r\nno end"}}, ""},
        {"headers end with the response", {{"HTTP/1.0 204 No Content\r\n\r\n"}}, ""},
        {"nothing sent", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ReplaceFileContents(PathOf("got.bin"), "an older download");
        ScriptedHttpServer server(c.script);
        ASSERT_NE(server.Port(), 0);
        EXPECT_EQ(Fetch(server, "got.bin"), 1);
        EXPECT_EQ(temp_.Read("got.bin"), c.body);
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

}  // namespace
