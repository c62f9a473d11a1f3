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
#include "storage/secret_service.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <sodium.h>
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

// DPAPI keeps the key with the user's Windows account: nothing to load or make.
QCoro::Task<> SecretBox::loadKeys()
{
    co_return;
}

bool SecretBox::keysLoaded()
{
    return true;
}

QCoro::Task<> SecretBox::prepareToSeal()
{
    co_return;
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

QString keyFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("store.key"));
}

QString movedAsideKey; // set where the key file is read, on the store's thread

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

// The keys known in this run. Both may exist: a run without the keyring made the file's.
struct Keys
{
    std::optional<Key> keyring; // kept by the Secret Service
    std::optional<Key> file;    // kept in the key file
    // The Secret Service said whether it holds a key, so a new one may be kept there.
    bool keyringAnswered = false;
    // The key file is there but cannot be read: it may hold the key, so none is made.
    QString fileFault;

    // The one new values are sealed under.
    const Key *sealing() const { return keyring ? &*keyring : file ? &*file : nullptr; }
};

// A key made to seal the first value, or why it could not be kept.
struct NewKey
{
    std::optional<Key> key;
    bool inKeyring = false;
    QString fault;
};

// Touched by the thread that uses the store (the UI thread); the workers only ask the
// Secret Service and write the new key's file.
std::optional<Keys> loaded;
std::optional<QFuture<secretservice::Lookup>> lookingUp;
std::optional<QFuture<NewKey>> making;

Keys keysWith(const secretservice::Lookup &lookup)
{
    Keys keys;
    if (sodium_init() < 0) {
        keys.fileFault = QStringLiteral("Şifre koruması başlatılamadı.");
        return keys;
    }
    if (lookup.answer == secretservice::Answer::Found) {
        if (lookup.secret.size() == crypto_secretbox_KEYBYTES)
            keys.keyring = lookup.secret;
        else // never replaced: another program may have put it there
            qCWarning(lcStorage) << "the key kept by the Secret Service is not a key; it is left alone";
    }
    keys.keyringAnswered = lookup.answer == secretservice::Answer::Absent;
    try {
        keys.file = keyFromFile();
    } catch (const StoreError &error) {
        keys.fileFault = QString::fromUtf8(error.what());
    }
    qCInfo(lcStorage).noquote() << "store keys:" << (keys.keyring ? "keyring" : "no keyring")
                                << (keys.file ? "and key file" : "and no key file");
    return keys;
}

// Runs off the UI thread. The keyring gets the key when it said it holds none; else, or
// when it does not give the key back, the key file.
NewKey makeKey(bool intoKeyring)
{
    Key key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    if (intoKeyring && secretservice::keepStoreKey(key)) {
        const secretservice::Lookup back = secretservice::lookupStoreKey();
        if (back.answer == secretservice::Answer::Found && back.secret == key)
            return {key, true, {}};
        qCWarning(lcStorage) << "the Secret Service did not give the new key back; the key file keeps it";
    }
    FileFault fault;
    if (!writeFileAtomically(keyFilePath(), key, &fault)) {
        qCCritical(lcStorage).noquote() << "the new key could not be kept:" << fault.detail;
        return {std::nullopt, false, QStringLiteral("Şifre anahtarı kaydedilemedi: %1.").arg(fault.reason)};
    }
    // Only a key that reads back intact may protect anything.
    QByteArray back;
    if (readRegularFile(keyFilePath(), 1024, &back, &fault) != FileRead::Read || back != key) {
        qCCritical(lcStorage) << "the new key did not read back intact";
        return {std::nullopt, false, QStringLiteral("Şifre anahtarı kaydedilemedi: dosya geri okunamadı.")};
    }
    return {key, false, {}};
}

// Throws StoreError when the key could not be kept; a later seal tries again.
void adopt(const NewKey &made)
{
    making.reset();
    if (loaded->sealing())
        return; // another caller adopted it first
    if (!made.key)
        throw StoreError(made.fault);
    (made.inKeyring ? loaded->keyring : loaded->file) = made.key;
}

// The keys, loaded here and now when nobody awaited them first.
const Keys &keys()
{
    if (!loaded) {
        const secretservice::Lookup lookup = lookingUp ? lookingUp->result() : secretservice::lookupStoreKey();
        if (!loaded)
            loaded = keysWith(lookup);
    }
    return *loaded;
}

const Key &sealingKey()
{
    const Keys &known = keys();
    if (!known.sealing()) {
        if (!known.fileFault.isEmpty())
            throw StoreError(known.fileFault);
        adopt(making ? making->result() : makeKey(known.keyringAnswered));
    }
    return *loaded->sealing();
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
                          nonce, reinterpret_cast<const unsigned char *>(sealingKey().constData()));
    return marker + QString::fromLatin1(sealed.toBase64());
}

namespace {

std::optional<QString> openWith(const QByteArray &sealed, const Key &key)
{
    QByteArray message(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return std::nullopt;
    return json::qstr(std::string_view(message.constData(), size_t(message.size()))); // keeps a leading U+FEFF
}

// Whichever known key opens it: the user hears of a value only when none does.
std::optional<QString> openOwn(const QString &stored)
{
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const Keys &known = keys();
    for (const std::optional<Key> *key : {&known.keyring, &known.file})
        if (*key)
            if (auto clear = openWith(sealed, **key))
                return clear;
    return std::nullopt;
}

} // namespace

QCoro::Task<> SecretBox::loadKeys()
{
    if (loaded)
        co_return;
    if (!lookingUp)
        lookingUp = QtConcurrent::run(secretservice::lookupStoreKey);
    const QFuture<secretservice::Lookup> lookup = *lookingUp;
    co_await lookup;
    if (!loaded)
        loaded = keysWith(lookup.result());
}

bool SecretBox::keysLoaded()
{
    return loaded.has_value();
}

QCoro::Task<> SecretBox::prepareToSeal()
{
    co_await loadKeys();
    if (loaded->sealing())
        co_return;
    if (!loaded->fileFault.isEmpty())
        throw StoreError(loaded->fileFault);
    if (!making)
        making = QtConcurrent::run(makeKey, loaded->keyringAnswered);
    const QFuture<NewKey> made = *making;
    co_await made;
    adopt(made.result());
}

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
