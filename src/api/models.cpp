/*
 * Builds catalogue records from server JSON along two paths. Categories, channels, movies and
 * series go from fromJson to fromRaw to recordFromRaw, which picks the members listed in
 * memberNames and hands them to fromPicks. Episodes and the detail records are read directly from
 * the parsed object and copy their texts. Missing numbers fall back to a default or stay empty, so
 * a sparse object still gives a record.
 */
#include "models.h"

#include <algorithm>

namespace {

QString trimmed(const RawValue &value)
{
    return str(value).trimmed();
}

// Most movies share a handful of extensions; sharing their text saves one string each.
QString extensionOrMp4(const RawValue &value)
{
    static const QString mp4 = QStringLiteral("mp4");
    static const QString mkv = QStringLiteral("mkv");
    static const QString avi = QStringLiteral("avi");
    // Raw bytes can be compared only when the string holds no escapes. Escaped strings and values
    // of other kinds go through str() below, where an empty result still means mp4.
    if (value.kind == RawValue::Kind::String && !value.escaped) {
        if (value.text.empty() || value.text == "mp4")
            return mp4;
        if (value.text == "mkv")
            return mkv;
        if (value.text == "avi")
            return avi;
    }
    const QString text = str(value);
    return text.isEmpty() ? mp4 : text;
}

QString extensionOrMp4(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("mp4") : text;
}

} // namespace

Category Category::fromJson(const JsonObject &object)
{
    return fromRaw(RawJson::fromObject(object));
}

Category Category::fromRaw(const RawJson &raw)
{
    return recordFromRaw<Category>(raw);
}

// The picks follow the order of memberNames, here id then name, so reordering that array means
// changing these indexes too. This holds for each fromPicks below. A category copies its texts and
// keeps no raw object.
Category Category::fromPicks(const MemberPicks<2> &picks, const RawJson &)
{
    return Category{str(picks[0]), trimmed(picks[1])};
}

LiveStream LiveStream::fromJson(const JsonObject &object)
{
    return fromRaw(RawJson::fromObject(object));
}

LiveStream LiveStream::fromRaw(const RawJson &raw)
{
    return recordFromRaw<LiveStream>(raw);
}

namespace {

// `value` must have been picked from this same `raw`: the span is measured against its text, and
// later reads resolve it there.
RawSpan spanOf(const RawValue &value, const RawJson &raw)
{
    return RawSpan::of(value, raw.text());
}

} // namespace

LiveStream LiveStream::fromPicks(const MemberPicks<6> &picks, const RawJson &raw)
{
    // Catch-up needs both the flag and a positive number of days; a year bounds nonsense.
    const bool archived = isSet(picks[3]);
    // Without the flag the duration is ignored, so a channel sent with tv_archive 0 and 7 days
    // ends up with 0.
    const qint64 days = archived ? toInt(picks[4]).value_or(0) : 0;
    // A remote types at most four digits: a channel number outside 1..9999 cannot be reached.
    const std::optional<qint64> num = toInt(picks[5]);
    // The range is checked in 64 bits before narrowing to int, so a huge number cannot wrap into a
    // valid one. With none, numberAt uses the list position.
    const std::optional<int> number = num && *num >= 1 && *num <= 9999 ? std::optional<int>(int(*num)) : std::nullopt;
    // The days are clamped before the cast for the same reason: -3 becomes 0 and 10000 becomes
    // 366.
    return LiveStream{raw,
                      spanOf(picks[0], raw),
                      spanOf(picks[1], raw),
                      spanOf(picks[2], raw),
                      int(std::clamp<qint64>(days, 0, 366)),
                      number};
}

VodStream VodStream::fromJson(const JsonObject &object)
{
    return fromRaw(RawJson::fromObject(object));
}

VodStream VodStream::fromRaw(const RawJson &raw)
{
    return recordFromRaw<VodStream>(raw);
}

// A movie without a readable rating keeps an empty optional, distinct from a rating of 0, while an
// unreadable "added" becomes 0.
VodStream VodStream::fromPicks(const MemberPicks<6> &picks, const RawJson &raw)
{
    return VodStream{raw,
                     spanOf(picks[0], raw),
                     spanOf(picks[1], raw),
                     spanOf(picks[2], raw),
                     spanOf(picks[3], raw),
                     toDouble(picks[4]),
                     toInt(picks[5]).value_or(0)};
}

QString VodStream::containerExtension() const
{
    // Resolved from the span at each call, so building a list does not create this text.
    return extensionOrMp4(raw.value(extensionSpan));
}

SeriesItem SeriesItem::fromJson(const JsonObject &object)
{
    return fromRaw(RawJson::fromObject(object));
}

SeriesItem SeriesItem::fromRaw(const RawJson &raw)
{
    return recordFromRaw<SeriesItem>(raw);
}

SeriesItem SeriesItem::fromPicks(const MemberPicks<5> &picks, const RawJson &raw)
{
    return SeriesItem{raw,
                      spanOf(picks[0], raw),
                      spanOf(picks[1], raw),
                      spanOf(picks[2], raw),
                      spanOf(picks[3], raw),
                      toInt(picks[4]).value_or(0)};
}

Episode Episode::fromJson(const JsonObject &object, qint64 defaultSeason)
{
    const JsonObject &info = json::objectOr(json::member(object, "info"));
    Episode episode;
    episode.id = str(object, "id");
    episode.title = str(object, "title").trimmed();
    episode.containerExtension = extensionOrMp4(str(object, "container_extension"));
    // The caller's season applies only when the episode gives none that reads as a number.
    episode.season = toInt(object, "season").value_or(defaultSeason);
    episode.episodeNum = toInt(object, "episode_num").value_or(0);
    episode.plot = str(info, "plot");
    episode.image = str(info, "movie_image");
    episode.duration = str(info, "duration");
    episode.durationSecs = toInt(info, "duration_secs");
    return episode;
}

SeriesInfo SeriesInfo::fromJson(const JsonObject &object)
{
    const JsonObject &info = json::objectOr(json::member(object, "info"));
    SeriesInfo result;
    result.plot = str(info, "plot");
    result.cover = str(info, "cover");
    result.genre = str(info, "genre");

    // An episode's own "season" wins over the key or position it is listed under.
    auto fileAll = [&result](const JsonValue &list, qint64 defaultSeason) {
        for (const JsonValue *element : json::elementsOf(&list)) {
            if (!element->is_object())
                continue;
            Episode episode = Episode::fromJson(element->get_object(), defaultSeason);
            // Indexing creates the season on first use, and episodes from different lists that
            // name the same season end up together.
            result.seasons[episode.season].append(std::move(episode));
        }
    };
    // "episodes" comes either as an object keyed by season or as an array of season lists; any
    // other kind leaves the seasons empty.
    if (const JsonValue *episodes = json::member(object, "episodes")) {
        if (episodes->is_object()) {
            for (const auto &member : episodes->get_object()) {
                // Wrapping the key text in a JsonValue lets toInt read it by the same rules as a
                // member's value; a key that gives no number counts as season 1.
                const JsonValue key(member.key());
                fileAll(member.value(), toInt(&key).value_or(1));
            }
        } else if (episodes->is_array()) {
            qint64 position = 0;
            // The position is raised before use, so the first list is season 1, not 0.
            for (const JsonValue &season : episodes->get_array())
                fileAll(season, ++position);
        }
    }
    // Sorting waits until everything is filed, since one season may be filled from several lists.
    // Being stable, it leaves episodes with equal numbers, including those defaulted to 0, in the
    // server's order.
    for (auto &[season, list] : result.seasons) {
        std::stable_sort(list.begin(), list.end(), [](const Episode &a, const Episode &b) {
            return a.episodeNum < b.episodeNum;
        });
    }
    return result;
}

VodInfo VodInfo::fromJson(const JsonObject &object)
{
    const JsonObject &info = json::objectOr(json::member(object, "info"));
    VodInfo result;
    result.plot = str(info, "plot");
    // "description" is used only when "plot" yields no text; the cover falls back from "cover_big"
    // to "movie_image" in the same way.
    if (result.plot.isEmpty())
        result.plot = str(info, "description");
    result.genre = str(info, "genre");
    result.releaseDate = str(info, "releasedate");
    result.duration = str(info, "duration");
    result.durationSecs = toInt(info, "duration_secs");
    result.director = str(info, "director");
    result.cast = str(info, "cast");
    result.cover = str(info, "cover_big");
    if (result.cover.isEmpty())
        result.cover = str(info, "movie_image");
    return result;
}
