#include "media_server.h"

#include <QFile>

#include <httplib.h>

#include <chrono>
#include <fstream>

MediaServer::MediaServer(QString folder) : folder_(std::move(folder))
{
    start(true);
}

MediaServer::~MediaServer()
{
    refuse();
}

QString MediaServer::url(const QString &file) const
{
    // The file is filled in last, so an escape such as %20 in its name is not taken for a
    // placeholder.
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(file);
}

QString MediaServer::liveUrl(const QString &file) const
{
    return QStringLiteral("http://127.0.0.1:%1/live/%2").arg(port_).arg(file);
}

QString MediaServer::droppingUrl(const QString &file, long bytes) const
{
    return QStringLiteral("http://127.0.0.1:%1/drop/%2/%3").arg(port_).arg(bytes).arg(file);
}

QString MediaServer::refusingUrl(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/full/%2").arg(port_).arg(name);
}

void MediaServer::start(bool anyPort)
{
    // refuse() leaves this raised; still set, it would end the new server's paced transfers at
    // once.
    cutting_ = false;
    server_ = std::make_unique<httplib::Server>();
    // Several engines may hold a connection each while they are being torn down.
    server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    server_->set_keep_alive_timeout(1);
    server_->set_mount_point("/", folder_.toStdString());
    const std::string folder = folder_.toStdString();
    server_->Get("/live/(.+)", [this, folder](const httplib::Request &request, httplib::Response &response) {
        const std::string path = folder + "/" + request.matches[1].str();
        // Opened at the end, so tellg() below gives the size.
        std::ifstream probe(path, std::ios::binary | std::ios::ate);
        if (!probe) {
            response.status = 404;
            return;
        }
        const size_t size = size_t(probe.tellg());
        response.set_content_provider(
            size, "video/mp2t", [this, path](size_t offset, size_t length, httplib::DataSink &sink) {
                std::ifstream in(path, std::ios::binary);
                in.seekg(std::streamoff(offset));
                char buffer[16384];
                const size_t chunk = std::min(length, sizeof buffer);
                in.read(buffer, std::streamsize(chunk));
                // At 400000 bytes per second a full chunk of 16384 bytes waits 40960 microseconds.
                // The rate is read for each chunk, so a change reaches open connections, and max()
                // keeps a rate of 0 from dividing by zero.
                const auto pause = std::chrono::microseconds(1000000LL * long(chunk) / std::max(1L, liveRate_.load()));
                // Sleeping in 5 ms steps lets a cut end the wait early.
                for (auto waited = std::chrono::microseconds(0); waited < pause; waited += std::chrono::milliseconds(5)) {
                    if (cutting_)
                        return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                return !cutting_ && sink.write(buffer, size_t(in.gcount()));
            });
    });
    server_->Get("/drop/([0-9]+)/(.+)", [this, folder](const httplib::Request &request, httplib::Response &response) {
        const std::string path = folder + "/" + request.matches[2].str();
        const size_t limit = std::stoul(request.matches[1].str());
        if (!std::ifstream(path)) {
            response.status = 404;
            return;
        }
        response.set_chunked_content_provider("video/mp2t", [this, path, limit](size_t offset, httplib::DataSink &sink) {
            // offset counts what this connection was sent: with a limit of 20000 the chunks are
            // 16384 and 3616 bytes, then this returns false.
            if (offset >= limit || cutting_)
                return false; // the connection drops without an end
            std::ifstream in(path, std::ios::binary);
            in.seekg(std::streamoff(offset));
            char buffer[16384];
            in.read(buffer, std::streamsize(std::min(sizeof buffer, limit - offset)));
            if (in.gcount() <= 0)
                return false;
            const auto pause = std::chrono::microseconds(1000000LL * long(in.gcount()) / std::max(1L, liveRate_.load()));
            std::this_thread::sleep_for(pause);
            return !cutting_ && sink.write(buffer, size_t(in.gcount()));
        });
    });
    server_->Get("/full/(.+)", [this](const httplib::Request &, httplib::Response &response) {
        ++refusals_;
        response.status = 403;
        response.set_content(refusalText, "text/plain");
    });
    if (anyPort) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        // The port was ours a moment ago; a retry covers a socket still closing.
        for (int attempt = 0; attempt < 100 && !server_->bind_to_port("127.0.0.1", port_); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The thread holds a plain pointer, which stays valid because refuse() joins it before
    // resetting server_.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only acts on a running server.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void MediaServer::refuse()
{
    // Makes a second call harmless, such as the destructor's after a test has already refused.
    if (!server_)
        return;
    // Raised before stop(), so that paced transfers give up instead of holding up the join below.
    cutting_ = true;
    server_->stop();
    if (thread_.joinable())
        thread_.join();
    server_.reset();
}

void MediaServer::accept()
{
    if (!server_)
        start(false);
}
