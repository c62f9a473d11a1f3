/*
 * Builds the demo server's answers as Boost.JSON values: the sign-in, the category, channel, movie
 * and series lists, the guide listings and the detail records. Each public answer function reads
 * the catalogue or account it is given, plus a context with the current time and the base address,
 * and returns a finished value; nothing is kept between calls, so their order does not matter. The
 * list functions share one pattern: number every entry, drop those outside the wanted category,
 * then fill an object. Flags on the catalogue entries choose the shape of some members (number or
 * text, object or array, present or absent), so one answer can mix several forms of the same
 * member.
 */
#include "answers.h"

#include "guide.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace demo::answers {

namespace json = boost::json;

namespace {

// For members that go out as JSON strings although they hold numbers, such as timestamps and
// counts.
std::string text(std::int64_t value)
{
    return std::to_string(value);
}

std::string oneDecimal(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Hours are not wrapped at 24, and each part is padded to two digits: 3725 seconds gives 01:02:05.
std::string clock(std::int64_t seconds)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                  int(seconds % 60));
    return buffer;
}

// gmtime_r fills the caller's own tm, so no static buffer is shared between calls, and the result
// is UTC whatever zone the machine is set to.
std::string utcDateTime(std::int64_t seconds)
{
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// Takes three bytes at a time as a 24-bit chunk and cuts it into four 6-bit indexes; missing bytes
// count as zero and their places become '='. For "Hi", n is 2 and the chunk is 0x486900, so the
// indexes 18, 6 and 36 give "SGk" and the fourth place is '='. Empty input gives an empty string.
std::string base64(const std::string &bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t chunk = 0;
        // The cast to uint8_t matters where char is signed: a UTF-8 byte above 0x7F would
        // otherwise be sign-extended and overwrite the bits of the bytes before it.
        for (std::size_t k = 0; k < 3; ++k)
            chunk = chunk << 8 | (k < n ? std::uint8_t(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? alphabet[chunk >> (18 - 6 * k) & 63] : '=';
    }
    return out;
}

// Shared by shortGuide and guideTable, which adds two more members. The id puts the channel in
// front of the start minute: channel 7 at 1700000000 gives 700000000 + 28333333 = 728333333. Title
// and description go out as base64, and each time goes out twice, once as guide::localText writes
// it and once as Unix seconds in text.
json::object guideItem(const Channel &channel, const guide::Programme &programme)
{
    json::object item;
    // Unique over all channels and times: minutes since 1970 fit in eight digits for ages.
    item["id"] = text(std::int64_t(channel.id) * 100000000 + programme.start / 60);
    item["epg_id"] = "1"; // the guide source; there is only one
    item["title"] = base64(programme.title);
    item["lang"] = "tr";
    item["start"] = guide::localText(programme.start);
    item["end"] = guide::localText(programme.stop);
    item["description"] = base64(programme.description);
    item["channel_id"] = channel.epgId;
    item["start_timestamp"] = text(programme.start);
    item["stop_timestamp"] = text(programme.stop);
    return item;
}

json::value listings(json::array items)
{
    return json::object{{"epg_listings", std::move(items)}};
}

// No wanted category lets every entry through; otherwise the ids are compared as text, so "01"
// does not match "1".
bool inCategory(const std::optional<std::string> &wanted, const std::string &categoryId)
{
    return !wanted || *wanted == categoryId;
}

// The same category as a one-element array of numbers, so "12" becomes [12]. std::stoi throws on
// an id that does not start with a number, so catalogue category ids must be numeric.
json::array categoryIds(const std::string &categoryId)
{
    return json::array{std::stoi(categoryId)};
}

// Writes the rating in the form the movie asks for. Integer cuts the fraction off instead of
// rounding, so 7.8 goes out as 7, while Text gives "7.8".
void putRating(json::object &object, const Movie &movie)
{
    switch (movie.ratingForm) {
    case RatingForm::Double:
        object["rating"] = movie.rating;
        break;
    case RatingForm::Integer:
        object["rating"] = std::int64_t(movie.rating);
        break;
    case RatingForm::Text:
        object["rating"] = oneDecimal(movie.rating);
        break;
    case RatingForm::Empty:
        object["rating"] = "";
        break;
    case RatingForm::NotAvailable:
        object["rating"] = "N/A";
        break;
    case RatingForm::Missing:
        break;
    }
    // Half the rating, rounded to one decimal: 7.8 * 5 = 39, and 39 / 10 = 3.9. It is written from
    // the real rating even when "rating" itself is empty or "N/A"; only Missing leaves out both
    // members.
    if (movie.ratingForm != RatingForm::Missing)
        object["rating_5based"] = std::round(movie.rating * 5.0) / 10.0;
}

} // namespace

// Gives only the path; liveStreams puts context.base in front. A channel marked brokenLogo gets a
// different file name, for example /images/logo/kayip-12.png instead of /images/logo/12.png.
std::string logoPath(const Channel &channel)
{
    if (channel.brokenLogo)
        return "/images/logo/kayip-" + std::to_string(channel.id) + ".png";
    return "/images/logo/" + std::to_string(channel.id) + ".png";
}

std::string moviePosterPath(int movieId)
{
    return "/images/movie/" + std::to_string(movieId) + ".png";
}

std::string movieBackdropPath(int movieId)
{
    return "/images/backdrop/" + std::to_string(movieId) + ".png";
}

std::string seriesCoverPath(int seriesId)
{
    return "/images/series/" + std::to_string(seriesId) + ".png";
}

std::string episodeImagePath(int episodeId)
{
    return "/images/episode/" + std::to_string(episodeId) + ".png";
}

// A null account means the sign-in failed: the answer is then only auth 0, with no server_info.
// Any account that was found gets auth 1, even an expired or banned one; the client learns that
// from "status".
json::value signIn(const Account *account, const Context &context)
{
    if (!account)
        return json::object{{"user_info", json::object{{"auth", 0}}}};
    json::object user;
    user["username"] = account->username;
    user["password"] = account->password;
    user["message"] = "Zarvio demo sunucusuna hoş geldiniz.";
    user["auth"] = 1;
    user["status"] = account->status;
    // The expiry goes out as text or as a number, depending on the account, so a client has to
    // read both.
    if (account->expDateAsText)
        user["exp_date"] = text(account->expDate);
    else
        user["exp_date"] = account->expDate;
    user["is_trial"] = account->trial ? "1" : "0";
    user["active_cons"] = text(account->activeConnections);
    // Always 400 days before context.now, so it is not a fixed date.
    user["created_at"] = text(context.now - 400 * 24 * 3600);
    user["max_connections"] = text(account->maxConnections);
    json::array formats;
    for (const auto &format : account->outputFormats)
        formats.emplace_back(format);
    user["allowed_output_formats"] = std::move(formats);

    json::object server;
    server["url"] = context.host;
    server["port"] = text(context.port);
    server["https_port"] = "";
    server["server_protocol"] = "http";
    server["rtmp_port"] = "";
    server["timezone"] = "Europe/Istanbul";
    server["timestamp_now"] = context.now;
    server["time_now"] = utcDateTime(context.now);
    server["process"] = true;
    return json::object{{"user_info", std::move(user)}, {"server_info", std::move(server)}};
}

json::value categories(const std::vector<Category> &list)
{
    json::array result;
    // The list is flat: each category has 0 as its parent.
    for (const auto &category : list)
        result.push_back(json::object{{"category_id", category.id},
                                      {"category_name", category.name},
                                      {"parent_id", 0}});
    return result;
}

json::value liveStreams(const Catalogue &catalogue, const Context &context,
                        const std::optional<std::string> &categoryId)
{
    json::array result;
    std::int64_t number = 0;
    for (const auto &channel : catalogue.channels()) {
        // Counted before the filter, so "num" is the place in the whole catalogue: the third
        // channel keeps 3 even when it is the first one in its category.
        ++number;
        if (!inCategory(categoryId, channel.categoryId))
            continue;
        json::object item;
        item["num"] = number;
        item["name"] = channel.name;
        item["stream_type"] = "live";
        item["stream_id"] = channel.id;
        // The member is there in either case; a channel without a logo gets an empty string.
        item["stream_icon"] = channel.hasLogo ? context.base + logoPath(channel) : std::string();
        item["epg_channel_id"] = channel.epgId;
        item["added"] = text(channel.added);
        item["is_adult"] = channel.adult ? "1" : "0";
        item["category_id"] = channel.categoryId;
        item["category_ids"] = categoryIds(channel.categoryId);
        item["custom_sid"] = "";
        // The flag and tv_archive_duration both come from archiveDays, so they cannot disagree.
        item["tv_archive"] = channel.archiveDays > 0 ? 1 : 0;
        item["direct_source"] = "";
        item["tv_archive_duration"] = channel.archiveDays;
        result.push_back(std::move(item));
    }
    return result;
}

// Lists programmes from context.now on. The callback's result tells the walk whether to go on:
// with a limit of 4, the fourth push makes it false. The test comes after the push, so limit is
// expected to be at least 1. An unknown stream gives an empty listing.
json::value shortGuide(const Catalogue &catalogue, const Context &context, int streamId, int limit)
{
    json::array items;
    if (const Channel *channel = catalogue.channel(streamId)) {
        guide::walk(*channel, context.now, [&](const guide::Programme &programme) {
            items.push_back(guideItem(*channel, programme));
            return int(items.size()) < limit;
        });
    }
    return listings(std::move(items));
}

json::value guideTable(const Catalogue &catalogue, const Context &context, int streamId)
{
    json::array items;
    const Channel *channel = catalogue.channel(streamId);
    if (!channel)
        return listings(std::move(items));
    // The window runs from archiveDays days before today, but at least one, up to the end of
    // tomorrow; to itself is excluded. With 3 archive days that makes five days, and without an
    // archive three: yesterday, today and tomorrow.
    const std::int64_t today = guide::dayStart(context.now);
    const std::int64_t from = today - std::max(channel->archiveDays, 1) * guide::day;
    const std::int64_t to = today + 2 * guide::day;
    guide::walk(*channel, from, [&](const guide::Programme &programme) {
        // Stopping at the first programme past the window relies on the walk giving programmes in
        // order of start.
        if (programme.start >= to)
            return false;
        json::object item = guideItem(*channel, programme);
        // Start is included and stop is not, so at the moment one programme ends and the next
        // begins only the new one counts as playing.
        item["now_playing"] = programme.start <= context.now && context.now < programme.stop ? 1 : 0;
        // A programme must have ended and its start must still be held by the archive, so the one
        // playing now gets 0.
        item["has_archive"] =
            programme.stop <= context.now && guide::archiveHolds(*channel, programme.start, context.now) ? 1 : 0;
        items.push_back(std::move(item));
        return true;
    });
    return listings(std::move(items));
}

json::value vodStreams(const Catalogue &catalogue, const Context &context,
                       const std::optional<std::string> &categoryId)
{
    json::array result;
    std::int64_t number = 0;
    for (const auto &movie : catalogue.movies()) {
        ++number;
        if (!inCategory(categoryId, movie.categoryId))
            continue;
        json::object item;
        item["num"] = number;
        item["name"] = movie.name;
        item["title"] = movie.name;
        item["year"] = text(movie.year);
        item["stream_type"] = "movie";
        item["stream_id"] = movie.id;
        item["stream_icon"] = context.base + moviePosterPath(movie.id);
        putRating(item, movie);
        // As with the account's expiry date, the movie decides whether this is text or a number.
        if (movie.addedAsText)
            item["added"] = text(movie.added);
        else
            item["added"] = movie.added;
        item["is_adult"] = movie.adult ? "1" : "0";
        item["category_id"] = movie.categoryId;
        item["category_ids"] = categoryIds(movie.categoryId);
        item["container_extension"] = movie.extension;
        item["custom_sid"] = "";
        item["direct_source"] = "";
        result.push_back(std::move(item));
    }
    return result;
}

json::value series(const Catalogue &catalogue, const Context &context,
                   const std::optional<std::string> &categoryId)
{
    json::array result;
    std::int64_t number = 0;
    for (const auto &show : catalogue.series()) {
        ++number;
        if (!inCategory(categoryId, show.categoryId))
            continue;
        json::object item;
        item["num"] = number;
        item["name"] = show.name;
        item["series_id"] = show.id;
        item["cover"] = context.base + seriesCoverPath(show.id);
        item["plot"] = show.plot;
        item["cast"] = show.cast;
        item["director"] = show.director;
        item["genre"] = show.genre;
        item["releaseDate"] = show.releaseDate;
        item["last_modified"] = text(show.lastModified);
        item["rating"] = oneDecimal(show.rating);
        item["rating_5based"] = std::round(show.rating * 5.0) / 10.0;
        // The cover also serves as the backdrop, in an array of one.
        item["backdrop_path"] = json::array{context.base + seriesCoverPath(show.id)};
        item["youtube_trailer"] = "";
        // Whole minutes; the integer division drops leftover seconds, so 1350 seconds gives "22".
        item["episode_run_time"] = text(catalogue.episodeSeconds / 60);
        item["category_id"] = show.categoryId;
        item["category_ids"] = categoryIds(show.categoryId);
        result.push_back(std::move(item));
    }
    return result;
}

// Builds the seasons, the show's info and the episodes grouped by season. An unknown series gives
// an empty array, not an object.
json::value seriesInfo(const Catalogue &catalogue, const Context &context, int seriesId)
{
    const Series *show = catalogue.seriesById(seriesId);
    if (!show)
        return json::array();

    json::array seasons;
    for (int s = 1; s <= show->seasons; ++s) {
        int count = 0;
        // The comparison adds 1 for each episode of season s, so a season without episodes is
        // still listed, with 0.
        for (const auto &episode : show->episodes)
            count += episode.season == s;
        // The season id joins both numbers: series 12, season 3 gives 1203. Up to 99 seasons, ids
        // of different series do not meet.
        seasons.push_back(json::object{{"air_date", show->releaseDate},
                                       {"episode_count", count},
                                       {"id", show->id * 100 + s},
                                       {"name", std::to_string(s) + ". Sezon"},
                                       {"overview", ""},
                                       {"season_number", s},
                                       {"cover", context.base + seriesCoverPath(show->id)},
                                       {"cover_big", context.base + seriesCoverPath(show->id)}});
    }

    json::object info;
    info["name"] = show->name;
    info["cover"] = context.base + seriesCoverPath(show->id);
    info["plot"] = show->plot;
    info["cast"] = show->cast;
    info["director"] = show->director;
    info["genre"] = show->genre;
    info["releaseDate"] = show->releaseDate;
    info["last_modified"] = text(show->lastModified);
    info["rating"] = oneDecimal(show->rating);
    info["backdrop_path"] = json::array{context.base + seriesCoverPath(show->id)};
    info["youtube_trailer"] = "";
    info["episode_run_time"] = text(catalogue.episodeSeconds / 60);
    info["category_id"] = show->categoryId;

    // One array per season, with season s at index s - 1. The index is not checked below, so each
    // episode's season must lie between 1 and show->seasons.
    std::vector<json::array> bySeason(std::size_t(show->seasons));
    for (const auto &episode : show->episodes) {
        json::object item;
        item["id"] = std::to_string(episode.id);
        item["episode_num"] = episode.number;
        // Without a title the member is left out, not sent empty.
        if (!episode.titleMissing)
            item["title"] = episode.title;
        item["container_extension"] = episode.extension;
        // Info is either an object or an empty array, so a client must check the type before
        // reading members.
        if (episode.infoAsObject) {
            json::object episodeInfo;
            if (episode.hasImage)
                episodeInfo["movie_image"] = context.base + episodeImagePath(episode.id);
            episodeInfo["plot"] = episode.plot;
            episodeInfo["duration_secs"] = catalogue.secondsOf(episode);
            episodeInfo["duration"] = clock(catalogue.secondsOf(episode));
            episodeInfo["releasedate"] = show->releaseDate;
            episodeInfo["rating"] = oneDecimal(show->rating);
            item["info"] = std::move(episodeInfo);
        } else {
            item["info"] = json::array();
        }
        item["custom_sid"] = "";
        item["added"] = text(show->lastModified);
        // When this is left out, only the group the episode sits in tells its season.
        if (episode.seasonMember)
            item["season"] = episode.season;
        item["direct_source"] = "";
        bySeason[std::size_t(episode.season - 1)].push_back(std::move(item));
    }

    json::value episodes;
    // The same groups go out either as an array, where position stands for the season and an empty
    // season keeps its place, or as an object with one key per season.
    switch (show->seasonForm) {
    case SeasonForm::Array: {
        json::array list;
        for (auto &season : bySeason)
            list.push_back(std::move(season));
        episodes = std::move(list);
        break;
    }
    case SeasonForm::Object:
    case SeasonForm::ObjectReversed:
    case SeasonForm::ObjectTextKeys: {
        json::object map;
        const bool reversed = show->seasonForm == SeasonForm::ObjectReversed;
        // Boost.JSON objects keep insertion order, so with three seasons ObjectReversed writes the
        // keys 3, 2, 1 and the other forms start at 1. Each season is visited once, which matters
        // because its array is moved out.
        for (int i = 0; i < show->seasons; ++i) {
            const int s = reversed ? show->seasons - i : i + 1;
            const std::string key = show->seasonForm == SeasonForm::ObjectTextKeys
                                        ? std::to_string(s) + ". Sezon"
                                        : std::to_string(s);
            map[key] = std::move(bySeason[std::size_t(s - 1)]);
        }
        episodes = std::move(map);
        break;
    }
    }
    return json::object{{"seasons", std::move(seasons)},
                        {"info", std::move(info)},
                        {"episodes", std::move(episodes)}};
}

// An unknown id gives an empty array, as in seriesInfo. Otherwise info describes the movie and
// movie_data holds what identifies the stream.
json::value vodInfo(const Catalogue &catalogue, const Context &context, int vodId)
{
    const Movie *movie = catalogue.movie(vodId);
    if (!movie)
        return json::array();
    const std::string poster = context.base + moviePosterPath(movie->id);
    json::object info;
    info["kinopoisk_url"] = "";
    info["tmdb_id"] = "";
    info["name"] = movie->name;
    info["o_name"] = movie->name;
    // With coverAsMovieImage the poster is found only under movie_image.
    info["cover_big"] = movie->coverAsMovieImage ? std::string() : poster;
    info["movie_image"] = poster;
    // A date made from the id: the month is 01 to 09 and the day 10 to 19, so it is valid in any
    // year. Id 25 gives 25 % 9 = 7, so month 08, and 25 % 10 = 5, so day 15.
    info["releasedate"] = std::to_string(movie->year) + "-0" + std::to_string(1 + movie->id % 9) + "-1"
                          + std::to_string(movie->id % 10);
    info["episode_run_time"] = "";
    info["youtube_trailer"] = "";
    info["director"] = movie->director;
    info["actors"] = movie->cast;
    info["cast"] = movie->cast;
    info["description"] = movie->plot;
    // With plotAsDescription the text is found only under "description".
    info["plot"] = movie->plotAsDescription ? std::string() : movie->plot;
    info["age"] = movie->adult ? "18+" : "";
    info["country"] = "Türkiye";
    info["genre"] = movie->genre;
    info["backdrop_path"] = json::array{context.base + movieBackdropPath(movie->id)};
    info["duration_secs"] = catalogue.secondsOf(*movie);
    info["duration"] = clock(catalogue.secondsOf(*movie));
    info["bitrate"] = 900;
    putRating(info, *movie);

    json::object data;
    data["stream_id"] = movie->id;
    data["name"] = movie->name;
    // Text here for every movie; addedAsText only affects vodStreams.
    data["added"] = text(movie->added);
    data["category_id"] = movie->categoryId;
    data["container_extension"] = movie->extension;
    data["custom_sid"] = "";
    data["direct_source"] = "";
    return json::object{{"info", std::move(info)}, {"movie_data", std::move(data)}};
}

} // namespace demo::answers
