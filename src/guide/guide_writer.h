#pragma once
// Writes an import into a new store beside the one in use, and puts it in that one's place
// only once it is whole: a cut download, a refusal or a full disk leaves the old store as it
// was. Used on one thread (the import's), start to end.
//
// The store is SQLite: programmes keyed by channel and start, channels and categories by
// their index. Written with no journal (a failed import is thrown
// away whole) and switched to the rollback journal before it is closed, so the store in use
// is a single file that is only ever replaced, never written in place.

#include "guide_records.h"

#include <QSqlDatabase>
#include <QString>
#include <QHash>

class GuideWriter : public GuideSink
{
public:
    // `maxStoreBytes` bounds the new store's size (a disk budget); passing it fails the import.
    GuideWriter(QString path, qint64 maxStoreBytes);
    ~GuideWriter() override;
    GuideWriter(const GuideWriter &) = delete;
    GuideWriter &operator=(const GuideWriter &) = delete;

    bool begin();
    void channel(int index, const GuideChannel &channel) override;
    void programme(const GuideProgramme &programme) override;
    // Writes the rest, closes the new store and swaps it in; `importedAt` in UTC ms.
    bool commit(qint64 importedAt);
    // Throws the new store away (also done by the destructor of an uncommitted writer).
    void abandon();

    bool failed() const { return failed_; }
    // Whether it failed for want of room (the budget or the disk).
    bool full() const { return full_; }
    QString error() const { return error_; }
    QString newPath() const { return path_ + QLatin1String(".new"); }

private:
    bool exec(const QString &statement);
    void fail(const class QSqlError &error);
    void failWith(int sqliteCode, const QString &text); // SQLITE_FULL: the budget or the disk
    void finishInsert();
    int categoryIndex(const QString &name);

    QString path_;
    qint64 maxStoreBytes_;
    QString connection_;
    QSqlDatabase db_;
    struct sqlite3_stmt *insert_ = nullptr;
    QHash<QString, int> categories_;
    qint64 first_ = 0;
    qint64 last_ = 0;
    bool open_ = false;
    bool failed_ = false;
    bool full_ = false;
    QString error_;
};
