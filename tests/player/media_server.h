#pragma once
// A loopback HTTP server for the player tests: files of a folder with Range support,
// and the same files under /live/ sent at a few times their playing speed so that a
// live connection stays open. It can refuse (nothing listens on its port any more,
// open connections are cut) and accept again on the same port, and it has an address
// that a server at its connection limit answers.

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

class MediaServer
{
public:
    explicit MediaServer(QString folder);
    ~MediaServer();
    MediaServer(const MediaServer &) = delete;
    MediaServer &operator=(const MediaServer &) = delete;

    QString url(const QString &file) const;     // e.g. http://127.0.0.1:40123/movie.mkv
    QString liveUrl(const QString &file) const; // the same file, sent at a throttled pace
    // The same file as a live server sends a channel (chunked, no length, throttled),
    // with the connection dropped after `bytes`; every new connection starts again from
    // the beginning.
    QString droppingUrl(const QString &file, long bytes) const;
    // Answered with 403 and the plain text `refusalText`, as a server at its connection
    // limit does; every request to it is counted.
    QString refusingUrl(const QString &name) const;
    static constexpr const char *refusalText = "Max connections reached";
    int refusals() const { return refusals_; }

    // Cuts every open connection and stops listening: new connections are refused.
    void refuse();
    // Listens again on the same port.
    void accept();

    // Bytes per second the /live/ files are sent at.
    void setLiveRate(long bytesPerSecond) { liveRate_ = bytesPerSecond; }

private:
    void start(bool anyPort);

    QString folder_;
    int port_ = 0;
    std::atomic<bool> cutting_{false};
    std::atomic<long> liveRate_{400000};
    std::atomic<int> refusals_{0};
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};
