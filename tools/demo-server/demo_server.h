#pragma once
// The demo server's HTTP side: the player API, stream addresses (credentials checked on
// every one), images, the short link and a small welcome page. Loopback only.

#include "accounts.h"
#include "catalogue.h"
#include "media_library.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace demo {

struct ServerOptions
{
    double dropAfterSeconds = 30; // the channel that drops ends its stream this often
    // For tests of an outage: while this file exists, the channel that drops is off the
    // air (its streams end at once, without a byte). Empty: never.
    std::string offAirFile;
    double burstSeconds = 1.0;    // live: sent at once, so playback starts quickly
    int threads = 64;             // every live viewer holds one
};

class DemoServer
{
public:
    DemoServer(Catalogue catalogue, std::int64_t now, const MediaLibrary &media,
               const ServerOptions &options = {});
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // Loads the live clips; false with a reason when they are unusable.
    bool loadMedia(std::string *error);
    // Binds 127.0.0.1:port (0 picks a free port); the bound port, or -1.
    int bind(int port);
    // Builds the whole-section lists for http://127.0.0.1:port ahead of the first request,
    // so that benchmarks of a scaled catalogue measure transfer and parsing, not our start.
    void warmUp();
    // Serves until stop(); returns false when serving failed.
    bool run();
    // Safe from any thread; ends streams in progress too.
    void stop();

    const Catalogue &catalogue() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace demo
