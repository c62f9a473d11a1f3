#include "guide_writer.h"

#include "core/logging.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <filesystem>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Rows written by one statement: the per-statement cost, not the per-row one, is what
// Qt SQL adds to SQLite.
constexpr int rowsPerInsert = 64;
constexpr int pageSize = 8192;

QString connectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("guide-writer-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The file's (or folder's) bytes on disk before it is renamed into place, so the swap never
// points at data still in the cache.
bool flushToDisk(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool isFull(const QSqlError &error)
{
    // SQLITE_FULL: the budget (max_page_count) or the disk.
    return error.nativeErrorCode() == QLatin1String("13");
}

} // namespace

GuideWriter::GuideWriter(QString path, qint64 maxStoreBytes)
    : path_(std::move(path))
    , maxStoreBytes_(maxStoreBytes)
    , connection_(connectionName())
{
}

GuideWriter::~GuideWriter()
{
    if (open_)
        abandon();
}

bool GuideWriter::begin()
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // A store left by an import that was killed midway.
    QFile::remove(newPath());
    QFile::remove(newPath() + QLatin1String("-journal"));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(newPath());
    if (!db_.open()) {
        fail(db_.lastError());
        return false;
    }
    open_ = true;
    const qint64 pages = std::max<qint64>(16, maxStoreBytes_ / pageSize);
    const QStringList setup{
        QStringLiteral("PRAGMA page_size=%1").arg(pageSize),
        QStringLiteral("PRAGMA journal_mode=OFF"),
        QStringLiteral("PRAGMA synchronous=OFF"),
        QStringLiteral("PRAGMA cache_size=-8192"),
        QStringLiteral("PRAGMA max_page_count=%1").arg(std::min<qint64>(pages, std::numeric_limits<int>::max())),
        QStringLiteral("CREATE TABLE channel (idx INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, name TEXT, icon TEXT)"),
        // Lengths in seconds and categories by number: a guide repeats a few dozen categories
        // millions of times, and most lengths fit in two bytes where an end time takes six.
        QStringLiteral("CREATE TABLE programme (channel INTEGER NOT NULL, start INTEGER NOT NULL, length INTEGER NOT NULL,"
                       " title TEXT NOT NULL, description TEXT, category INTEGER, PRIMARY KEY (channel, start))"
                       " WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE category (idx INTEGER PRIMARY KEY, name TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER)"),
        QStringLiteral("BEGIN"),
    };
    for (const QString &statement : setup) {
        if (!exec(statement))
            return false;
    }
    QString insert = QStringLiteral("INSERT OR IGNORE INTO programme VALUES ");
    for (int i = 0; i < rowsPerInsert; ++i)
        insert += i ? QLatin1String(",(?,?,?,?,?,?)") : QLatin1String("(?,?,?,?,?,?)");
    insert_ = QSqlQuery(db_);
    if (!insert_.prepare(insert)) {
        fail(insert_.lastError());
        return false;
    }
    return true;
}

void GuideWriter::channel(int index, const GuideChannel &channel)
{
    if (failed_)
        return;
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("INSERT INTO channel VALUES (?,?,?,?)"));
    query.addBindValue(index);
    query.addBindValue(channel.id);
    query.addBindValue(channel.name);
    query.addBindValue(channel.icon.isEmpty() ? QVariant() : QVariant(channel.icon));
    if (!query.exec())
        fail(query.lastError());
}

int GuideWriter::categoryIndex(const QString &name)
{
    if (const auto known = categories_.constFind(name); known != categories_.cend())
        return *known;
    const int index = int(categories_.size());
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("INSERT INTO category VALUES (?,?)"));
    query.addBindValue(index);
    query.addBindValue(name);
    if (!query.exec())
        fail(query.lastError());
    categories_.insert(name, index);
    return index;
}

void GuideWriter::programme(const GuideProgramme &programme)
{
    if (failed_)
        return;
    if (first_ == 0 || programme.start < first_)
        first_ = programme.start;
    last_ = std::max(last_, programme.stop);
    const int at = queued_ * 6;
    insert_.bindValue(at, programme.channel);
    insert_.bindValue(at + 1, programme.start);
    insert_.bindValue(at + 2, (programme.stop - programme.start + 999) / 1000);
    insert_.bindValue(at + 3, programme.title);
    insert_.bindValue(at + 4, programme.description.isEmpty() ? QVariant() : QVariant(programme.description));
    insert_.bindValue(at + 5, programme.category.isEmpty() ? QVariant() : QVariant(categoryIndex(programme.category)));
    if (++queued_ == rowsPerInsert)
        flush();
}

bool GuideWriter::flush()
{
    if (queued_ == 0 || failed_)
        return !failed_;
    if (queued_ == rowsPerInsert) {
        if (!insert_.exec())
            fail(insert_.lastError());
    } else {
        // The last few rows, one statement each.
        QSqlQuery single(db_);
        single.prepare(QStringLiteral("INSERT OR IGNORE INTO programme VALUES (?,?,?,?,?,?)"));
        for (int row = 0; row < queued_ && !failed_; ++row) {
            for (int column = 0; column < 6; ++column)
                single.bindValue(column, insert_.boundValue(row * 6 + column));
            if (!single.exec())
                fail(single.lastError());
        }
    }
    queued_ = 0;
    return !failed_;
}

bool GuideWriter::commit(qint64 importedAt)
{
    if (!open_ || failed_ || !flush())
        return false;
    QSqlQuery meta(db_);
    meta.prepare(QStringLiteral("INSERT INTO meta VALUES (?,?)"));
    const std::pair<const char *, qint64> values[] = {{"imported_at", importedAt}, {"first", first_}, {"last", last_}};
    for (const auto &[key, value] : values) {
        meta.bindValue(0, QString::fromLatin1(key));
        meta.bindValue(1, value);
        if (!meta.exec()) {
            fail(meta.lastError());
            return false;
        }
    }
    meta = QSqlQuery();
    insert_ = QSqlQuery();
    if (!exec(QStringLiteral("COMMIT")) || !exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return false;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    open_ = false;
    if (!flushToDisk(newPath())) {
        error_ = QStringLiteral("the new store could not be flushed to disk");
        failed_ = true;
        QFile::remove(newPath());
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(newPath()).toStdString(), QFile::encodeName(path_).toStdString(),
                            renameError);
    if (renameError) {
        error_ = QString::fromStdString(renameError.message());
        failed_ = true;
        QFile::remove(newPath());
        return false;
    }
    flushToDisk(QFileInfo(path_).absolutePath());
    return true;
}

void GuideWriter::abandon()
{
    if (open_) {
        insert_ = QSqlQuery();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        open_ = false;
    }
    QFile::remove(newPath());
    QFile::remove(newPath() + QLatin1String("-journal"));
}

bool GuideWriter::exec(const QString &statement)
{
    QSqlQuery query(db_);
    if (!query.exec(statement)) {
        fail(query.lastError());
        return false;
    }
    return true;
}

void GuideWriter::fail(const QSqlError &error)
{
    if (failed_)
        return;
    failed_ = true;
    full_ = isFull(error);
    error_ = error.text();
    qCWarning(lcGuide).noquote() << "the guide store could not be written:" << error_;
}
