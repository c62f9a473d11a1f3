/*
 * Serves scripted replies over HTTP or HTTPS on a loopback port and records every GET request it
 * handles. The constructor binds the port, then runs the listening loop on its own thread; serve
 * looks up the route for the path and turns its ScriptedReply into a plain, flooding, trickling or
 * cut-off response. Test threads and server threads meet in State, whose mutex guards the routes
 * and the records. Destruction wakes sleeping replies before it stops the server and joins the
 * thread.
 */
#include "test_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QTcpServer>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

// A self-signed certificate for 127.0.0.1, valid for a day: what a misconfigured server shows.
std::pair<X509 *, EVP_PKEY *> makeSelfSignedCertificate()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    // X.509 versions are counted from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // The validity starts a minute back, so the certificate already holds at the first handshake.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject being the same name, signed with the certificate's own key, is what makes
    // it self-signed.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    // Both objects pass to the caller, who must free them.
    return {certificate, key};
}

} // namespace

ScriptedReply ScriptedReply::json(std::string body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::redirect(std::string location, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

std::string SeenRequest::query(const std::string &name) const
{
    // The first match wins when a name is repeated. A missing parameter and an empty one both give
    // an empty string; hasQuery tells them apart.
    for (const auto &[key, value] : params)
        if (key == name)
            return value;
    return {};
}

bool SeenRequest::hasQuery(const std::string &name) const
{
    for (const auto &param : params)
        if (param.first == name)
            return true;
    return false;
}

// The mutex guards stopping, routes, seen and floods. The server, port and scheme are set up in
// the constructor and read without it.
struct TestServer::State
{
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool https = false;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, std::function<ScriptedReply(const SeenRequest &)>> routes;
    std::vector<SeenRequest> seen;
    std::map<std::string, FloodOutcome> floods;

    // Writes the body, the filler and the tail; false once the client is gone.
    bool pour(httplib::DataSink &sink, const std::string &path, const ScriptedReply &reply)
    {
        static const std::string filler(64 * 1024, ' ');
        size_t sent = 0;
        bool open = sink.write(reply.body.data(), reply.body.size());
        sent += open ? reply.body.size() : 0;
        // The filler goes out in steps of at most 64 KiB, so a large flood needs little memory:
        // 150000 bytes go as 65536, 65536 and 18928. A failed write means the client has left and
        // ends the loop.
        for (size_t left = *reply.flood; open && left > 0;) {
            const size_t step = std::min(left, filler.size());
            open = sink.write(filler.data(), step);
            if (open) {
                sent += step;
                left -= step;
            }
        }
        if (open && !reply.floodTail.empty())
            open = sink.write(reply.floodTail.data(), reply.floodTail.size());
        // The lock is taken only after the writing, so a slow client does not block other requests
        // or the test's queries. The recorded count covers body and filler, not the tail.
        std::lock_guard lock(mutex);
        floods[path] = FloodOutcome{true, !open, sent};
        return open;
    }

    // Sleeps unless the server stops first; false when it stops.
    bool pause(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(mutex);
        // wait_for returns the predicate's value, so a timeout gives false and a stop gives true;
        // the negation turns that into "carry on". A stop set before the wait is noticed too.
        return !wake.wait_for(lock, duration, [this] { return stopping; });
    }

    void serve(const httplib::Request &request, httplib::Response &response)
    {
        SeenRequest seenRequest;
        seenRequest.path = request.path;
        seenRequest.target = request.target;
        seenRequest.userAgent = request.get_header_value("User-Agent");
        for (const auto &param : request.params)
            seenRequest.params.push_back(param);

        // The handler is copied under the lock and called outside it, so it may itself call
        // requests() or hits() without a deadlock.
        std::function<ScriptedReply(const SeenRequest &)> route;
        {
            std::lock_guard lock(mutex);
            // Recorded before any delay or reply, so unscripted and still pending requests count
            // as well.
            seen.push_back(seenRequest);
            if (auto found = routes.find(request.path); found != routes.end())
                route = found->second;
        }
        ScriptedReply reply = route ? route(seenRequest) : ScriptedReply::json("not scripted", 404);
        if (reply.delay.count() > 0 && !pause(reply.delay))
            return;
        response.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            response.set_header(name, value);
        if (reply.flood) {
            {
                std::lock_guard lock(mutex);
                // Clears the result of an earlier flood on this path, so flood() does not report
                // it while the new one is pouring.
                floods[request.path] = FloodOutcome{};
            }
            // The flag is shared because the lambda is copied into the content provider, and the
            // copies must agree on whether the flood has been poured.
            auto poured = std::make_shared<bool>(false);
            auto flood = [this, poured, path = request.path, reply](httplib::DataSink &sink) {
                // The library calls the provider again while the announced length is not reached.
                // The first call pours everything; a second one returns false, which breaks off
                // the response.
                if (std::exchange(*poured, true))
                    return false; // a lie about the length: nothing more to give
                if (!pour(sink, path, reply))
                    return false;
                return true;
            };
            if (reply.announced) {
                response.set_content_provider(*reply.announced, reply.contentType.c_str(),
                                              [flood](size_t, size_t, httplib::DataSink &sink) { return flood(sink); });
            } else {
                // With no announced length the body goes out in chunks, and done() sends the
                // closing chunk that tells the client it is complete.
                response.set_chunked_content_provider(reply.contentType.c_str(), [flood](size_t, httplib::DataSink &sink) {
                    if (!flood(sink))
                        return false;
                    sink.done();
                    return true;
                });
            }
            return;
        }
        if (!reply.cutAfter && reply.trickle.count() == 0) {
            response.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        // The full length is announced; the body then comes slowly or stops short.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // With a body of 10 bytes and cutAfter 4, the first call writes 4 bytes; the next comes
        // with offset 4, returns false, and the client is left 6 bytes short.
        const size_t limit = reply.cutAfter.value_or(body->size());
        const auto trickle = reply.trickle;
        response.set_content_provider(
            body->size(), reply.contentType.c_str(),
            [this, body, limit, trickle](size_t offset, size_t, httplib::DataSink &sink) {
                if (offset >= limit)
                    return false;
                if (trickle.count() > 0) {
                    // One byte follows each pause, so 5 bytes at 20 ms take about 100 ms. A
                    // stopping server cuts the wait short.
                    if (!pause(trickle))
                        return false;
                    sink.write(body->data() + offset, 1);
                    return true;
                }
                sink.write(body->data() + offset, limit - offset);
                return true;
            });
    }
};

TestServer::TestServer(Scheme scheme)
    : state_(std::make_shared<State>())
{
    state_->https = scheme == Scheme::Https;
    if (state_->https) {
        auto [certificate, key] = makeSelfSignedCertificate();
        state_->server = std::make_unique<httplib::SSLServer>(certificate, key);
        // The server's TLS context holds its own references, so ours can be released here.
        X509_free(certificate);
        EVP_PKEY_free(key);
    } else {
        state_->server = std::make_unique<httplib::Server>();
    }
    // The handler is stored in the server that State owns; capturing the shared pointer instead
    // would form a cycle and State would never be freed.
    State *state = state_.get();
    // One request per connection: stopping never waits for an idle keep-alive connection.
    state->server->set_keep_alive_max_count(1);
    // A connection opened ahead and never used must not hold the stop for long either.
    state->server->set_read_timeout(0, 300'000);
    state->server->set_keep_alive_timeout(1);
    state->server->Get(".*", [state](const httplib::Request &request, httplib::Response &response) {
        state->serve(request, response);
    });
    // Binding before the thread starts makes the port known, and a failure can still be thrown to
    // the caller.
    state->port = state->server->bind_to_any_port("127.0.0.1");
    if (state->port <= 0)
        throw std::runtime_error("test server: cannot bind a loopback port");
    state->thread = std::thread([state] { state->server->listen_after_bind(); });
    // Waiting for the loop keeps a quick destruction from calling stop() before there is a loop to
    // stop.
    while (!state->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer()
{
    {
        // Setting the flag under the mutex means a pause() about to sleep cannot miss it. The
        // notification must come before the join, or a long scripted delay would hold it up.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->server->stop();
    state_->thread.join();
}

QString TestServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(state_->https ? "https" : "http").arg(state_->port);
}

int TestServer::port() const
{
    return state_->port;
}

void TestServer::reply(const std::string &path, ScriptedReply reply)
{
    handle(path, [reply](const SeenRequest &) { return reply; });
}

void TestServer::handle(const std::string &path, std::function<ScriptedReply(const SeenRequest &)> handler)
{
    std::lock_guard lock(state_->mutex);
    // A later script for the same path replaces the earlier one, and requests already past the
    // lookup keep the old handler.
    state_->routes[path] = std::move(handler);
}

std::vector<SeenRequest> TestServer::requests() const
{
    std::lock_guard lock(state_->mutex);
    // Returns a copy, since server threads may append to the list at any moment.
    return state_->seen;
}

int TestServer::hits(const std::string &path) const
{
    std::lock_guard lock(state_->mutex);
    int count = 0;
    for (const auto &request : state_->seen)
        count += request.path == path;
    return count;
}

FloodOutcome TestServer::flood(const std::string &path) const
{
    std::lock_guard lock(state_->mutex);
    const auto found = state_->floods.find(path);
    // A path that never flooded gives the same default outcome as one still pouring.
    return found == state_->floods.end() ? FloodOutcome{} : found->second;
}

int TestServer::closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; once the probe closes, connections there are
    // refused unless something else binds it.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}
