// Catalogue queries and stream addresses.
#include "xtream_api.h"

#include "api/channel_guide.h"
#include "core/logging.h"

#include <algorithm>
#include <variant>

// Fetches one list through the cache. The arguments are taken by value because they must live in
// the coroutine's frame across the co_await, where a reference to a caller's temporary would
// dangle. An answer that is no array gives an empty list, while a failed request throws through to
// the caller.
template<class Record>
QCoro::Task<QList<Record>> XtreamApi::records_(QString action, std::optional<QString> categoryId)
{
    QueryParams extra;
    // No category means the parameter is left out altogether. As the address is the cache key, the
    // unfiltered list and each category's list are cached apart.
    if (categoryId)
        extra.append({QStringLiteral("category_id"), *categoryId});
    const Answer answer = co_await requests_.get(action, Cache::Use, extra);
    if (!answer->isArray)
        co_return QList<Record>();
    // Lists are built while the answer is decoded; sharing them costs nothing.
    if (const auto *built = std::get_if<QList<Record>>(&answer->records))
        co_return *built;
    // Reached when the decoder left no ready list of this record type: the records are then made
    // one by one from the array's objects.
    QList<Record> records;
    for (const RawJson &raw : answer->objectElements())
        records.append(Record::fromRaw(raw));
    co_return records;
}

// Category lists take the plain route: objects() yields nothing for an answer that is no array, so
// the result is then empty rather than an error.
QCoro::Task<QList<Category>> XtreamApi::categories_(QString action)
{
    const QList<RawJson> objects = co_await requests_.objects(action);
    QList<Category> categories;
    categories.reserve(objects.size());
    for (const RawJson &raw : objects)
        categories.append(Category::fromRaw(raw));
    co_return categories;
}

QCoro::Task<QList<Category>> XtreamApi::liveCategories()
{
    return categories_(QStringLiteral("get_live_categories"));
}

QCoro::Task<QList<Category>> XtreamApi::vodCategories()
{
    return categories_(QStringLiteral("get_vod_categories"));
}

QCoro::Task<QList<Category>> XtreamApi::seriesCategories()
{
    return categories_(QStringLiteral("get_series_categories"));
}

QCoro::Task<QList<Category>> XtreamApi::categories(ContentKind section)
{
    switch (section) {
    case ContentKind::Vod:
        return vodCategories();
    case ContentKind::Series:
        return seriesCategories();
    case ContentKind::Live:
        // Live leaves the switch for the common return, which also serves as the fallback that
        // gives the function a value on every path.
        break;
    }
    return liveCategories();
}

QCoro::Task<QList<LiveStream>> XtreamApi::liveStreams(std::optional<QString> categoryId)
{
    return records_<LiveStream>(QStringLiteral("get_live_streams"), std::move(categoryId));
}

QCoro::Task<QList<VodStream>> XtreamApi::vodStreams(std::optional<QString> categoryId)
{
    return records_<VodStream>(QStringLiteral("get_vod_streams"), std::move(categoryId));
}

QCoro::Task<QList<SeriesItem>> XtreamApi::series(std::optional<QString> categoryId)
{
    return records_<SeriesItem>(QStringLiteral("get_series"), std::move(categoryId));
}

QCoro::Task<SeriesInfo> XtreamApi::seriesInfo(QString seriesId)
{
    // Built beforehand: g++ 12 fails on braced lists inside co_await expressions.
    const QueryParams extra{{QStringLiteral("series_id"), seriesId}};
    const Answer answer = co_await requests_.get(QStringLiteral("get_series_info"), Cache::Use, extra);
    // Unlike the lists, there is no useful empty result here, so an array or a bare value such as
    // null is reported as a failure.
    if (answer->isArray || !answer->value.is_object()) {
        qCWarning(lcApi) << "get_series_info: the answer for series" << seriesId << "is no object";
        throw XtreamException(QStringLiteral("Dizi bilgisi alınamadı."));
    }
    co_return SeriesInfo::fromJson(answer->value.get_object());
}

QCoro::Task<std::optional<VodInfo>> XtreamApi::vodInfo(QString vodId)
{
    const QueryParams extra{{QStringLiteral("vod_id"), vodId}};
    // Declared outside the try block because the checks after it still need the answer.
    Answer answer;
    try {
        answer = co_await requests_.get(QStringLiteral("get_vod_info"), Cache::Use, extra);
    } catch (...) {
        // The detail page works without the extra information.
        co_return std::nullopt;
    }
    if (answer->isArray || !answer->value.is_object())
        co_return std::nullopt;
    co_return VodInfo::fromJson(answer->value.get_object());
}

// Builds server/kind/user/password/id.extension: kind "movie", id " 304 " and extension " mkv "
// end in "/304.mkv". Only the user name and password are encoded; the id goes in as it is, which
// timeshiftUrl() relies on to pass slashes. The result carries the account's credentials, so it
// must be redacted before it is logged.
QString XtreamApi::streamUrl(const char *kind, const QString &id, const QString &extension) const
{
    // Some panels pad ids and extensions with spaces (" 304 ", " mkv ").
    return credentials().server() + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/')
           + requests_.encodedUsername() + QLatin1Char('/') + requests_.encodedPassword() + QLatin1Char('/')
           + id.trimmed() + QLatin1Char('.') + extension.trimmed();
}

QString XtreamApi::liveUrl(const QString &streamId) const
{
    return streamUrl("live", streamId, format_);
}

QString XtreamApi::movieUrl(const QString &streamId, const QString &extension) const
{
    return streamUrl("movie", streamId, extension);
}

QString XtreamApi::episodeUrl(const QString &id, const QString &extension) const
{
    return streamUrl("series", id, extension);
}

QString XtreamApi::timeshiftUrl(const QString &streamId, const Programme &programme) const
{
    // The span and the stream id travel together as the "id" of streamUrl(). The stream id is
    // trimmed here because the trimming there reaches only the outer ends and would leave a space
    // after the slash. The extension is "ts" whatever format live streams use.
    const QString span = timeshiftSpan(programme.start, programme.end, serverZone_);
    return streamUrl("timeshift", span + QLatin1Char('/') + streamId.trimmed(), QStringLiteral("ts"));
}

QCoro::Task<QList<Programme>> XtreamApi::shortEpg(QString streamId, int limit)
{
    // Kept out of the co_await expression (g++ 12 and braced lists there).
    const QueryParams query{{QStringLiteral("stream_id"), streamId}, {QStringLiteral("limit"), QString::number(limit)}};
    const Answer answer = co_await requests_.get(QStringLiteral("get_short_epg"), Cache::Bypass, query);
    if (answer->isArray)
        co_return QList<Programme>();
    // Some servers ignore the limit and send the whole guide: the window starts at what is on
    // now (what has ended is no now or next), or at the first when everything has ended.
    const QList<Programme> programmes = programmesFrom(answer->value, serverZone_);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Finds the first programme that ends after now, which relies on the list being in time order;
    // one ending at this very moment is over. With ends at 10:00, 11:00 and 12:00, at 10:30 and
    // with a limit of 2, `first` is 1 and the last two are returned.
    const auto running = std::find_if(programmes.cbegin(), programmes.cend(),
                                      [&now](const Programme &programme) { return programme.end > now; });
    const qsizetype first = running == programmes.cend() ? 0 : running - programmes.cbegin();
    // A negative length would make mid() return everything to the end, so a negative limit is
    // raised to 0 and gives an empty list. Fewer programmes than the limit are simply returned as
    // they are.
    co_return programmes.mid(first, std::max(limit, 0));
}

// Made on the first call and the same object from then on, as the CONSTANT property promises to
// QML.
ChannelGuide *XtreamApi::guide()
{
    if (!guide_)
        guide_ = new ChannelGuide(this);
    return guide_;
}

QCoro::Task<QList<Programme>> XtreamApi::archiveGuide(QString streamId)
{
    // Errors of the request reach the caller here, as in shortEpg(); only vodInfo() swallows them.
    const QueryParams query{{QStringLiteral("stream_id"), streamId}};
    const Answer answer = co_await requests_.get(QStringLiteral("get_simple_data_table"), Cache::Bypass, query);
    co_return answer->isArray ? QList<Programme>() : programmesFrom(answer->value, serverZone_);
}
