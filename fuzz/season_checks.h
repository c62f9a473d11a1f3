#pragma once
// What the seasons builder promises for any series-info object, checked against a plain
// reading of the same object: every episode object (of a list, or of an object keyed by
// index standing in for one) filed once, under its own "season"
// when it has one, else under its list's key (a text key that is no number: 1) or its
// list's position (from 1); each season in ascending episode numbers, equal numbers in
// the server's order.

#include "fuzz_support.h"

#include "api/models.h"
#include "core/json.h"

#include <QStringList>

#include <map>

namespace fuzz {

inline void checkSeasons(const JsonObject &object, const SeriesInfo &info)
{
    std::map<qint64, QList<std::pair<qint64, QString>>> expected; // season -> (number, id)
    auto fileOne = [&expected](const JsonValue &element, qint64 fallback) {
        if (!element.is_object())
            return;
        const JsonObject &episode = element.get_object();
        const qint64 season = toInt(episode, "season").value_or(fallback);
        expected[season].append({toInt(episode, "episode_num").value_or(0), str(episode, "id")});
    };
    // A season's episodes come as an array or as an object keyed by index.
    auto file = [&fileOne](const JsonValue &list, qint64 fallback) {
        if (list.is_array()) {
            for (const JsonValue &element : list.get_array())
                fileOne(element, fallback);
        } else if (list.is_object()) {
            for (const auto &member : list.get_object())
                fileOne(member.value(), fallback);
        }
    };
    if (const JsonValue *episodes = json::member(object, "episodes")) {
        if (episodes->is_object()) {
            for (const auto &member : episodes->get_object()) {
                const auto key = json::readInteger(std::string_view(member.key().data(), member.key().size()));
                file(member.value(), key.value_or(1));
            }
        } else if (episodes->is_array()) {
            qint64 position = 0;
            for (const JsonValue &list : episodes->get_array())
                file(list, ++position);
        }
    }
    for (auto &[season, list] : expected)
        std::stable_sort(list.begin(), list.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });

    FUZZ_CHECK(info.seasons.size() == expected.size());
    auto want = expected.begin();
    qint64 previousSeason = 0;
    bool first = true;
    for (const auto &[season, episodes] : info.seasons) {
        FUZZ_CHECK(first || previousSeason < season);
        first = false;
        previousSeason = season;
        FUZZ_CHECK(want->first == season);
        FUZZ_CHECK(!episodes.isEmpty());
        FUZZ_CHECK(episodes.size() == want->second.size());
        for (qsizetype i = 0; i < episodes.size(); ++i) {
            const Episode &episode = episodes[i];
            FUZZ_CHECK(episode.season == season);
            FUZZ_CHECK(episode.episodeNum == want->second[i].first);
            FUZZ_CHECK(episode.id == want->second[i].second);
            FUZZ_CHECK(!episode.containerExtension.isEmpty());
            FUZZ_CHECK(episode.title == episode.title.trimmed());
        }
        ++want;
    }
}

} // namespace fuzz
