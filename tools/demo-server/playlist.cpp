/*
 * Writes the catalogue out as one M3U text. build() walks channels, films and series in that
 * order, looks up each item's category name, and hands the pieces to a Writer, which appends one
 * entry at a time to a single string. User name and password are percent-encoded once and reused
 * in every stream address.
 */
#include "playlist.h"

#include "answers.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace demo::playlist {

namespace {

// Lookup from category id to name. If an id occurs twice, the later name wins.
std::map<std::string, std::string> namesOf(const std::vector<Category> &categories)
{
    std::map<std::string, std::string> names;
    for (const auto &category : categories)
        names[category.id] = category.name;
    return names;
}

// Attribute values are quoted; a quote inside would end one early.
std::string attribute(std::string value)
{
    for (char &c : value) {
        if (c == '"')
            c = '\'';
    }
    return value;
}

// Collects the playlist, starting with the header line, so an empty catalogue still gives a valid
// list. It holds the request by reference and must not outlive it.
struct Writer
{
    const Request &request;
    std::string out = "#EXTM3U\n";

    void entry(const std::string &guideId, const std::string &name, const std::string &logo,
               const std::string &group, const std::string &address)
    {
        // A length of -1 marks the duration as unknown. In the plain form an entry is just
        // "#EXTINF:-1,Name" and the address on the next line.
        out += "#EXTINF:-1";
        if (request.extended) {
            out += " tvg-id=\"" + attribute(guideId) + "\" tvg-name=\"" + attribute(name) + "\" tvg-logo=\""
                   + attribute(logo) + "\" group-title=\"" + attribute(group) + '"';
        }
        out += ',' + name + '\n' + address + '\n';
    }
};

} // namespace

std::string percentEncoded(const std::string &text)
{
    std::string out;
    // Bytes are taken as unsigned: a negative char would print as eight hex digits and be cut off
    // by the buffer. UTF-8 letters are escaped byte by byte, so "ş" becomes %C5%9F.
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string build(const Catalogue &catalogue, const Request &request)
{
    // Encoding keeps each part within its own path segment: user "a b" with password "p/1" gives
    // "a%20b/p%2F1/".
    const std::string account = percentEncoded(request.username) + '/' + percentEncoded(request.password) + '/';
    Writer w{request};

    const auto liveGroups = namesOf(catalogue.liveCategories());
    for (const auto &channel : catalogue.channels()) {
        // An item whose category is unknown stays in the list, with an empty group. Films and
        // series do the same.
        const auto group = liveGroups.find(channel.categoryId);
        w.entry(channel.epgId, channel.name, channel.hasLogo ? request.base + answers::logoPath(channel) : std::string(),
                group == liveGroups.end() ? std::string() : group->second,
                request.base + "/live/" + account + std::to_string(channel.id) + '.' + request.liveExtension);
    }

    const auto vodGroups = namesOf(catalogue.vodCategories());
    for (const auto &movie : catalogue.movies()) {
        const auto group = vodGroups.find(movie.categoryId);
        w.entry({}, movie.name, request.base + answers::moviePosterPath(movie.id),
                group == vodGroups.end() ? std::string() : group->second,
                request.base + "/movie/" + account + std::to_string(movie.id) + '.' + movie.extension);
    }

    const auto seriesGroups = namesOf(catalogue.seriesCategories());
    for (const auto &show : catalogue.series()) {
        const auto group = seriesGroups.find(show.categoryId);
        // In watching order, whatever order the series answer scrambles them in.
        std::vector<const Episode *> episodes;
        for (const auto &episode : show.episodes)
            episodes.push_back(&episode);
        // Sorts pointers, so the catalogue itself stays untouched. Season counts first, then
        // number: season 1 episode 10 comes before season 2 episode 1.
        std::sort(episodes.begin(), episodes.end(), [](const Episode *a, const Episode *b) {
            return std::pair(a->season, a->number) < std::pair(b->season, b->number);
        });
        for (const Episode *e : episodes) {
            const Episode &episode = *e;
            char number[24];
            // Season 1, number 2 adds " S01 E02" to the show's name.
            std::snprintf(number, sizeof number, " S%02d E%02d", episode.season, episode.number);
            w.entry({}, show.name + number, request.base + answers::seriesCoverPath(show.id),
                    group == seriesGroups.end() ? std::string() : group->second,
                    request.base + "/series/" + account + std::to_string(episode.id) + '.' + episode.extension);
        }
    }
    // A member of a local object is not moved on return by itself; std::move avoids copying the
    // whole text.
    return std::move(w.out);
}

} // namespace demo::playlist
