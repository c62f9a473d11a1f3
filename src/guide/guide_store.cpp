/*
 * Opens one account's guide database read only and answers queries about it. Opening loads the
 * channel ids into a hash, so a query first turns the XMLTV id into the channel's number, and an
 * unknown id costs no SQL. The time queries share one range select that begins with the last
 * programme to start by the asked time, and each caller then sorts out what it does not want. A
 * store that is missing or unreadable stays closed: the look-ups return nothing until a later
 * reopen succeeds.
 */
#include "guide_store.h"

#include "programme_key.h"

#include "api/credentials.h"
#include "core/logging.h"
#include "storage/storage.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

constexpr qint64 refreshAfter = qint64(24) * 60 * 60 * 1000;

QString connectionName()
{
    // Qt keeps connections in one table for the whole process, and adding a name that is already
    // there replaces the older connection, so each store object needs a name of its own.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("guide-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

QString GuideStore::pathFor(const Credentials &credentials)
{
    const QByteArray name = QCryptographicHash::hash(Storage::namespaceFor(credentials).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(32);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("guide/%1.sqlite").arg(QString::fromLatin1(name)));
}

bool GuideStore::refreshDue(std::optional<qint64> importedAt, qint64 now)
{
    // Due with no import on record, from exactly 24 hours on (86,400,000 ms), and also when the
    // import lies in the future, as after the clock was set back; without that last test such a
    // guide would count as fresh for too long.
    return !importedAt || now - *importedAt >= refreshAfter || now < *importedAt;
}

GuideStore::GuideStore(QString path)
    : path_(std::move(path))
    , connection_(connectionName())
{
    reopen();
}

GuideStore::~GuideStore()
{
    close();
}

void GuideStore::close()
{
    if (db_.isValid()) {
        db_.close();
        // The handle has to let go before removeDatabase, which otherwise warns that the
        // connection is still in use.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
    }
    open_ = false;
    channels_.clear();
}

bool GuideStore::reopen()
{
    // Closing first also clears the old channel numbers, which another import may have given out
    // differently.
    close();
    if (!QFileInfo(path_).isFile())
        return false;
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(path_);
    // Read only: the file is replaced whole by the next import, never written in place.
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db_.open()) {
        qCWarning(lcGuide).noquote() << "the guide store could not be opened:" << db_.lastError().text();
        close();
        return false;
    }
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT idx, id FROM channel"))) {
        qCWarning(lcGuide).noquote() << "the guide store is unreadable:" << query.lastError().text();
        close();
        return false;
    }
    while (query.next())
        channels_.insert(query.value(1).toString(), query.value(0).toInt());
    open_ = true;
    return true;
}

QList<GuideProgramme> GuideStore::from(int channel, qint64 at, qint64 to, int limit) const
{
    QList<GuideProgramme> found;
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    // From the programme running at `at` (the last to start by then) onwards.
    query.prepare(
        QStringLiteral("SELECT key, length, title, description, category.name FROM programme "
                       "LEFT JOIN category ON category.idx = programme.category WHERE key >= "
                       "coalesce((SELECT max(key) FROM programme WHERE key BETWEEN :first AND :at), :at) AND key < :to "
                       "ORDER BY key LIMIT :limit"));
    // Starts are stored in whole seconds, so `at` rounds down and `to` rounds up. With at = 1,500
    // ms and to = 2,500 ms on channel 2, the keys are 2 * 2^33 + 1 and 2 * 2^33 + 3: starts at
    // seconds 1 and 2 are read, second 3 is not. `:first` keeps max(key) from reaching back into
    // the previous channel; with nothing earlier on this one, coalesce falls back to `:at`.
    query.bindValue(QStringLiteral(":first"), programmekey::bound(channel, 0, false));
    query.bindValue(QStringLiteral(":at"), programmekey::bound(channel, at, false));
    query.bindValue(QStringLiteral(":to"), programmekey::bound(channel, to, true));
    query.bindValue(QStringLiteral(":limit"), limit);
    if (!query.exec()) {
        qCWarning(lcGuide).noquote() << "a guide query failed:" << query.lastError().text();
        return found;
    }
    while (query.next()) {
        GuideProgramme programme;
        programme.channel = channel;
        programme.start = programmekey::startOf(query.value(0).toLongLong());
        programme.stop = programme.start + query.value(1).toLongLong() * 1000;
        programme.title = query.value(2).toString();
        programme.description = query.value(3).toString();
        programme.category = query.value(4).toString();
        found.append(programme);
    }
    return found;
}

QList<GuideProgramme> GuideStore::programmes(const QString &channel, qint64 from, qint64 to) const
{
    const auto index = channels_.constFind(channel);
    if (!open_ || index == channels_.cend() || to <= from)
        return {};
    // SQLite takes a negative limit as no limit.
    QList<GuideProgramme> found = this->from(*index, from, to, -1);
    // The first row is the last programme to begin by `from`, which may have ended before it when
    // the guide has a gap.
    if (!found.isEmpty() && found.first().stop <= from)
        found.removeFirst();
    return found;
}

QHash<QString, GuideStore::NowNext> GuideStore::nowNext(const QStringList &channels, qint64 at) const
{
    QHash<QString, NowNext> found;
    if (!open_)
        return found;
    for (const QString &channel : channels) {
        const auto index = channels_.constFind(channel);
        if (index == channels_.cend())
            continue;
        // Two rows are enough: the last programme to start by `at`, then the one after it. In a
        // gap the first has ended and matches neither branch, so only `next` is set; before the
        // channel's first programme both rows lie ahead and the earlier one is kept. The huge end
        // time is clamped to the channel's range, so the next channel's rows stay out.
        const QList<GuideProgramme> two = from(*index, at, std::numeric_limits<qint64>::max(), 2);
        NowNext entry;
        for (const GuideProgramme &programme : two) {
            if (programme.start <= at && at < programme.stop)
                entry.now = programme;
            else if (programme.start > at && !entry.next)
                entry.next = programme;
        }
        if (entry.now || entry.next)
            found.insert(channel, entry);
    }
    return found;
}

std::optional<GuideChannel> GuideStore::channel(const QString &id) const
{
    const auto index = channels_.constFind(id);
    if (!open_ || index == channels_.cend())
        return std::nullopt;
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("SELECT name, icon FROM channel WHERE idx = ?"));
    query.addBindValue(*index);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return GuideChannel{id, query.value(0).toString(), query.value(1).toString()};
}

std::optional<qint64> GuideStore::meta(const char *key) const
{
    if (!open_)
        return std::nullopt;
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    query.addBindValue(QString::fromLatin1(key));
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

std::optional<std::pair<qint64, qint64>> GuideStore::span() const
{
    const auto first = meta("first"), last = meta("last");
    if (!first || !last || *last <= *first)
        return std::nullopt;
    return std::pair{*first, *last};
}

std::optional<qint64> GuideStore::importedAt() const
{
    return meta("imported_at");
}
