#pragma once
// The programme guide: a made-up schedule for every channel, worked out from the clock
// alone, so that every start of the server (and every test) sees the same programmes at
// the same times without storing any. Days run from midnight to midnight in the server's
// zone, Europe/Istanbul, which has stayed at UTC+3 all year since 2016.

#include "catalogue.h"

#include <cstdint>
#include <functional>
#include <string>

namespace demo::guide {

constexpr std::int64_t zoneOffset = 3 * 60 * 60;
constexpr std::int64_t day = 24 * 60 * 60;

struct Programme
{
    std::int64_t start = 0; // Unix seconds
    std::int64_t stop = 0;
    std::string title;
    std::string description;
};

// The Unix time of the local midnight that begins the day holding `at`.
std::int64_t dayStart(std::int64_t at);
// "YYYY-MM-DD HH:MM:SS" in the server's zone.
std::string localText(std::int64_t at);
// Reads "YYYY-MM-DD:HH-MM" (the form timeshift addresses use) as local time; false when
// the text is not of that form or names no real moment.
bool readTimeshiftStart(const std::string &text, std::int64_t *at);

// Calls `visit` for each programme that ends after `from`, in time order, until it
// returns false. Channels without a guide have none.
void walk(const Channel &channel, std::int64_t from, const std::function<bool(const Programme &)> &visit);

// Whether a recording that starts at `start` can be replayed at `now`.
bool archiveHolds(const Channel &channel, std::int64_t start, std::int64_t now);

} // namespace demo::guide
