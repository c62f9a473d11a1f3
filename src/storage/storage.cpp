/*
 * Each read parses the account's JSON texts from the preference store again, so nothing is cached
 * here and the one state that changes is the current namespace, which prefixes the favourites and
 * history keys. Writers that may have to seal a password or an address first await the key, then
 * read the whole list, change it and hand the whole list back to the store. The list is read after
 * that wait, and nothing suspends between the read and the store call, so operations that overlap
 * do not overwrite each other's changes. setAccount() has to run before favourites or history are
 * touched.
 */
#include "storage.h"

#include "core/logging.h"
#include "storage/preference_store.h"
#include "storage/secret_box.h"
#include "storage/stored_credentials.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>

#include <algorithm>
#include <exception>

namespace {

// These names are what is on disk, so changing one makes the existing data unreachable. The
// history name takes the account prefix through accountKey(); the others are used as they stand
// and are shared by all accounts.
const QString accountsKey = QStringLiteral("accounts");
const QString credentialsKey = QStringLiteral("credentials");
const QString lastServerKey = QStringLiteral("last_server");
const QString lastUsernameKey = QStringLiteral("last_username");
const QString migratedKey = QStringLiteral("migrated_v2");
const QString historyName = QStringLiteral("history");

// Nothing may rely on this; setAccount always runs before per-account keys are used.
QString currentNamespace = QStringLiteral("none");

PreferenceStore &store()
{
    return PreferenceStore::shared();
}

// A kind's favourites, without the account's prefix.
QString favName(ContentKind kind)
{
    // The bare name has two uses: with the prefix it is today's key, and without it the key that
    // setAccount() moves lists from. Changing its form would break both.
    return QLatin1String("fav_") + contentKindName(kind);
}

QString favKey(ContentKind kind)
{
    return Storage::accountKey(favName(kind));
}

// Unreadable entries are skipped silently; the next write of the list drops them.
QList<JsonObject> readObjectList(const QString &key)
{
    QList<JsonObject> result;
    for (const QString &text : store().getStringList(key).value_or(QStringList())) {
        if (auto object = json::parseObject(json::utf8(text)))
            result.append(std::move(*object));
    }
    return result;
}

// A change that did not reach the disk stays in memory for this run; the caller gets the
// Turkish reason. (The log names what failed, never the value.)
QCoro::Task<> awaitWrite(QFuture<void> write, const char *what)
{
    // `what` is kept as a bare pointer across the wait, so it must outlive the task; the callers
    // pass string literals.
    try {
        co_await write;
    } catch (const StoreError &error) {
        qCWarning(lcStorage).noquote() << what << "could not be stored";
        throw;
    }
}

// Key and list are taken by value because the coroutine may outlive the caller's variables. A
// QCoro task runs at once up to its first suspension, so the store is handed the new list before
// the caller gets control back, even one that does not wait.
QCoro::Task<> writeObjectList(QString key, QList<JsonObject> list, const char *what)
{
    QStringList texts;
    texts.reserve(list.size());
    for (const JsonObject &object : list)
        texts.append(json::serializeToQString(object));
    co_await awaitWrite(store().setStringList(key, texts), what);
}

// The stored account texts, each with whom it names. A password made under another key is
// never overwritten: its text is written back as it was. Texts that name nobody (damaged)
// are dropped at the next write.
struct StoredAccount
{
    // Matters only while passwordLost is set; entries built in memory leave it empty, since
    // textsOf() then writes from the credentials.
    QString text;
    std::optional<Credentials> credentials;
    bool passwordLost = false;
};

QList<StoredAccount> storedAccounts()
{
    QList<StoredAccount> result;
    for (const QString &text : store().getStringList(accountsKey).value_or(QStringList())) {
        StoredAccount account{text, std::nullopt, false};
        account.credentials = credentialsFromStoredText(json::utf8(text), &account.passwordLost);
        result.append(std::move(account));
    }
    return result;
}

// Readable accounts are written in today's form (a password kept in the clear by an
// earlier build gets protected); unreadable ones as they were stored.
QStringList textsOf(const QList<StoredAccount> &accounts)
{
    // Writing one account rewrites all of them, and each readable password goes through
    // storedCredentialsText() again. That is why removing an account needs the sealing key just as
    // adding one does.
    QStringList texts;
    for (const StoredAccount &account : accounts)
        if (account.credentials)
            texts.append(account.passwordLost ? account.text : storedCredentialsText(*account.credentials));
    return texts;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// An id counts only together with its kind, so equal ids in two sections are two entries. An entry
// that lacks either member matches nothing and is kept by the removals.
bool isEntry(const JsonObject &entry, const QString &kind, const QString &id)
{
    const JsonValue *k = json::member(entry, "kind");
    const JsonValue *i = json::member(entry, "id");
    return k && i && *k == JsonValue(json::utf8(kind)) && *i == JsonValue(json::utf8(id));
}

// With `protect` false this opens the address instead. An entry whose "raw" is absent or not an
// object is left alone.
void setProtectedUrl(JsonObject &entry, bool protect)
{
    JsonValue *raw = entry.if_contains("raw");
    if (raw && raw->is_object())
        Storage::sealUrl(raw->get_object(), protect);
}

} // namespace

QCoro::Task<> Storage::init()
{
    // Opening happens before the task first returns, so the store is there even if the caller does
    // not await it.
    PreferenceStore::openShared();
    co_return;
}

QCoro::Task<> Storage::loadKeys()
{
    co_await SecretBox::loadKeys();
}

bool Storage::keysLoaded()
{
    return SecretBox::keysLoaded();
}

// Joins link and user name and encodes them reversibly: "a" and "b" give "a|b", which becomes
// "YXxi", and the history key is then "YXxi_history". The password is left out, so changing it
// keeps the account's lists.
QString Storage::namespaceFor(const Credentials &credentials)
{
    const QByteArray id = (credentials.link() + QLatin1Char('|') + credentials.username()).toUtf8();
    return QString::fromLatin1(id.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString Storage::accountKey(const QString &name)
{
    return currentNamespace + QLatin1Char('_') + name;
}

QCoro::Task<> Storage::setAccount(Credentials credentials)
{
    // Set before anything can suspend, so per-account keys are right as soon as the call returns,
    // whether or not the move below is still running.
    currentNamespace = namespaceFor(credentials);
    if (store().getBool(migratedKey) == true)
        co_return;
    // A copy, because another setAccount() may change the namespace while this one waits for the
    // disk; all lists of one move must go to the same account.
    const QString ns = currentNamespace;
    try {
        QStringList legacy;
        for (ContentKind kind : contentKinds)
            legacy << favName(kind);
        legacy << historyName;
        for (const QString &key : legacy) {
            if (auto list = store().getStringList(key)) {
                // The copy is written before the old key is removed, so a failure between the two
                // leaves the list under both keys rather than under none. On a retry, lists
                // already moved have no old key and are skipped.
                co_await store().setStringList(ns + QLatin1Char('_') + key, *list);
                co_await store().remove(key);
            }
        }
        // Set last, so a failure above leaves the move to be repeated. The flag is not per
        // account: the old lists go to the account that signs in first.
        co_await store().setBool(migratedKey, true);
    } catch (const std::exception &error) {
        // Tried again at the next start.
        qCWarning(lcStorage).noquote() << "the move of earlier lists could not be stored:" << error.what();
    }
}

bool Storage::sameAccount(const Credentials &a, const Credentials &b)
{
    return a.link() == b.link() && a.username() == b.username();
}

QList<Credentials> Storage::accounts()
{
    QList<Credentials> result;
    for (const StoredAccount &account : storedAccounts())
        if (account.credentials)
            result.append(*account.credentials);
    return result;
}

// Answers from the first entry for the same account; an account that is not registered needs no
// password.
bool Storage::needsPassword(const Credentials &credentials)
{
    for (const StoredAccount &account : storedAccounts())
        if (account.credentials && sameAccount(*account.credentials, credentials))
            return account.passwordLost;
    return false;
}

QCoro::Task<> Storage::addAccount(Credentials credentials)
{
    co_await SecretBox::prepareToSeal();
    QList<StoredAccount> list = storedAccounts();
    const auto it = std::find_if(list.begin(), list.end(), [&](const StoredAccount &account) {
        return account.credentials && sameAccount(*account.credentials, credentials);
    });
    // An existing entry is replaced where it stands, so the order of the accounts holds. Clearing
    // passwordLost lets the newly typed password take the place of one that could not be opened.
    if (it != list.end())
        *it = StoredAccount{QString(), credentials, false};
    else
        list.append(StoredAccount{QString(), credentials, false});
    co_await awaitWrite(store().setStringList(accountsKey, textsOf(list)), "the account list");
}

QCoro::Task<> Storage::removeAccount(Credentials credentials)
{
    co_await SecretBox::prepareToSeal();
    QList<StoredAccount> list = storedAccounts();
    list.removeIf([&](const StoredAccount &account) {
        return account.credentials && sameAccount(*account.credentials, credentials);
    });
    co_await awaitWrite(store().setStringList(accountsKey, textsOf(list)), "the account list");
    // Reached only when the registry was written: if that fails, the exception leaves the
    // remembered sign-in alone. The comparison ignores the password, so a remembered sign-in with
    // an older password is forgotten too.
    const auto saved = savedCredentials();
    if (saved && sameAccount(*saved, credentials))
        co_await clearCredentials();
}

bool Storage::hasSavedCredentials()
{
    return store().getString(credentialsKey).has_value();
}

std::optional<Credentials> Storage::savedCredentials()
{
    // A value of the wrong kind reads as none (the store logs it) and stays.
    const auto text = store().getString(credentialsKey);
    if (!text)
        return std::nullopt;
    return credentialsFromStoredText(json::utf8(*text));
}

bool Storage::savedNeedsPassword()
{
    const auto text = store().getString(credentialsKey);
    bool lost = false;
    // The order of the operands matters: `lost` is filled in by the call before it is read. Text
    // that is not a JSON object gives false, as there is no account to ask a password for.
    return text && credentialsFromStoredText(json::utf8(*text), &lost) && lost;
}

QCoro::Task<> Storage::saveCredentials(Credentials credentials)
{
    co_await SecretBox::prepareToSeal();
    co_await awaitWrite(store().setString(credentialsKey, storedCredentialsText(credentials)),
                        "the remembered sign-in");
}

QCoro::Task<> Storage::clearCredentials()
{
    co_await awaitWrite(store().remove(credentialsKey), "forgetting the remembered sign-in");
}

QString Storage::lastServer()
{
    return store().getString(lastServerKey).value_or(QString());
}

QString Storage::lastUsername()
{
    return store().getString(lastUsernameKey).value_or(QString());
}

QCoro::Task<> Storage::saveLastLogin(Credentials credentials)
{
    // The two writes run one after the other, so if the server cannot be stored, the user name is
    // not attempted.
    co_await awaitWrite(store().setString(lastServerKey, credentials.link()), "the last login");
    co_await awaitWrite(store().setString(lastUsernameKey, credentials.username()), "the last login");
}

QList<JsonObject> Storage::favorites(ContentKind kind)
{
    return readObjectList(favKey(kind));
}

QSet<QString> Storage::favoriteIds(ContentKind kind)
{
    QSet<QString> ids;
    for (const JsonObject &entry : favorites(kind))
        ids.insert(str(entry, "__fid"));
    return ids;
}

bool Storage::isFavorite(ContentKind kind, const QString &fid)
{
    const JsonValue wanted(json::utf8(fid));
    for (const JsonObject &entry : favorites(kind)) {
        const JsonValue *value = json::member(entry, "__fid");
        if (value && *value == wanted)
            return true;
    }
    return false;
}

QCoro::Task<bool> Storage::toggleFavorite(ContentKind kind, QString fid, JsonObject record)
{
    QList<JsonObject> list = favorites(kind);
    const JsonValue wanted(json::utf8(fid));
    const auto isWanted = [&](const JsonObject &entry) {
        const JsonValue *value = json::member(entry, "__fid");
        return value && *value == wanted;
    };
    // Equals list.size() when no entry matches, which is how adding is told from removing. The
    // index is kept for undoing a removal.
    const qsizetype at = std::find_if(list.cbegin(), list.cend(), isWanted) - list.cbegin();
    const bool adding = at == list.size();
    JsonObject removedEntry;
    if (adding) {
        record["__fid"] = wanted;
        record["__ts"] = std::int64_t(nowMs());
        list.prepend(std::move(record));
    } else {
        removedEntry = list.at(at);
        // Removes all entries with this id, while removedEntry holds just the first of them for a
        // possible undo.
        list.removeIf(isWanted);
    }
    // C++ does not allow co_await inside a catch block, so the failure is carried out of it and
    // the undo, which has to wait for a write, runs afterwards.
    std::exception_ptr refused;
    try {
        co_await writeObjectList(favKey(kind), std::move(list), "the favourites");
    } catch (const StoreError &) {
        refused = std::current_exception();
    }
    if (refused) {
        // A mark that is not on disk would be gone after a restart: it must not show now.
        // Only this change is undone; others made meanwhile stay.
        QList<JsonObject> current = favorites(kind);
        // The list may have changed during the wait. A removed entry goes back only if it was not
        // added again meanwhile, and no further than the end: if it stood at index 4 and 2 entries
        // are left, it is inserted at 2.
        if (adding)
            current.removeIf(isWanted);
        else if (std::none_of(current.cbegin(), current.cend(), isWanted))
            current.insert(std::min(at, current.size()), std::move(removedEntry));
        try {
            co_await writeObjectList(favKey(kind), std::move(current), "the favourites");
        } catch (const StoreError &) {
            // The disk still refuses; what it holds is what it held before the change.
        }
        // The caller gets the reason of the first failure, whatever became of the undo's own
        // write.
        std::rethrow_exception(refused);
    }
    co_return adding;
}

QList<JsonObject> Storage::history()
{
    QList<JsonObject> list = readObjectList(accountKey(historyName));
    for (JsonObject &entry : list)
        setProtectedUrl(entry, false);
    return list;
}

QCoro::Task<> Storage::addHistory(QString kind, QString id, QString title, QString image, JsonObject raw)
{
    co_await SecretBox::prepareToSeal();
    // Read with the addresses opened, so the loop below seals them afresh under the kept key.
    // Those that no key opens are still marked as protected and pass through unchanged.
    QList<JsonObject> list = history();
    // Dropping the earlier entry before prepending makes a repeated title move to the top instead
    // of appearing twice. With 60 other entries the list grows to 61 and the last, the oldest, is
    // cut.
    list.removeIf([&](const JsonObject &entry) { return isEntry(entry, kind, id); });
    JsonObject entry;
    entry["kind"] = json::utf8(kind);
    entry["id"] = json::utf8(id);
    entry["title"] = json::utf8(title);
    entry["image"] = json::utf8(image);
    entry["raw"] = std::move(raw);
    entry["ts"] = std::int64_t(nowMs());
    list.prepend(std::move(entry));
    if (list.size() > historyLimit)
        list.resize(historyLimit);
    // Never kept with its addresses in the clear: no key, no write (protect throws).
    for (JsonObject &e : list)
        setProtectedUrl(e, true);
    co_await writeObjectList(accountKey(historyName), std::move(list), "the watch history");
}

QCoro::Task<> Storage::removeHistory(QString kind, QString id)
{
    co_await SecretBox::prepareToSeal();
    // Read without opening the addresses: sealed ones are written back as they are, and the loop
    // below changes only those still in the clear.
    QList<JsonObject> list = readObjectList(accountKey(historyName));
    list.removeIf([&](const JsonObject &entry) { return isEntry(entry, kind, id); });
    for (JsonObject &e : list)
        setProtectedUrl(e, true);
    co_await writeObjectList(accountKey(historyName), std::move(list), "the watch history");
}

// Repeating either direction does no harm: an address that is already protected is not wrapped a
// second time, and opening one in the clear returns it unchanged. Records without a text "url" are
// not touched.
void Storage::sealUrl(JsonObject &record, bool seal)
{
    JsonValue *url = record.if_contains("url");
    if (!url || !url->is_string())
        return;
    const QString text = str(url);
    if (seal && !SecretBox::isProtected(text))
        *url = json::utf8(SecretBox::protect(text));
    else if (!seal) {
        // One made under another key stays as it is: it may open again with its key.
        if (const auto clear = SecretBox::open(text))
            *url = json::utf8(*clear);
    }
}

QCoro::Task<> Storage::clearHistory()
{
    co_await awaitWrite(store().remove(accountKey(historyName)), "clearing the watch history");
}
