/*
 * Answers player requests over HTTP from a fixed catalogue and a few clips. Each route leads to a
 * handler, which works out the client's view of the server with context(), checks the account if
 * the address needs one, looks up the item and sends JSON, text, a file slice or an endless live
 * stream. Long bodies go out through callbacks that run after the handler has returned, so these
 * capture the data they read. Worker threads share one Impl, where a mutex guards the answer cache
 * and the stop flag is atomic. loadMedia() and bind() must come before run(), and warmUp() between
 * bind() and run().
 */
#include "demo_server.h"

#include "answers.h"
#include "artwork.h"
#include "guide.h"
#include "xmltv.h"
#include "live_feed.h"
#include "playlist.h"

#include <boost/json/serialize.hpp>
#include <httplib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace demo {

namespace {

using Clock = std::chrono::steady_clock;

const char *const jsonType = "application/json; charset=utf-8";

// The value of one hexadecimal digit in either case, or -1, which decodeSegment() uses to tell a
// real escape from a stray percent sign.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding of one path segment ("+" stays a plus sign in paths).
std::string decodeSegment(const std::string &segment)
{
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        // Both digits must lie inside the segment: for "%41" (size 3) at i = 0 the test is 2 < 3,
        // and the result is 'A' (4 * 16 + 1). A cut-off or malformed escape such as "%4" or "%zz"
        // is copied through unchanged.
        if (segment[i] == '%' && i + 2 < segment.size() + 0 && hexValue(segment[i + 1]) >= 0
            && hexValue(segment[i + 2]) >= 0) {
            out += char(hexValue(segment[i + 1]) * 16 + hexValue(segment[i + 2]));
            i += 2;
        } else {
            out += segment[i];
        }
    }
    return out;
}

// Splits the address before decoding it, so that an encoded slash (%2F) inside a user name or
// password stays in its own segment. "/live/u/p/7.ts?x=1" gives live, u, p and 7.ts. A trailing
// slash yields an empty last segment, which counts towards the sizes that the handlers compare.
std::vector<std::string> pathSegments(const std::string &target)
{
    const std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    // Starts behind the leading slash; otherwise every address would begin with an empty segment.
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        segments.push_back(decodeSegment(path.substr(start, end - start)));
        start = end + 1;
    }
    return segments;
}

// "123.ts" -> (123, "ts"); id -1 when the name is not of that form.
std::pair<int, std::string> splitStreamName(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    // At most nine digits may stand before the dot, so the largest id is 999999999 and the sum
    // below cannot overflow an int. Because the last dot is taken, "12.3.ts" fails on its inner
    // dot in the digit check.
    if (dot == std::string::npos || dot == 0 || dot > 9)
        return {-1, {}};
    int id = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return {-1, {}};
        id = id * 10 + (name[i] - '0');
    }
    return {id, name.substr(dot + 1)};
}

// A whole number from 1 to `most` written in plain digits; 0 for anything else.
int positiveNumber(const std::string &text, int most)
{
    // Ten or more digits are turned away before the sum could overflow, even when leading zeros
    // would make the number small. "007" gives 7, while "0", "-3" and "5x" give 0.
    if (text.empty() || text.size() > 9)
        return 0;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value <= most ? value : 0;
}

// How many programmes get_short_epg lists: 4 unless the client asks for another number.
// Bounded, so that a careless client cannot keep a worker busy laying out years of guide.
int guideLimit(const std::string &text)
{
    const int limit = positiveNumber(text, 999999999);
    // A missing, zero or unreadable limit becomes 4, "12" stays 12 and "5000" is cut to 1000.
    return limit == 0 ? 4 : std::min(limit, 1000);
}

void refuse(httplib::Response &res, int status, const char *message)
{
    res.status = status;
    res.set_content(message, "text/plain; charset=utf-8");
}

// Refusals of media addresses go out whole. Players send a Range with most requests, and the
// library applies it to any answer: a seek past the refusal's few bytes would come back as
// 416 instead of 401, 403 or 404. The request object is the library's own, never const.
void keepRefusalWhole(const httplib::Request &req, const httplib::Response &res)
{
    // Must run after the handler, once the status is known. A file answer leaves its status unset,
    // which does not count as a refusal here, so its ranges survive and seeking still works.
    if (res.status >= 400)
        const_cast<httplib::Request &>(req).ranges.clear();
}

} // namespace

// Everything the handlers share. Members are initialised in the order they are declared, so the
// catalogue has to stay above the artwork that is constructed from it.
struct DemoServer::Impl
{
    Impl(Catalogue c, std::int64_t n, const MediaLibrary &m, const ServerOptions &o)
        : catalogue(std::move(c))
        , accounts(n)
        , now(n)
        , media(m)
        , options(o)
        , artwork(catalogue)
    {
    }

    Catalogue catalogue;
    Accounts accounts;
    // Unix time at which the server's clock starts; context() adds the time passed since `born`.
    std::int64_t now;
    // Held by reference, not copied: the library has to outlive the server.
    const MediaLibrary &media;
    ServerOptions options;
    Artwork artwork;
    httplib::Server server;
    int port = 0;
    // Origin of the server's running time, used for the clock in context() and for the HLS
    // playlists.
    Clock::time_point born = Clock::now();
    // Set by stop() on one thread and polled by the live streams on the worker threads, hence
    // atomic.
    std::atomic<bool> stopping{false};
    // Indexed by Channel::feed without a range check, so loadMedia() must have succeeded and every
    // channel's feed must be below MediaLibrary::liveFeeds. Handlers read it without a lock; it
    // must not change while the server runs.
    std::vector<std::shared_ptr<const LiveClip>> clips;

    std::mutex cacheMutex;
    std::map<std::string, std::shared_ptr<const std::string>> answerCache;

    // Describes the server as this client reached it. The base address comes from the Host header,
    // so links built on it work under whichever name the client used; without that header it falls
    // back to the bound loopback address.
    answers::Context context(const httplib::Request &req) const
    {
        answers::Context c;
        std::string host = req.get_header_value("Host");
        if (host.empty())
            host = "127.0.0.1:" + std::to_string(port);
        c.base = "http://" + host;
        const std::size_t colon = host.rfind(':');
        c.host = colon == std::string::npos ? host : host.substr(0, colon);
        c.port = port;
        // Start time plus steady-clock seconds, so a change of the system clock while the server
        // runs does not move the guide or the archive.
        c.now = now + std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - born).count();
        return c;
    }

    void sendJson(httplib::Response &res, const boost::json::value &value)
    {
        res.set_content(boost::json::serialize(value), jsonType);
    }

    // Whole lists are large in scale mode: serialised once per address form and kept.
    std::shared_ptr<const std::string> cachedList(const std::string &key,
                                                  const std::function<boost::json::value()> &build)
    {
        {
            std::lock_guard lock(cacheMutex);
            if (auto it = answerCache.find(key); it != answerCache.end())
                return it->second;
        }
        // Built outside the lock, so that a slow list does not hold up requests for others. Two
        // threads that miss together may both build it; emplace then keeps the first copy, and the
        // later thread still returns its own, which stays alive through its shared pointer.
        auto body = std::make_shared<const std::string>(boost::json::serialize(build()));
        std::lock_guard lock(cacheMutex);
        answerCache.emplace(key, body);
        return body;
    }

    static std::string listKey(const answers::Context &c, const std::string &action,
                               const std::optional<std::string> &category)
    {
        return c.base + '|' + action + '|' + category.value_or("*");
    }

    void sendList(httplib::Response &res, const std::string &key,
                  const std::function<boost::json::value()> &build)
    {
        // The callback below captures the shared pointer, so one cached text serves many responses
        // at once without being copied for each, and lives until the last of them has been sent.
        auto body = cachedList(key, build);
        res.set_content_provider(
            body->size(), jsonType,
            [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                return sink.write(body->data() + offset, std::min(length, body->size() - offset));
            });
    }

    // The account of a request that names it in its query, as player_api.php and get.php do;
    // null after answering the refusal.
    const Account *admitted(const httplib::Request &req, httplib::Response &res, const answers::Context &c)
    {
        const Account *account = accounts.find(req.get_param_value("username"),
                                               req.get_param_value("password"));
        if (!account) {
            // An unknown account gets the sign-in answer as JSON with status 401, whereas an
            // inactive one gets a plain-text 403.
            res.status = 401;
            sendJson(res, answers::signIn(nullptr, c));
            return nullptr;
        }
        if (!account->active()) {
            refuse(res, 403, "Hesap etkin değil.");
            return nullptr;
        }
        return account;
    }

    // The account that a media address names in its path; null after answering the refusal.
    const Account *admittedByPath(const std::string &username, const std::string &password, httplib::Response &res)
    {
        const Account *account = accounts.find(username, password);
        if (!account) {
            refuse(res, 401, "Kullanıcı adı veya şifre hatalı.");
            return nullptr;
        }
        if (!account->active()) {
            refuse(res, 403, "Hesap etkin değil.");
            return nullptr;
        }
        return account;
    }

    void playerApi(const httplib::Request &req, httplib::Response &res)
    {
        const auto c = context(req);
        const std::string action = req.get_param_value("action");
        // Without an action the request is a sign-in. The lookup result goes straight to the
        // answer, even when it is null or the account is inactive, and the HTTP status is left
        // alone; admitted() would refuse such requests instead.
        if (action.empty()) {
            sendJson(res, answers::signIn(accounts.find(req.get_param_value("username"),
                                                        req.get_param_value("password")),
                                          c));
            return;
        }
        if (!admitted(req, res, c))
            return;
        std::optional<std::string> category;
        // An empty category_id counts as absent and so selects the whole section.
        if (req.has_param("category_id") && !req.get_param_value("category_id").empty())
            category = req.get_param_value("category_id");
        const std::string key = listKey(c, action, category);
        // The builders passed to sendList() run only when the key is not cached, and then before
        // sendList() returns, so capturing locals by reference is sound. Answers about a single
        // item, and the guide answers, are built afresh for each request.
        if (action == "get_live_categories")
            sendList(res, key, [&] { return answers::categories(catalogue.liveCategories()); });
        else if (action == "get_vod_categories")
            sendList(res, key, [&] { return answers::categories(catalogue.vodCategories()); });
        else if (action == "get_series_categories")
            sendList(res, key, [&] { return answers::categories(catalogue.seriesCategories()); });
        else if (action == "get_live_streams")
            sendList(res, key, [&] { return answers::liveStreams(catalogue, c, category); });
        else if (action == "get_vod_streams")
            sendList(res, key, [&] { return answers::vodStreams(catalogue, c, category); });
        else if (action == "get_series")
            sendList(res, key, [&] { return answers::series(catalogue, c, category); });
        else if (action == "get_series_info")
            sendJson(res, answers::seriesInfo(catalogue, c, std::atoi(req.get_param_value("series_id").c_str())));
        else if (action == "get_vod_info")
            sendJson(res, answers::vodInfo(catalogue, c, std::atoi(req.get_param_value("vod_id").c_str())));
        else if (action == "get_short_epg")
            sendJson(res, answers::shortGuide(catalogue, c, std::atoi(req.get_param_value("stream_id").c_str()),
                                              guideLimit(req.get_param_value("limit"))));
        else if (action == "get_simple_data_table")
            sendJson(res, answers::guideTable(catalogue, c, std::atoi(req.get_param_value("stream_id").c_str())));
        else
            sendJson(res, boost::json::array());
    }

    // Sends a file in slices read on demand, so memory use does not grow with its length. The
    // stream sits in a shared pointer because the library's callback type must be copyable and a
    // file stream is not.
    void serveFile(httplib::Response &res, const std::string &path, const char *type)
    {
        auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
        file->seekg(0, std::ios::end);
        // Opening at the end makes the position the size. A file that could not be opened fails
        // the check below, and so does an empty one.
        const auto size = std::streamoff(file->tellg());
        if (!*file || size <= 0) {
            refuse(res, 500, "Ortam dosyası okunamadı.");
            return;
        }
        // Status left unset: the library answers 206 with the slice when a Range was asked.
        res.set_content_provider(
            std::size_t(size), type,
            [file](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                // One call sends at most 64 KiB and the library calls again with a later offset
                // until the range is done: 150000 bytes go out as 65536, 65536 and 18928.
                std::array<char, 64 * 1024> buffer;
                // A read that came up short leaves the stream in a failed state, in which the
                // following seek would do nothing.
                file->clear();
                file->seekg(std::streamoff(offset));
                file->read(buffer.data(), std::streamsize(std::min(length, buffer.size())));
                const auto got = file->gcount();
                // Returning false when nothing could be read breaks the transfer off; otherwise
                // the library would keep asking for the same offset.
                return got > 0 && sink.write(buffer.data(), std::size_t(got));
            });
    }

    // Streams a channel until the client leaves, the server stops or a dropping channel reaches
    // its cut. Each viewer has a session and start time of their own, so the opening burst and the
    // drop are timed per connection. The callback sends one chunk per call and occupies its worker
    // while it waits.
    void serveLive(httplib::Response &res, const Channel &channel)
    {
        auto session = std::make_shared<LiveSession>(clips[std::size_t(channel.feed)], options.burstSeconds);
        const auto start = Clock::now();
        const bool drops = channel.drops;
        const double dropAfter = options.dropAfterSeconds;
        res.set_chunked_content_provider(
            "video/mp2t", [this, session, start, drops, dropAfter](std::size_t, httplib::DataSink &sink) {
                std::string chunk;
                while (!stopping) {
                    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                    // Cut without a proper end, as a failing source does.
                    if (drops && (elapsed >= dropAfter || offAir()))
                        return false;
                    const double wait = session->fill(elapsed, chunk, 64 * 1024);
                    if (!chunk.empty())
                        return sink.write(chunk.data(), chunk.size());
                    // Sleeps a tenth of a second at most, however long the session says to wait,
                    // so that a stop, a drop or an outage is noticed soon. A wait of 0.5 seconds
                    // is taken in about five passes.
                    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 0.1)));
                }
                return false;
            });
    }

    // The overload with an error code does not throw; if the file cannot be examined, the channel
    // counts as on the air.
    bool offAir() const
    {
        std::error_code ignored;
        return !options.offAirFile.empty() && std::filesystem::exists(options.offAirFile, ignored);
    }

    // Checks go from the shape of the address (404) to the account (401 or 403) and then to the
    // item and its extension (404), so a request with wrong credentials is refused the same way
    // whether or not the item exists.
    void streams(const httplib::Request &req, httplib::Response &res)
    {
        // Uses the raw target, because the library's `path` is already decoded and an encoded
        // slash could no longer be told from a separator.
        const auto segments = pathSegments(req.target);
        // kind / user / password / file, or live / user / password / id / n.ts for HLS.
        if (segments.size() != 4 && !(segments.size() == 5 && segments[0] == "live")) {
            refuse(res, 404, "Bulunamadı.");
            return;
        }
        const Account *account = admittedByPath(segments[1], segments[2], res);
        if (!account)
            return;
        const std::string &kind = segments[0];
        // A single HLS segment: the fourth part is the channel id and the fifth the segment's
        // number, as in /live/u/p/7/12.ts.
        if (segments.size() == 5) {
            const Channel *channel = catalogue.channel(std::atoi(segments[3].c_str()));
            const auto [sequence, extension] = splitStreamName(segments[4]);
            if (!channel || sequence < 0 || extension != "ts") {
                refuse(res, 404, "Bulunamadı.");
                return;
            }
            res.set_content(clips[std::size_t(channel->feed)]->segment(sequence), "video/mp2t");
            return;
        }
        const auto [id, extension] = splitStreamName(segments[3]);
        if (kind == "live") {
            const Channel *channel = catalogue.channel(id);
            if (!channel || (extension != "ts" && extension != "m3u8")) {
                refuse(res, 404, "Kanal bulunamadı.");
                return;
            }
            if (!account->allowsFormat(extension)) {
                refuse(res, 403, "Bu hesap bu yayın biçimine izin vermiyor.");
                return;
            }
            if (extension == "m3u8") {
                // Counted from the server's start, not the viewer's, so all viewers of a channel
                // see the same position and a reloaded playlist moves on steadily. It must not be
                // cached for that reason.
                const double elapsed = std::chrono::duration<double>(Clock::now() - born).count();
                res.set_header("Cache-Control", "no-cache");
                // The prefix is relative to the playlist's own address: "7/12.ts" inside
                // /live/u/p/7.m3u8 resolves to /live/u/p/7/12.ts, the five-part form handled
                // above.
                res.set_content(clips[std::size_t(channel->feed)]->playlist(elapsed, std::to_string(id) + "/"),
                                "application/vnd.apple.mpegurl");
                return;
            }
            serveLive(res, *channel);
        } else if (kind == "movie") {
            const Movie *movie = catalogue.movie(id);
            // The extension has to be the one in the catalogue: a film listed as mkv is not found
            // under .mp4.
            if (!movie || movie->extension != extension) {
                refuse(res, 404, "Film bulunamadı.");
                return;
            }
            serveFile(res, movie->longClip ? media.longMoviePath() : media.moviePath(extension),
                      extension == "mp4" ? "video/mp4" : "video/x-matroska");
        } else if (kind == "series") {
            const Episode *episode = catalogue.episode(id);
            if (!episode || episode->extension != extension) {
                refuse(res, 404, "Bölüm bulunamadı.");
                return;
            }
            serveFile(res, episode->longClip ? media.longEpisodePath() : media.episodePath(extension),
                      extension == "mp4" ? "video/mp4" : "video/x-matroska");
        } else {
            refuse(res, 404, "Bulunamadı.");
        }
    }

    // /timeshift/user/password/minutes/YYYY-MM-DD:HH-MM/id.ts: a past programme of a channel
    // with an archive. Every programme replays the same recording.
    void timeshift(const httplib::Request &req, httplib::Response &res)
    {
        const auto segments = pathSegments(req.target);
        if (segments.size() != 6) {
            refuse(res, 404, "Bulunamadı.");
            return;
        }
        if (!admittedByPath(segments[1], segments[2], res))
            return;
        const auto [id, extension] = splitStreamName(segments[5]);
        const Channel *channel = catalogue.channel(id);
        std::int64_t start = 0;
        // The order of these tests matters: the channel must be known to exist before it is
        // dereferenced, and readTimeshiftStart() must have filled `start` before archiveHolds()
        // looks at it. The minutes only have to be a positive whole number; their value does not
        // affect what is sent.
        if (!channel || extension != "ts" || positiveNumber(segments[3], 999999999) == 0
            || !guide::readTimeshiftStart(segments[4], &start) || !guide::archiveHolds(*channel, start, context(req).now)) {
            refuse(res, 404, "Arşivde böyle bir yayın yok.");
            return;
        }
        serveFile(res, media.timeshiftPath(), "video/mp2t");
    }

    void m3uPlaylist(const httplib::Request &req, httplib::Response &res)
    {
        const auto c = context(req);
        const Account *account = admitted(req, res, c);
        if (!account)
            return;
        playlist::Request request;
        request.base = c.base;
        request.username = account->username;
        request.password = account->password;
        // Only the exact type "m3u" gives the plain form; a missing or unknown type gives the
        // extended one.
        request.extended = req.get_param_value("type") != "m3u";
        const std::string output = req.get_param_value("output");
        // Both "m3u8" and "hls" select HLS addresses for the channels; anything else, including no
        // output at all, selects ts.
        request.liveExtension = output == "m3u8" || output == "hls" ? "m3u8" : "ts";
        auto body = std::make_shared<const std::string>(playlist::build(catalogue, request));
        res.set_content_provider(body->size(), "audio/x-mpegurl",
                                 [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                     return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                 });
    }

    // The whole guide, as panels serve it; gzip when the client takes it.
    void xmltvGuide(const httplib::Request &req, httplib::Response &res)
    {
        const auto c = context(req);
        if (!admitted(req, res, c))
            return;
        const bool gzip = req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
        std::string text = xmltv::document(catalogue, c.now);
        // Compressed before the size is taken, since the length announced to the client must be
        // that of the bytes really sent. The text is moved only when it is sent uncompressed.
        auto body = std::make_shared<const std::string>(gzip ? xmltv::gzip(text) : std::move(text));
        if (gzip)
            res.set_header("Content-Encoding", "gzip");
        res.set_content_provider(body->size(), "application/xml; charset=utf-8",
                                 [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                     return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                 });
    }

    void routes()
    {
        server.Get("/player_api.php",
                   [this](const httplib::Request &req, httplib::Response &res) { playerApi(req, res); });
        server.Get(R"(/(live|movie|series)/.*)", [this](const httplib::Request &req, httplib::Response &res) {
            streams(req, res);
            keepRefusalWhole(req, res);
        });
        server.Get(R"(/timeshift/.*)", [this](const httplib::Request &req, httplib::Response &res) {
            timeshift(req, res);
            keepRefusalWhole(req, res);
        });
        server.Get("/get.php",
                   [this](const httplib::Request &req, httplib::Response &res) { m3uPlaylist(req, res); });
        server.Get("/xmltv.php", [this](const httplib::Request &req, httplib::Response &res) { xmltvGuide(req, res); });
        server.Get(R"(/images/.*)", [this](const httplib::Request &req, httplib::Response &res) {
            // The lookup uses the decoded path, which excludes the query, so a query added to an
            // image address does not change the picture.
            auto png = artwork.png(req.path);
            if (!png) {
                refuse(res, 404, "Görsel bulunamadı.");
                return;
            }
            res.set_header("Cache-Control", "max-age=86400");
            res.set_content_provider(png->size(), "image/png",
                                     [png](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                         return sink.write(png->data() + offset,
                                                           std::min(length, png->size() - offset));
                                     });
        });
        // The short link: one relative hop, then an absolute one to the server itself.
        server.Get("/s/demo", [](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("/yonlendir/demo", 302);
        });
        server.Get("/yonlendir/demo", [this](const httplib::Request &req, httplib::Response &res) {
            res.set_redirect(context(req).base + "/", 302);
        });
        server.Get("/", [this](const httplib::Request &req, httplib::Response &res) {
            const auto c = context(req);
            res.set_content("<!doctype html><html lang=\"tr\"><meta charset=\"utf-8\">"
                            "<title>Zarvio Demo Sunucusu</title><h1>Zarvio Demo Sunucusu</h1>"
                            "<p>Oynatıcıda sunucu adresi olarak <b>" + c.base + "</b> (ya da kısa link <b>"
                                + c.base + "/s/demo</b>), kullanıcı adı <b>demo</b>, şifre <b>demo</b> yazın.</p>"
                                "</html>",
                            "text/html; charset=utf-8");
        });
    }
};

// The clip lengths are copied from the media profile before any list can be built; cached lists
// would otherwise keep the catalogue's default lengths, such as 60 seconds for a film.
DemoServer::DemoServer(Catalogue catalogue, std::int64_t now, const MediaLibrary &media,
                       const ServerOptions &options)
    : d(std::make_unique<Impl>(std::move(catalogue), now, media, options))
{
    d->catalogue.movieSeconds = media.profile().movieSeconds;
    d->catalogue.episodeSeconds = media.profile().episodeSeconds;
    d->catalogue.longMovieSeconds = media.profile().longMovieSeconds;
    d->catalogue.longEpisodeSeconds = media.profile().longEpisodeSeconds;
    const int threads = options.threads;
    // The library calls this when it starts listening and takes ownership of the pool, so the
    // count is captured by value. A live viewer keeps a worker for the whole stream: with 64
    // threads and 64 viewers, any further connection waits until one of them leaves.
    d->server.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    d->server.set_keep_alive_max_count(1000);
    // Headers and body leave in separate writes: without this, Nagle and delayed
    // acknowledgements add 40 ms to every answer on a reused connection.
    d->server.set_tcp_nodelay(true);
    // Idle connections hold a worker until this passes, also when the server stops.
    d->server.set_keep_alive_timeout(2);
    d->routes();
}

DemoServer::~DemoServer()
{
    stop();
}

// Loads the feeds in ascending order so that a clip's position equals its feed number. A failure
// leaves the list short, so the server must not run after false; a repeated call starts from an
// empty list.
bool DemoServer::loadMedia(std::string *error)
{
    d->clips.clear();
    for (int feed = 0; feed < MediaLibrary::liveFeeds; ++feed) {
        auto clip = LiveClip::load(d->media.livePath(feed), d->media.profile().liveSeconds, error);
        if (!clip)
            return false;
        d->clips.push_back(std::move(clip));
    }
    return true;
}

// Remembers the port for context() and warmUp(), which put it into addresses. A failed bind stores
// and returns -1.
int DemoServer::bind(int port)
{
    const int bound = port == 0 ? d->server.bind_to_any_port("127.0.0.1")
                                : (d->server.bind_to_port("127.0.0.1", port) ? port : -1);
    d->port = bound;
    return bound;
}

// Blocks the calling thread, so stop() has to come from another one. Needs a successful bind()
// first.
bool DemoServer::run()
{
    return d->server.listen_after_bind();
}

void DemoServer::stop()
{
    // Set first, so that live callbacks leave their loops and free their workers while the library
    // shuts down. It is never reset: live streams would end at once if the server were run again.
    d->stopping = true;
    d->server.stop();
}

// Needs the port from bind(). The base address and action names must match what context() and
// playerApi() produce, letter for letter, or the prepared lists would sit unused under other keys.
// A client that connects as "localhost" has a different base and so builds its own lists.
void DemoServer::warmUp()
{
    answers::Context c;
    c.host = "127.0.0.1";
    c.port = d->port;
    c.base = "http://127.0.0.1:" + std::to_string(d->port);
    c.now = d->now;
    // No category, which listKey() writes as "*", just as for a request without category_id.
    const std::optional<std::string> whole;
    d->cachedList(Impl::listKey(c, "get_live_streams", whole), [&] { return answers::liveStreams(d->catalogue, c, whole); });
    d->cachedList(Impl::listKey(c, "get_vod_streams", whole), [&] { return answers::vodStreams(d->catalogue, c, whole); });
    d->cachedList(Impl::listKey(c, "get_series", whole), [&] { return answers::series(d->catalogue, c, whole); });
}

const Catalogue &DemoServer::catalogue() const
{
    return d->catalogue;
}

} // namespace demo
