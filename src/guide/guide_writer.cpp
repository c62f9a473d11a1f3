/*
 * Builds a new guide database under a side name and renames it over the one in use. begin creates
 * the tables and opens one transaction, channel and programme add rows to it, and commit writes
 * the span and import time, closes the database, flushes it and swaps it in. The first error sets
 * failed_, after which rows are ignored and commit refuses, so a caller may stream a whole guide
 * and look at the outcome once. Programmes go through one prepared statement, which has to be
 * finalized before the connection closes.
 */
#include "guide_writer.h"

#include "programme_key.h"

#include "core/logging.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <filesystem>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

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
    // Set before the setup runs, so that after a failed statement the destructor still closes the
    // connection and deletes the partial file.
    open_ = true;
    const qint64 pages = std::max<qint64>(16, maxStoreBytes_ / pageSize);
    // The order counts: the page size only takes hold before the first table is written, and BEGIN
    // comes last because the journal mode cannot be changed inside a transaction. One transaction
    // around all rows spares a commit per row.
    const QStringList setup{
        QStringLiteral("PRAGMA page_size=%1").arg(pageSize),
        QStringLiteral("PRAGMA journal_mode=OFF"),
        QStringLiteral("PRAGMA synchronous=OFF"),
        QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"),
        QStringLiteral("PRAGMA cache_size=-8192"),
        QStringLiteral("PRAGMA max_page_count=%1").arg(std::min<qint64>(pages, std::numeric_limits<int>::max())),
        QStringLiteral("CREATE TABLE channel (idx INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, name TEXT, icon TEXT)"),
        // Keyed by channel and start in one integer (programme_key.h); lengths in seconds and
        // categories by number: a guide repeats a few dozen categories millions of times, and
        // most lengths fit in two bytes where an end time takes six.
        QStringLiteral("CREATE TABLE programme (key INTEGER PRIMARY KEY, length INTEGER NOT NULL,"
                       " title TEXT NOT NULL, description TEXT, category INTEGER)"),
        QStringLiteral("CREATE TABLE category (idx INTEGER PRIMARY KEY, name TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER)"),
        QStringLiteral("BEGIN"),
    };
    for (const QString &statement : setup) {
        if (!exec(statement))
            return false;
    }
    // Programmes go in through SQLite's own statement on the driver's connection: Qt SQL's
    // binding by position costs more per value than SQLite's insert itself.
    const QVariant handle = db_.driver()->handle();
    // The driver hands over a QVariant that holds an sqlite3 pointer, so its data is a pointer to
    // that pointer; the type name is checked before the cast.
    sqlite3 *connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(handle.constData())
        : nullptr;
    // OR IGNORE skips a row whose key is already there and still reports success; two starts on
    // one channel within the same second share a key.
    if (!connection
        || sqlite3_prepare_v2(connection, "INSERT OR IGNORE INTO programme VALUES (?,?,?,?,?)", -1, &insert_, nullptr)
            != SQLITE_OK) {
        failWith(connection ? sqlite3_errcode(connection) : SQLITE_ERROR,
                 connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QStringLiteral("no SQLite connection"));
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
    if (failed_ || !programmekey::fits(programme.start))
        return;
    if (first_ == 0 || programme.start < first_)
        first_ = programme.start;
    last_ = std::max(last_, programme.stop);
    // SQLITE_STATIC makes SQLite read the string in place without a copy, so the text has to
    // outlive the step below; it does, as it belongs to the caller's programme. The length is in
    // bytes, two per UTF-16 unit.
    const auto text = [this](int column, const QString &value) {
        if (value.isEmpty())
            sqlite3_bind_null(insert_, column);
        else
            sqlite3_bind_text16(insert_, column, value.utf16(), int(value.size() * 2), SQLITE_STATIC);
    };
    sqlite3_bind_int64(insert_, 1, programmekey::of(programme.channel, programme.start));
    // Rounded up to whole seconds, so a length under a second does not become 0: 1,500 ms gives
    // 2,499 / 1000 = 2.
    sqlite3_bind_int64(insert_, 2, (programme.stop - programme.start + 999) / 1000);
    text(3, programme.title);
    text(4, programme.description);
    if (programme.category.isEmpty())
        sqlite3_bind_null(insert_, 5);
    else
        sqlite3_bind_int(insert_, 5, categoryIndex(programme.category));
    const int result = sqlite3_step(insert_);
    // Reset readies the statement for the next row; the old bindings stay, which is why each
    // column is bound again, null included.
    sqlite3_reset(insert_);
    if (result != SQLITE_DONE)
        failWith(result, QString::fromUtf8(sqlite3_errstr(result)));
}

bool GuideWriter::commit(qint64 importedAt)
{
    if (!open_ || failed_)
        return false;
    // SQLite does not finish closing a connection that still has a live statement.
    finishInsert();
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
    // Both names are in one folder, so this is a plain rename that replaces an existing store;
    // QFile::rename would refuse when the target exists.
    std::filesystem::rename(QFile::encodeName(newPath()).toStdString(), QFile::encodeName(path_).toStdString(),
                            renameError);
    if (renameError) {
        error_ = QString::fromStdString(renameError.message());
        failed_ = true;
        QFile::remove(newPath());
        return false;
    }
    // Flushes the folder entry so that the rename itself lasts through a power cut. The swap has
    // already happened, so the result does not change the outcome.
    flushToDisk(QFileInfo(path_).absolutePath());
    return true;
}

void GuideWriter::abandon()
{
    if (open_) {
        finishInsert();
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

void GuideWriter::finishInsert()
{
    if (insert_)
        sqlite3_finalize(insert_);
    insert_ = nullptr;
}

void GuideWriter::fail(const QSqlError &error)
{
    failWith(error.nativeErrorCode().toInt(), error.text());
}

void GuideWriter::failWith(int code, const QString &text)
{
    if (failed_)
        return;
    failed_ = true;
    // Extended codes carry the primary one in their low byte: 778, a failed write, gives 778 & 255
    // = 10, a plain I/O error and not SQLITE_FULL, which is 13.
    full_ = (code & 0xff) == SQLITE_FULL;
    error_ = text;
    qCWarning(lcGuide).noquote() << "the guide store could not be written:" << error_;
}
