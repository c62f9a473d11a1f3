#include <libsecret/secret.h> // before Qt: glib uses "signals" as a member name

#include "secret_box.h"

#include "core/logging.h"
#include "storage/atomic_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sodium.h>

#include <stdexcept>

namespace {

const QLatin1String marker("zsb1:");
using Key = QByteArray;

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

QString keyFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("store.key"));
}

std::optional<Key> keyFromFile()
{
    QFile file(keyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Key key = file.readAll();
    if (key.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    return key;
}

Key loadOrCreateKey()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    // A key file left by an earlier run wins, so a Secret Service that comes and goes
    // never hides the key that protected the stored values.
    if (auto key = keyFromFile())
        return *key;
    if (auto key = keyFromSecretService())
        return *key;
    Key key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    if (!storeInSecretService(key)) {
        QString error;
        if (!writeFileAtomically(keyFilePath(), key, &error))
            throw std::runtime_error("cannot keep the protection key: " + error.toStdString());
    }
    return key;
}

const Key &key()
{
    static const Key key = loadOrCreateKey();
    return key;
}

} // namespace

bool SecretBox::isProtected(const QString &value)
{
    return value.startsWith(marker);
}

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

QString SecretBox::unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead)
        return QString();
    // Reads come from views: a key that cannot be had makes the value unreadable, no more.
    const Key *opening = nullptr;
    try {
        opening = &key();
    } catch (const std::exception &error) {
        qCWarning(lcStorage).noquote() << "a protected value cannot be opened:" << error.what();
        return QString();
    }
    QByteArray message(sealed.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(opening->constData()))
        != 0)
        return QString();
    return QString::fromUtf8(message);
}
