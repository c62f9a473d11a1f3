#ifdef ZARVIO_HAVE_LIBSECRET
#include <libsecret/secret.h> // before Qt: glib uses "signals" as a member name
#endif

#include "secret_box.h"

#include "core/logging.h"
#include "storage/preference_store.h"

#include <QByteArray>

#include <atomic>

#ifdef _WIN32
#include "storage/dpapi.h"

#include <string_view>
#else
#include "storage/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sodium.h>

#include <stdexcept>
#endif

namespace {

// Each back-end writes its own marker. A value carrying the other one was protected on
// another system (a store copied across): it counts as protected and is never opened
// here, nor taken for clear text.
#ifdef _WIN32
const QLatin1String marker("zdp1:");        // DPAPI, the user's Windows key
const QLatin1String foreignMarker("zsb1:"); // libsodium, on Linux
#else
const QLatin1String marker("zsb1:");        // libsodium secretbox
const QLatin1String foreignMarker("zdp1:"); // DPAPI, on Windows
#endif

// Said once: the store may hold many such values, each read at every start.
void reportForeignValue()
{
    static std::atomic_bool said = false;
    if (!said.exchange(true))
        qCWarning(lcStorage) << "a value protected on another system cannot be opened here; it is kept as it is";
}

} // namespace

#ifdef _WIN32

namespace {

// DPAPI keeps the key with the user's Windows account: nothing to load or keep here.
std::optional<QString> openOwn(const QString &stored)
{
    const QByteArray blob = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    const auto clear = dpapi::unprotect(std::string_view(blob.constData(), size_t(blob.size())));
    if (!clear)
        return std::nullopt;
    return json::qstr(std::string_view(clear->data(), clear->size())); // keeps a leading U+FEFF
}

} // namespace

QString SecretBox::protect(const QString &clear)
{
    const QByteArray message = clear.toUtf8();
    const auto sealed = dpapi::protect(std::string_view(message.constData(), size_t(message.size())));
    if (!sealed) {
        qCCritical(lcStorage) << "the system's data protection refused to protect a value";
        throw StoreError(QStringLiteral("Şifre korunamadı: Windows veri koruması yanıt vermedi."));
    }
    return marker + QString::fromLatin1(QByteArray(sealed->data(), qsizetype(sealed->size())).toBase64());
}

void SecretBox::checkKeyFile()
{
    // No key file on Windows: DPAPI holds the key.
}

QString SecretBox::movedAsideKeyPath()
{
    return {};
}

#else

namespace {

using Key = QByteArray;

#ifdef ZARVIO_HAVE_LIBSECRET
const SecretSchema *keySchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.zarvio.Player.StoreKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Without a session bus no Secret Service can answer; asking would only spawn helpers.
bool secretServiceReachable()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

std::optional<Key> keyFromSecretService()
{
    if (!secretServiceReachable())
        return std::nullopt;
    GError *error = nullptr;
    gchar *stored = secret_password_lookup_sync(keySchema(), nullptr, &error, "purpose", "store-key", nullptr);
    if (error)
        g_error_free(error);
    if (!stored)
        return std::nullopt;
    Key key = QByteArray::fromBase64(QByteArray(stored));
    secret_password_free(stored);
    if (key.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    return key;
}

bool storeInSecretService(const Key &key)
{
    if (!secretServiceReachable())
        return false;
    GError *error = nullptr;
    const bool stored = secret_password_store_sync(keySchema(), SECRET_COLLECTION_DEFAULT, "Zarvio Player",
                                                   key.toBase64().constData(), nullptr, &error,
                                                   "purpose", "store-key", nullptr);
    if (error)
        g_error_free(error);
    return stored;
}
#else
// No Secret Service on this system: the key file alone keeps the key.
std::optional<Key> keyFromSecretService()
{
    return std::nullopt;
}

bool storeInSecretService(const Key &)
{
    return false;
}
#endif

QString keyFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("store.key"));
}

QString movedAsideKey; // guarded by the key's one-time initialisation

// The key file as written, or as an editor may have saved it with a line end.
std::optional<Key> keyFromBytes(const QByteArray &bytes)
{
    QByteArray key = bytes;
    if (key.size() == crypto_secretbox_KEYBYTES + 2 && key.endsWith("\r\n"))
        key.chop(2);
    else if (key.size() == crypto_secretbox_KEYBYTES + 1 && key.endsWith('\n'))
        key.chop(1);
    if (key.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    return key;
}

void moveKeyFileAside()
{
    const QString aside = keyFilePath() + QLatin1String(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QFile::rename(keyFilePath(), aside)) {
        qCCritical(lcStorage) << "the key file holds no key and cannot be moved aside";
        throw StoreError(QStringLiteral("Şifre anahtarı dosyası bozuk ve kenara alınamadı: %1").arg(keyFilePath()));
    }
    movedAsideKey = aside;
    qCWarning(lcStorage).noquote() << "the key file held no key; it was kept as" << aside;
}

// A key from the file, none when there is no file; one that holds no key is moved aside.
std::optional<Key> keyFromFile()
{
    QByteArray bytes;
    FileFault fault;
    switch (readRegularFile(keyFilePath(), 1024, &bytes, &fault)) {
    case FileRead::Missing:
        return std::nullopt;
    case FileRead::Failed:
        // Never replaced by a new key: the stored passwords need this one.
        qCCritical(lcStorage).noquote() << "the key file cannot be read:" << fault.detail;
        throw StoreError(QStringLiteral("Şifre anahtarı okunamıyor (%1): %2").arg(fault.reason, keyFilePath()));
    case FileRead::Read:
        if (auto key = keyFromBytes(bytes))
            return key;
        break;
    case FileRead::NotAFile:
    case FileRead::TooLarge:
        break;
    }
    moveKeyFileAside();
    return std::nullopt;
}

Key loadOrCreateKey()
{
    if (sodium_init() < 0)
        throw StoreError(QStringLiteral("Şifre koruması başlatılamadı."));
    // A key file left by an earlier run wins, so a Secret Service that comes and goes
    // never hides the key that protected the stored values.
    if (auto key = keyFromFile())
        return *key;
    if (auto key = keyFromSecretService())
        return *key;
    Key key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    if (storeInSecretService(key) && keyFromSecretService() == key)
        return key;
    FileFault fault;
    if (!writeFileAtomically(keyFilePath(), key, &fault)) {
        qCCritical(lcStorage).noquote() << "the new key could not be kept:" << fault.detail;
        throw StoreError(QStringLiteral("Şifre anahtarı kaydedilemedi: %1.").arg(fault.reason));
    }
    // Only a key that reads back intact may protect anything.
    QByteArray back;
    if (readRegularFile(keyFilePath(), 1024, &back, &fault) != FileRead::Read || back != key) {
        qCCritical(lcStorage) << "the new key did not read back intact";
        throw StoreError(QStringLiteral("Şifre anahtarı kaydedilemedi: dosya geri okunamadı."));
    }
    return key;
}

const Key &key()
{
    static const Key key = loadOrCreateKey();
    return key;
}

} // namespace

QString SecretBox::protect(const QString &clear)
{
    const QByteArray message = clear.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
                          nonce, reinterpret_cast<const unsigned char *>(key().constData()));
    return marker + QString::fromLatin1(sealed.toBase64());
}

namespace {

std::optional<QString> openOwn(const QString &stored)
{
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead)
        return std::nullopt;
    // Reads come from views: a key that cannot be had makes the value unreadable, no more.
    const Key *opening = nullptr;
    try {
        opening = &key();
    } catch (const std::exception &) {
        qCWarning(lcStorage).noquote() << "a protected value cannot be opened without its key";
        return std::nullopt;
    }
    QByteArray message(sealed.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(opening->constData()))
        != 0)
        return std::nullopt;
    return json::qstr(std::string_view(message.constData(), size_t(message.size()))); // keeps a leading U+FEFF
}

} // namespace

void SecretBox::checkKeyFile()
{
    removeLeftoverTemporaries(keyFilePath());
    try {
        keyFromFile();
    } catch (const StoreError &) {
        // Logged; the values it protects read as unopenable until it can be read.
    }
}

QString SecretBox::movedAsideKeyPath()
{
    return movedAsideKey;
}

#endif

bool SecretBox::isProtected(const QString &value)
{
    return value.startsWith(marker) || value.startsWith(foreignMarker);
}

std::optional<QString> SecretBox::open(const QString &stored)
{
    if (stored.startsWith(foreignMarker)) {
        reportForeignValue();
        return std::nullopt;
    }
    if (!isProtected(stored))
        return stored;
    return openOwn(stored);
}

QString SecretBox::unprotect(const QString &stored)
{
    return open(stored).value_or(QString());
}
