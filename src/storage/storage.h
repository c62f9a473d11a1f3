#pragma once
// Everything the program keeps per user besides settings: the account registry, the
// remembered sign-in, the last login, and per account the favourites and the history.
// Reads are synchronous from the store's memory and never fail: a value of the wrong kind
// reads as absent. Operations returning a Task complete when their writes are on disk; a
// write that fails is logged (zarvio.storage) and the task throws StoreError, whose text
// is a Turkish sentence for the user (the change stays in memory for this run). Callers
// that do not wait lose only that message.

#include "api/content_kind.h"
#include "api/credentials.h"
#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Storage
{
public:
    Storage() = delete;

    static QCoro::Task<> init();
    // The keys of the stored passwords, loaded once; the desktop's keyring is asked off the
    // UI thread, for a few seconds at most. Reads that open passwords (accounts, the
    // remembered sign-in, the history) await this first; the writes do it themselves.
    static QCoro::Task<> loadKeys();
    static bool keysLoaded();

    // Account namespace and the one-time move of lists kept by earlier builds.
    static QCoro::Task<> setAccount(Credentials credentials);
    static QString namespaceFor(const Credentials &credentials);
    static QString accountKey(const QString &name); // the current account's key for a name

    // Account registry.
    static QList<Credentials> accounts();
    static QCoro::Task<> addAccount(Credentials credentials);
    static QCoro::Task<> removeAccount(Credentials credentials);
    // One account: the same link and user name (the password may differ).
    static bool sameAccount(const Credentials &a, const Credentials &b);
    // The account's stored password cannot be opened (made under another key): it must be
    // typed again. The stored value stays as it is until then.
    static bool needsPassword(const Credentials &credentials);

    // Automatic sign-in and the last login typed.
    static bool hasSavedCredentials(); // opens nothing
    static std::optional<Credentials> savedCredentials();
    static bool savedNeedsPassword();
    static QCoro::Task<> saveCredentials(Credentials credentials);
    static QCoro::Task<> clearCredentials();
    static QString lastServer();
    static QString lastUsername();
    static QCoro::Task<> saveLastLogin(Credentials credentials);

    // Favourites of a kind, newest first, kept under the kind's name.
    static QList<JsonObject> favorites(ContentKind kind);
    static QSet<QString> favoriteIds(ContentKind kind);
    static bool isFavorite(ContentKind kind, const QString &fid);
    static QCoro::Task<bool> toggleFavorite(ContentKind kind, QString fid, JsonObject record);

    // Watch history, newest first, at most historyLimit entries. An entry's kind is a
    // section's name or one the history alone keeps ("episode", "catchup").
    static constexpr int historyLimit = 60;
    static QList<JsonObject> history();
    static QCoro::Task<> addHistory(QString kind, QString id, QString title, QString image, JsonObject raw);
    static QCoro::Task<> removeHistory(QString kind, QString id);
    static QCoro::Task<> clearHistory();

    // An episode's record keeps its address ("url", carrying the password) protected at
    // rest: sealed before it is written, opened when it is read.
    static void sealUrl(JsonObject &record, bool seal);
};
