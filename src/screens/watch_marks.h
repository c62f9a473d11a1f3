#pragma once
// The texts and marks the screens show for how far the viewer got: the resume button's
// time, an episode's place in its series, the grids' progress lines and watched marks.

#include "lists/catalogue_model.h"
#include "storage/watch_progress.h"

#include <QHash>
#include <QList>
#include <QString>

namespace watchmarks {

// "42:10", or "1:02:05" from an hour on.
QString clockText(qint64 ms);
// "Devam et (42:10)".
QString resumeText(qint64 ms);
// "2. Sezon 5. Bölüm"; "5. Bölüm" without a season.
QString placeText(int season, int episode);
// Where a series goes on, from its most recent entry: the episode in progress, or the one
// after the episode last finished; "" when none is known.
QString seriesPlace(const QList<WatchEntry> &entries, const QString &seriesId);
// The movie grid's marks, by stream id.
QHash<QString, CatalogueModel::WatchMark> movieMarks();
// The series grid's marks, by series id: where each goes on.
QHash<QString, CatalogueModel::WatchMark> seriesMarks();

} // namespace watchmarks
