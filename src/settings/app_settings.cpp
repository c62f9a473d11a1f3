#include "app_settings.h"

#include "storage/preference_store.h"

#include <QJSEngine>
#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QPointer>
#include <QRegularExpression>
#include <sodium.h>

#include <algorithm>
#include <cmath>

namespace {

const QString settingPrefix = QStringLiteral("set_");
const QString pinKey = QStringLiteral("set_pin");
const QString positionPrefix = QStringLiteral("pos:");
constexpr std::string_view hashMarker = "$argon2id$";

PreferenceStore &store()
{
    return PreferenceStore::shared();
}

QString key(const char *storageName)
{
    return settingPrefix + QLatin1String(storageName);
}

bool boolSetting(const char *name, bool fallback)
{
    return store().getBool(key(name)).value_or(fallback);
}

QString stringSetting(const char *name, const QString &fallback)
{
    return store().getString(key(name)).value_or(fallback);
}

QString hashPin(const QString &pin)
{
    if (sodium_init() < 0)
        throw StoreError("libsodium cannot start");
    const QByteArray bytes = pin.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // A few tens of milliseconds per check: slow for guessing, quick for the dialog.
    if (crypto_pwhash_str(hash, bytes.constData(), size_t(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE / 4)
        != 0)
        throw StoreError("the PIN could not be hashed");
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
    QPointer<AppSettings> self(this);
    co_await pending;
    if (self)
        emit self->changed();
}

bool AppSettings::oled() const { return boolSetting("oled", false); }
bool AppSettings::autoNext() const { return boolSetting("autoNext", true); }
bool AppSettings::rememberPosition() const { return boolSetting("rememberPos", true); }
QString AppSettings::audioLang() const { return stringSetting("audioLang", QString()); }
QString AppSettings::subtitleLang() const { return stringSetting("subLang", QStringLiteral("off")); }
qint64 AppSettings::bufferLevel() const { return store().getInt(key("buffer")).value_or(1); }
bool AppSettings::compactEpisodes() const { return boolSetting("compactEp", false); }
bool AppSettings::episodeImages() const { return boolSetting("epImages", true); }
bool AppSettings::parentalLock() const { return boolSetting("parental", false); }

void AppSettings::setOled(bool value) { write(store().setBool(key("oled"), value)); }
void AppSettings::setAutoNext(bool value) { write(store().setBool(key("autoNext"), value)); }
void AppSettings::setRememberPosition(bool value) { write(store().setBool(key("rememberPos"), value)); }
void AppSettings::setAudioLang(const QString &value) { write(store().setString(key("audioLang"), value)); }
void AppSettings::setSubtitleLang(const QString &value) { write(store().setString(key("subLang"), value)); }
void AppSettings::setBufferLevel(qint64 value) { write(store().setInt(key("buffer"), value)); }
void AppSettings::setCompactEpisodes(bool value) { write(store().setBool(key("compactEp"), value)); }
void AppSettings::setEpisodeImages(bool value) { write(store().setBool(key("epImages"), value)); }
void AppSettings::setParentalLock(bool value) { write(store().setBool(key("parental"), value)); }

void AppSettings::setPin(const QString &pin)
{
    write(store().setString(pinKey, hashPin(pin)));
}

QString AppSettings::defaultPin()
{
    return QStringLiteral(ZARVIO_DEFAULT_PIN);
}

bool AppSettings::pinMatches(const QString &text) const
{
    const auto stored = store().getString(pinKey);
    if (!stored)
        return text == defaultPin();
    if (!isHashedPin(*stored))
        return text == *stored; // written in the clear by an earlier build
    const QByteArray typed = text.toUtf8();
    const QByteArray hash = stored->toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), typed.constData(), size_t(typed.size())) == 0;
}

qint64 AppSettings::bufferBytes() const
{
    static constexpr qint64 mebibytes[] = {32, 64, 160};
    return mebibytes[std::clamp<qint64>(bufferLevel(), 0, 2)] * 1024 * 1024;
}

bool AppSettings::isAdultCategory(const QString &name)
{
    static const QStringList markers = {
        QStringLiteral("xxx"),      QStringLiteral("adult"),    QStringLiteral("+18"),
        QStringLiteral("18+"),      QStringLiteral("yetişkin"), QStringLiteral("yetiskin"),
        QStringLiteral("porn"),     QStringLiteral("erotik")};
    // Unicode lower-casing, independent of the locale. It turns "İ" into "i" plus a
    // combining dot, which would hide "YETİŞKİN"; the dot is dropped so it still matches.
    const QString lower = name.toLower().remove(QChar(0x0307));
    return std::any_of(markers.begin(), markers.end(),
                       [&](const QString &marker) { return lower.contains(marker); });
}

QString AppSettings::positionKey(const QString &url)
{
    return positionPrefix
        + QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<> AppSettings::savePosition(QString url, Micros position, Micros duration)
{
    const QString legacyKey = positionPrefix + url;
    if (store().contains(legacyKey))
        store().remove(legacyKey);
    const QString digestKey = positionKey(url);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(position).count();
    const bool watched = duration.count() > 0
        && position.count() > std::llround(double(duration.count()) * 0.95);
    if (seconds < 30 || watched)
        co_await store().remove(digestKey);
    else
        co_await store().setInt(digestKey, std::chrono::duration_cast<Millis>(position).count());
}

std::optional<AppSettings::Millis> AppSettings::savedPosition(const QString &url)
{
    const QString digestKey = positionKey(url);
    const QString legacyKey = positionPrefix + url;
    auto stored = store().getInt(digestKey);
    if (store().contains(legacyKey)) {
        const auto legacy = store().getInt(legacyKey);
        if (!stored && legacy) {
            stored = legacy;
            store().setInt(digestKey, *legacy);
        }
        store().remove(legacyKey);
    }
    if (!stored)
        return std::nullopt;
    return Millis(*stored);
}

QCoro::Task<> AppSettings::resetToDefaults()
{
    QPointer<AppSettings> self(this);
    const auto pin = store().getString(pinKey);
    QStringList settingKeys = store().keys().filter(QRegularExpression(QStringLiteral("^set_")));
    for (const QString &settingKey : settingKeys)
        co_await store().remove(settingKey);
    if (pin)
        co_await store().setString(pinKey, *pin);
    if (self)
        emit self->changed();
}
