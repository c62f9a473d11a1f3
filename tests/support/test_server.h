#pragma once
// A real HTTP or HTTPS server on 127.0.0.1 with an ephemeral port, scripted per test:
// status, headers, body, redirect chains, delays, trickled or cut-off bodies, floods that
// never end or lie about their length. HTTPS uses a
// throw-away self-signed certificate made when the server starts. Requests are answered on
// the server's own threads, so a test awaits its client on the Qt event loop as usual.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ScriptedReply
{
    int status = 200;
    std::string body;
    // Not a compressible type, so the bytes on the wire are exactly the body.
    std::string contentType = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};   // before the status line is sent
    std::optional<size_t> cutAfter;       // close the connection after this many body bytes
    std::chrono::milliseconds trickle{0}; // pause before each single body byte
    // A hostile answer: after `body`, `flood` filler spaces (JSON whitespace) as fast as the
    // client takes them, then `floodTail` if the client is still there.
    std::optional<size_t> flood;
    std::string floodTail;
    // The Content-Length sent with a flood, true or not; none: chunked, with no length.
    std::optional<size_t> announced;

    static ScriptedReply json(std::string body, int status = 200);
    static ScriptedReply redirect(std::string location, int status = 302);
};

// What became of the last flood on a path.
struct FloodOutcome
{
    bool ended = false;       // the server is done with it
    bool cutByClient = false; // the client closed before all was sent
    size_t sent = 0;          // bytes of body and filler written to the connection
};

struct SeenRequest
{
    std::string path;
    std::string target; // path and query exactly as sent
    std::string userAgent;
    std::string query(const std::string &name) const; // decoded query parameter
    bool hasQuery(const std::string &name) const;
    std::vector<std::pair<std::string, std::string>> params;
};

class TestServer
{
public:
    enum class Scheme { Http, Https };
    explicit TestServer(Scheme scheme = Scheme::Http);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    QString base() const; // e.g. http://127.0.0.1:40123
    int port() const;

    // Every request to `path` (any query) gets this reply; unscripted paths get 404.
    void reply(const std::string &path, ScriptedReply reply);
    void handle(const std::string &path, std::function<ScriptedReply(const SeenRequest &)> handler);

    std::vector<SeenRequest> requests() const;
    int hits(const std::string &path) const;
    FloodOutcome flood(const std::string &path) const;

    // A loopback port on which nothing listens.
    static int closedPort();

private:
    struct State;
    std::shared_ptr<State> state_;
};
