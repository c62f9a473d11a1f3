#pragma once
// The JSON answers of the player API, in the shapes Xtream Codes panels send: numbers
// often as texts, ids as numbers, empty arrays where an object would be expected.
// Image addresses are absolute, built from the address the client used to reach us.

#include "accounts.h"
#include "catalogue.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>

namespace demo::answers {

struct Context
{
    std::string base; // "http://host:port", as the client reached the server
    std::string host;
    int port = 0;
    std::int64_t now = 0;
};

// The sign-in answer; a null account gives the refusal ("auth": 0).
boost::json::value signIn(const Account *account, const Context &context);
boost::json::value categories(const std::vector<Category> &categories);
// Lists of the whole section, or of one category when categoryId is given.
boost::json::value liveStreams(const Catalogue &catalogue, const Context &context,
                               const std::optional<std::string> &categoryId);
boost::json::value vodStreams(const Catalogue &catalogue, const Context &context,
                              const std::optional<std::string> &categoryId);
boost::json::value series(const Catalogue &catalogue, const Context &context,
                          const std::optional<std::string> &categoryId);
// Details; an unknown id gives an empty array, as panels answer.
boost::json::value seriesInfo(const Catalogue &catalogue, const Context &context, int seriesId);
boost::json::value vodInfo(const Catalogue &catalogue, const Context &context, int vodId);

// The programme guide of a live channel, titles and descriptions in base64 as panels send
// them. An unknown channel, or one without a guide, gives an empty "epg_listings".
// Short: the programme on now and the ones after it, `limit` in all.
boost::json::value shortGuide(const Catalogue &catalogue, const Context &context, int streamId, int limit);
// The whole table: from the archive's first day (at least yesterday) to the end of
// tomorrow, each item marked as on now or not and as replayable or not.
boost::json::value guideTable(const Catalogue &catalogue, const Context &context, int streamId);

// Image addresses (paths below the base).
std::string logoPath(const Channel &channel);
std::string moviePosterPath(int movieId);
std::string movieBackdropPath(int movieId);
std::string seriesCoverPath(int seriesId);
std::string episodeImagePath(int episodeId);

} // namespace demo::answers
