#pragma once
// The per-user key-value store: strings, booleans, 64-bit integers, doubles and string
// lists, held in memory and written through to one JSON file.
//
// Reads answer from memory. A write or removal changes memory at once and hands a
// snapshot to a writer thread, which replaces the file atomically; the returned future
// finishes when that content is on disk (or fails with StoreError). Writes land in the
// order they were made; when several wait, only the newest snapshot is written.

#include "core/json.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// A store failure; what() is a Turkish sentence the screens show as it is.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message, QString reason = {})
        : std::runtime_error(message.toStdString()), reason_(std::move(reason))
    {
    }
    // Why, in a few words ("disk dolu"), when the sentence is about a write.
    const QString &reason() const { return reason_; }

private:
    QString reason_;
};

class PreferenceStore
{
public:
    // Loads the file. A file that is not a store (unparseable, not a regular file, far too
    // large) is moved aside (renamed with a time stamp, never deleted) and the store starts
    // empty. A file that is there but cannot be read (permission, I/O), or cannot be moved
    // aside, throws StoreError: nothing is lost by starting over it. Temporary files that a
    // killed write left beside it are removed first: the store is its file's only writer.
    explicit PreferenceStore(QString path);

    // Far above what the program writes; a larger file is not one of its stores.
    static constexpr qint64 maximumBytes = 32ll << 20;
    ~PreferenceStore(); // waits for pending writes

    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

    const QString &path() const { return path_; }
    // Where the unreadable file went at load, if one was moved aside.
    const QString &movedAsidePath() const { return movedAside_; }

    bool contains(const QString &key) const;
    QStringList keys() const;

    // Each getter gives none for an absent key, and also for a value of another kind,
    // which is logged (zarvio.storage) and left in the file as it is: a hand-edited or
    // foreign value costs that one setting its value, never the program its start or
    // the other keys their data. A list gives its strings and skips other elements.
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    QFuture<void> setString(const QString &key, const QString &value);
    QFuture<void> setBool(const QString &key, bool value);
    QFuture<void> setInt(const QString &key, qint64 value);
    QFuture<void> setDouble(const QString &key, double value);
    QFuture<void> setStringList(const QString &key, const QStringList &value);
    QFuture<void> remove(const QString &key);

    // The process-wide handle that Storage and the settings share.
    static QString defaultPath();
    static PreferenceStore &shared();
    static bool hasShared();
    static PreferenceStore &openShared(const QString &path = defaultPath());
    // Waits for pending writes and drops the handle (tests reopen the store this way).
    static void closeShared();

private:
    const JsonValue *find(const QString &key) const;
    // Logs a value of the wrong kind once per key; `wanted` null: a list with other elements.
    void reportWrongKind(const QString &key, const char *wanted) const;
    QFuture<void> set(const QString &key, JsonValue value);
    QFuture<void> persist();
    void load();
    void moveAside();

    class Writer;
    QString path_;
    QString movedAside_;
    JsonObject values_;
    mutable QSet<QString> reportedKeys_; // wrong kinds already logged
    std::unique_ptr<Writer> writer_;
};
