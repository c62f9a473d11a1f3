/*
 * Reads and writes the settings, the PIN and the resume positions through the shared preference
 * store. A getter asks the store by typed key and falls back to its default. A setter goes through
 * keep() and a put() overload to write(), which waits for the store and then emits changed().
 * init() has to open the store first; before that, reads give defaults and changes are dropped
 * with a warning. Resume positions use a prefix of their own and raise no changed().
 */
#include "app_settings.h"

#include "core/logging.h"
#include "storage/preference_store.h"
#include "storage/watch_progress.h"

#include <QDir>
#include <QJSEngine>
#include <QStandardPaths>
#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QRegularExpression>
#include <sodium.h>

#include <algorithm>
#include <exception>

namespace {

// resetToDefaults() selects keys by this same prefix, spelled out again in its pattern; the two
// must stay alike. The PIN key carries it too and needs special care there.
const QString settingPrefix = QStringLiteral("set_");
const QString pinKey = QStringLiteral("set_pin");
const QString positionPrefix = QStringLiteral("pos:");
// The start of the argon2id strings libsodium produces. pinMatches() uses it to tell a hashed PIN
// from a clear one.
constexpr std::string_view hashMarker = "$argon2id$";

// Views may read settings before the store is open (tests of single views); nothing
// here throws into QML then: readers give their defaults, changes are not kept.
PreferenceStore *openStore()
{
    return PreferenceStore::hasShared() ? &PreferenceStore::shared() : nullptr;
}

QString key(const char *storageName)
{
    return settingPrefix + QLatin1String(storageName);
}

// A value of the wrong kind reads as absent (logged by the store): the default holds.
bool boolSetting(const char *name, bool fallback)
{
    const PreferenceStore *store = openStore();
    return store ? store->getBool(key(name)).value_or(fallback) : fallback;
}

QString stringSetting(const char *name, const QString &fallback)
{
    const PreferenceStore *store = openStore();
    return store ? store->getString(key(name)).value_or(fallback) : fallback;
}

qint64 intSetting(const char *name, qint64 fallback)
{
    const PreferenceStore *store = openStore();
    return store ? store->getInt(key(name)).value_or(fallback) : fallback;
}

// The overload decides the stored kind, which must be the kind the getter asks for, or the value
// reads as absent. A plain int is ambiguous between bool and qint64, and a bare string literal
// would pick bool.
QFuture<void> put(PreferenceStore &store, const QString &key, bool value)
{
    return store.setBool(key, value);
}

QFuture<void> put(PreferenceStore &store, const QString &key, qint64 value)
{
    return store.setInt(key, value);
}

QFuture<void> put(PreferenceStore &store, const QString &key, const QString &value)
{
    return store.setString(key, value);
}

void reportNotOpen(const char *what)
{
    qCWarning(lcSettings) << what << "was changed before the settings were opened; the change is not kept";
}

QString hashPin(const QString &pin)
{
    // May be called again and again: a repeated call returns 1, and only a negative result is a
    // failure.
    if (sodium_init() < 0)
        throw StoreError(QStringLiteral("PIN kaydedilemedi."));
    const QByteArray bytes = pin.toUtf8();
    // The buffer size includes the closing zero. The text holds the random salt and the cost
    // limits, so the same PIN gives a different string each time, and changing the limits below
    // leaves stored hashes readable.
    char hash[crypto_pwhash_STRBYTES];
    // A few tens of milliseconds per check: slow for guessing, quick for the dialog.
    if (crypto_pwhash_str(hash, bytes.constData(), size_t(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE / 4)
        != 0)
        throw StoreError(QStringLiteral("PIN kaydedilemedi."));
    return QString::fromLatin1(hash);
}

bool isHashedPin(const QString &stored)
{
    return stored.startsWith(QLatin1String(hashMarker.data(), qsizetype(hashMarker.size())));
}

} // namespace

AppSettings &AppSettings::instance()
{
    static AppSettings *settings = new AppSettings; // lives for the process, like the store
    return *settings;
}

AppSettings *AppSettings::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could take the object for its own and delete it while C++ code
    // still uses it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

AppSettings::AppSettings(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> AppSettings::init()
{
    PreferenceStore::openShared();
    co_return;
}

QCoro::Task<> AppSettings::write(QFuture<void> pending)
{
    // Taken before the wait, since `this` must not be used afterwards without a check.
    QPointer<AppSettings> self(this);
    try {
        co_await pending;
    } catch (const std::exception &error) {
        // The new value holds in memory for this run; the views still follow it.
        qCWarning(lcSettings) << "a setting could not be saved";
        if (self)
            emit self->notSaved(QString::fromUtf8(error.what()));
    }
    if (self)
        emit self->changed();
}

template<class Value>
void AppSettings::keep(const char *name, const Value &value)
{
    PreferenceStore *store = openStore();
    if (!store)
        return reportNotOpen(name);
    // The task is not awaited: the setter returns at once, and write() catches a failed save
    // itself.
    write(put(*store, key(name), value));
}

bool AppSettings::oled() const { return boolSetting("oled", false); }
bool AppSettings::autoNext() const { return boolSetting("autoNext", true); }
bool AppSettings::rememberPosition() const { return boolSetting("rememberPos", true); }
QString AppSettings::audioLang() const { return stringSetting("audioLang", QString()); }
QString AppSettings::subtitleLang() const { return stringSetting("subLang", QStringLiteral("off")); }
// One of three sizes; a stored number out of range means the nearest one.
int AppSettings::bufferLevel() const { return int(std::clamp<qint64>(intSetting("buffer", 1), 0, 2)); }
bool AppSettings::compactEpisodes() const { return boolSetting("compactEp", false); }
bool AppSettings::episodeImages() const { return boolSetting("epImages", true); }
bool AppSettings::parentalLock() const { return boolSetting("parental", false); }

QString AppSettings::recordingsFolder() const
{
    // An empty stored value counts as no choice, which is how "" leads back to the default folder.
    const QString chosen = stringSetting("recFolder", QString());
    return chosen.isEmpty() ? defaultRecordingsFolder() : chosen;
}

QString AppSettings::defaultRecordingsFolder()
{
    // The system may name no videos folder; the home folder then takes its place. The path is only
    // put together here, not created.
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath();
    return QDir(videos).filePath(QStringLiteral("Zarvio Kayıtları"));
}

void AppSettings::setRecordingsFolder(const QString &value)
{
    // Trimmed so that a name of only spaces also means the default folder.
    keep("recFolder", value.trimmed());
}
void AppSettings::setOled(bool value) { keep("oled", value); }
void AppSettings::setAutoNext(bool value) { keep("autoNext", value); }
void AppSettings::setRememberPosition(bool value) { keep("rememberPos", value); }
void AppSettings::setAudioLang(const QString &value) { keep("audioLang", value); }
void AppSettings::setSubtitleLang(const QString &value) { keep("subLang", value); }
// The cast selects the qint64 overload of put(). The range is not checked here: a stored 7 is read
// back as 2 by bufferLevel().
void AppSettings::setBufferLevel(int value) { keep("buffer", qint64(value)); }
void AppSettings::setCompactEpisodes(bool value) { keep("compactEp", value); }
void AppSettings::setEpisodeImages(bool value) { keep("epImages", value); }
void AppSettings::setParentalLock(bool value) { keep("parental", value); }

void AppSettings::setPin(const QString &pin)
{
    PreferenceStore *store = openStore();
    if (!store)
        return reportNotOpen("the PIN");
    try {
        // Hashing comes first and runs within this call, so if it throws, nothing has been written
        // yet.
        write(store->setString(pinKey, hashPin(pin)));
    } catch (const StoreError &error) {
        // The PIN itself never reaches the log; the one in force stays.
        qCWarning(lcSettings) << "the new PIN could not be kept";
        emit notSaved(QString::fromUtf8(error.what()));
    }
}

QString AppSettings::defaultPin()
{
    return QStringLiteral(ZARVIO_DEFAULT_PIN);
}

bool AppSettings::pinMatches(const QString &text) const
{
    // A PIN of the wrong kind reads as none, so the default PIN opens: whoever can write
    // the file could as well delete the key.
    const PreferenceStore *store = openStore();
    // Three cases follow: no stored PIN compares with the default, a clear one compares as text,
    // and a hashed one goes through libsodium.
    const auto stored = store ? store->getString(pinKey) : std::nullopt;
    if (!stored)
        return text == defaultPin();
    if (!isHashedPin(*stored))
        return text == *stored; // written in the clear by an earlier build
    // Must be UTF-8 as in hashPin(); otherwise a PIN with letters outside ASCII would not match
    // its own hash.
    const QByteArray typed = text.toUtf8();
    const QByteArray hash = stored->toLatin1();
    // Salt and cost limits are read from the hash itself, and 0 means a match. Hashing again and
    // comparing strings would fail because of the random salt.
    return crypto_pwhash_str_verify(hash.constData(), typed.constData(), size_t(typed.size())) == 0;
}

bool AppSettings::hasOwnPin() const
{
    const PreferenceStore *store = openStore();
    // A clear PIN counts as well; a value of the wrong kind does not, in line with pinMatches().
    return store && store->getString(pinKey).has_value();
}

qint64 AppSettings::bufferBytes() const
{
    // Indexed by bufferLevel(), whose clamp to 0..2 keeps it within these three entries; change
    // both together. Level 1 gives 64 * 1024 * 1024 = 67,108,864 bytes.
    static constexpr qint64 mebibytes[] = {32, 64, 160};
    return mebibytes[bufferLevel()] * 1024 * 1024;
}

QString AppSettings::positionKey(const QString &url)
{
    return positionPrefix + WatchProgress::digest(url);
}

// The address is taken by value because the coroutine may still need it after the caller has moved
// on.
QCoro::Task<> AppSettings::savePosition(QString url, Micros position, Micros duration)
{
    PreferenceStore *store = openStore();
    if (!store) {
        reportNotOpen("a resume position");
        co_return;
    }
    // Older entries have the plain address as key. Such an entry goes first, whatever is saved
    // next; otherwise savedPosition() would bring it back once the digest entry is removed.
    const QString legacyKey = positionPrefix + url;
    if (store->contains(legacyKey))
        store->remove(legacyKey);
    const QString digestKey = positionKey(url);
    try {
        // Only a stream at the started stage keeps a position; at any other stage the entry is
        // removed. Positions are stored in whole milliseconds, so 1,500,900 µs becomes 1500.
        if (WatchProgress::stage(position, duration) != WatchProgress::Stage::started)
            co_await store->remove(digestKey);
        else
            co_await store->setInt(digestKey, std::chrono::duration_cast<Millis>(position).count());
    } catch (const std::exception &error) {
        qCWarning(lcSettings).noquote() << "a resume position could not be saved:" << error.what();
    }
}

std::optional<AppSettings::Millis> AppSettings::savedPosition(const QString &url)
{
    PreferenceStore *store = openStore();
    if (!store)
        return std::nullopt;
    const QString digestKey = positionKey(url);
    const QString legacyKey = positionPrefix + url;
    auto stored = store->getInt(digestKey);
    // A legacy entry is moved once read; one of the wrong kind is left where it is.
    if (const auto legacy = store->getInt(legacyKey)) {
        // A position under the digest key wins over the legacy one, which is then just dropped.
        // When only the legacy one exists, it is returned without waiting for the move to be
        // saved.
        if (!stored) {
            stored = legacy;
            store->setInt(digestKey, *legacy);
        }
        store->remove(legacyKey);
    }
    if (!stored)
        return std::nullopt;
    return Millis(*stored);
}

QCoro::Task<> AppSettings::resetToDefaults()
{
    QPointer<AppSettings> self(this);
    PreferenceStore *store = openStore();
    if (!store) {
        reportNotOpen("the reset of the settings");
        co_return;
    }
    // Read before any removal; a PIN of the wrong kind is kept as it is, like any value.
    const auto pin = store->getString(pinKey);
    // The key exists but does not read as a string, so its value could not be written back; it is
    // taken off the list of removals instead.
    const bool pinOfOtherKind = !pin && store->contains(pinKey);
    // Resume positions do not match and survive the reset. A readable PIN does match: the loop
    // removes it, and the copy read above is stored again afterwards.
    QStringList settingKeys = store->keys().filter(QRegularExpression(QStringLiteral("^set_")));
    if (pinOfOtherKind)
        settingKeys.removeAll(pinKey);
    try {
        for (const QString &settingKey : settingKeys)
            co_await store->remove(settingKey);
        if (pin)
            co_await store->setString(pinKey, *pin);
    } catch (const std::exception &error) {
        qCWarning(lcSettings).noquote() << "the reset settings could not be saved:" << error.what();
    }
    // Sent after a failure too, because some keys may already be gone and the views have to read
    // again.
    if (self)
        emit self->changed();
}
