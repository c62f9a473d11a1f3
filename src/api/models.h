#pragma once
// Catalogue records read from the server's JSON. Every member is read leniently, so a
// wrongly typed value never fails a list. Channels, movies and series keep the server's
// object as `raw` and can be rebuilt from it (favourites and history store it).

#include "core/json.h"
#include "core/raw_json.h"

#include <QList>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <string_view>

struct Category
{
    QString id;
    QString name;

    // Reserved ids of lists that are not server categories.
    static inline const QString allId = QStringLiteral("__all__");
    static inline const QString recentId = QStringLiteral("__recent__");
    static inline const QString favoritesId = QStringLiteral("__fav__");
    bool isAll() const { return id == allId; }
    bool isRecent() const { return id == recentId; }
    bool isFavorites() const { return id == favoritesId; }

    static Category fromJson(const JsonObject &object);
    static Category fromRaw(const RawJson &raw);

    static constexpr std::array<std::string_view, 2> memberNames{"category_id", "category_name"};
    static Category fromPicks(const MemberPicks<2> &picks, const RawJson &raw);
};

// Channels, movies and series keep their text as UTF-8 in the answer's own bytes. A record
// is its object's slice (`raw`: the shared bytes, the object's offset and size in them),
// one RawSpan per text member it shows (offset and size relative to the slice, kind, and
// whether escapes need resolving) and its numbers, parsed once. Texts are made when asked
// for, with the lenient rules of str() (names trimmed): only shown rows ever pay for them.
// Apart from the bytes' handle a record holds only plain numbers and offsets, so a list
// can be written out with its bytes and mapped back as it is.

struct LiveStream
{
    RawJson raw;
    RawSpan idSpan, nameSpan, iconSpan;
    int archiveDays = 0;                      // how many days back the server keeps it; 0 without catch-up
    std::optional<int> number = std::nullopt; // the panel's channel number ("num"), when it gives a usable one

    QString streamId() const { return str(raw.value(idSpan)); }
    QString name() const { return str(raw.value(nameSpan)).trimmed(); }
    QString icon() const { return str(raw.value(iconSpan)); }

    // The number the viewer knows the channel by: the panel's, else its 1-based position
    // in the list it is shown in.
    int numberAt(int position) const { return number.value_or(position); }

    static LiveStream fromJson(const JsonObject &object);
    static LiveStream fromRaw(const RawJson &raw);

    static constexpr std::array<std::string_view, 6> memberNames{"stream_id",           "name",
                                                                 "stream_icon",         "tv_archive",
                                                                 "tv_archive_duration", "num"};
    static LiveStream fromPicks(const MemberPicks<6> &picks, const RawJson &raw);
};

struct VodStream
{
    RawJson raw;
    RawSpan idSpan, nameSpan, iconSpan, extensionSpan;
    std::optional<double> rating;
    qint64 added = 0; // Unix seconds

    QString streamId() const { return str(raw.value(idSpan)); }
    QString name() const { return str(raw.value(nameSpan)).trimmed(); }
    QString icon() const { return str(raw.value(iconSpan)); }
    // "mp4" when the server names none.
    QString containerExtension() const;

    static VodStream fromJson(const JsonObject &object);
    static VodStream fromRaw(const RawJson &raw);

    static constexpr std::array<std::string_view, 6> memberNames{
        "stream_id", "name", "stream_icon", "container_extension", "rating", "added"};
    static VodStream fromPicks(const MemberPicks<6> &picks, const RawJson &raw);
};

struct SeriesItem
{
    RawJson raw;
    RawSpan idSpan, nameSpan, coverSpan, plotSpan;
    qint64 lastModified = 0; // Unix seconds

    QString seriesId() const { return str(raw.value(idSpan)); }
    QString name() const { return str(raw.value(nameSpan)).trimmed(); }
    QString cover() const { return str(raw.value(coverSpan)); }
    QString plot() const { return str(raw.value(plotSpan)); }

    static SeriesItem fromJson(const JsonObject &object);
    static SeriesItem fromRaw(const RawJson &raw);

    static constexpr std::array<std::string_view, 5> memberNames{
        "series_id", "name", "cover", "plot", "last_modified"};
    static SeriesItem fromPicks(const MemberPicks<5> &picks, const RawJson &raw);
};

struct Episode
{
    QString id; // the episode's stream id
    QString title;
    QString containerExtension;
    qint64 season = 0;
    qint64 episodeNum = 0;
    QString plot;
    QString image;
    QString duration; // as the server writes it
    std::optional<qint64> durationSecs;

    static Episode fromJson(const JsonObject &object, qint64 defaultSeason);
};

struct SeriesInfo
{
    QString plot;
    QString cover;
    QString genre;
    std::map<qint64, QList<Episode>> seasons; // ascending season numbers

    static SeriesInfo fromJson(const JsonObject &object);
};

struct VodInfo
{
    QString plot;
    QString genre;
    QString releaseDate;
    QString duration;
    std::optional<qint64> durationSecs;
    QString director;
    QString cast;
    QString cover;

    static VodInfo fromJson(const JsonObject &object);
};

// Records hold only implicitly shared Qt values and plain numbers: lists may move them
// with memmove when they grow, which matters for 250,000 movies.
Q_DECLARE_TYPEINFO(Category, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(LiveStream, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(VodStream, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(SeriesItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Episode, Q_RELOCATABLE_TYPE);

// Builds a record of a type above from an object's JSON text.
template<class Record>
Record recordFromRaw(const RawJson &raw)
{
    MemberPicks<Record::memberNames.size()> picks(Record::memberNames);
    rawjson::forEachMember(raw.text(), picks);
    return Record::fromPicks(picks, raw);
}
