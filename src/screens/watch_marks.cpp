/*
 * Turns watch entries into button texts and grid marks. Entries arrive newest first, and the code
 * leans on that order: the first entry met for a movie or series decides its mark, and older ones
 * are ignored.
 */
#include "watch_marks.h"

#include "api/content_kind.h"
#include "screens/history_kinds.h"

#include <QSet>

namespace watchmarks {

QString clockText(qint64 ms)
{
    // Part seconds are dropped and negative times become 0, shown as "0:00".
    const qint64 total = std::max<qint64>(0, ms / 1000);
    // 3,725,000 ms is 3725 s: 1 hour, 62 % 60 = 2 minutes padded to "02", and 5 seconds, giving
    // "1:02:05". Below an hour the minutes are not padded.
    const qint64 hours = total / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(hours > 0 ? QString::number(total / 60 % 60).rightJustified(2, u'0')
                                                         : QString::number(total / 60))
                                          .arg(total % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + u':' + minutesAndSeconds : minutesAndSeconds;
}

QString resumeText(qint64 ms)
{
    return QStringLiteral("Devam et (%1)").arg(clockText(ms));
}

QString placeText(int season, int episode)
{
    const QString episodeText = QString::number(episode) + QStringLiteral(". Bölüm");
    return season > 0 ? QString::number(season) + QStringLiteral(". Sezon ") + episodeText : episodeText;
}

QString seriesPlace(const QList<WatchEntry> &entries, const QString &seriesId)
{
    // Newest first: the first of the series is the one watched last.
    for (const WatchEntry &entry : entries) {
        if (entry.subject.kind != QLatin1String(HistoryKind::episode) || entry.seriesId() != seriesId)
            continue;
        const EpisodePlace &place = entry.subject.place;
        // An unfinished episode names itself, otherwise the one after it is named. Either way the
        // search ends here, so an unknown place gives "" even if older entries know one.
        if (entry.hasResume())
            return place.known() ? placeText(place.season, place.episode) : QString();
        return place.nextEpisode > 0 ? placeText(place.nextSeason, place.nextEpisode) : QString();
    }
    return {};
}

QHash<QString, CatalogueModel::WatchMark> movieMarks()
{
    QHash<QString, CatalogueModel::WatchMark> marks;
    const QString vod = contentKindName(ContentKind::Vod);
    // A movie may occur more than once; the contains() test keeps its newest entry. Progress -1
    // stands for no position to resume.
    for (const WatchEntry &entry : WatchProgress::entries())
        if (entry.subject.kind == vod && !marks.contains(entry.subject.id))
            marks.insert(entry.subject.id, {entry.hasResume() ? entry.progress() : -1.0, entry.watched, {}});
    return marks;
}

QHash<QString, CatalogueModel::WatchMark> seriesMarks()
{
    QHash<QString, CatalogueModel::WatchMark> marks;
    const QList<WatchEntry> entries = WatchProgress::entries();
    // Remembers series without a place as well, which marks cannot show, so their older entries do
    // not start another search.
    QSet<QString> seen;
    for (const WatchEntry &entry : entries) {
        const QString series = entry.seriesId();
        if (series.isEmpty() || seen.contains(series))
            continue;
        seen.insert(series);
        const QString place = seriesPlace(entries, series);
        if (!place.isEmpty())
            marks.insert(series, {-1.0, false, place});
    }
    return marks;
}

} // namespace watchmarks
