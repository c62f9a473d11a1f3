// The preference store loaded from a file holding the input. Checked: an unreadable file
// is kept aside byte for byte and the store starts empty; a readable one is not touched
// by loading; each value reads as at most one kind. One input in sixteen also writes a
// value and loads the file again, which must give every key back.

#include "fuzz_support.h"

#include "storage/preference_store.h"

#include <QFile>


namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

int kindsRead(const PreferenceStore &store, const QString &key)
{
    return int(store.getString(key).has_value()) + int(store.getBool(key).has_value())
        + int(store.getInt(key).has_value()) + int(store.getDouble(key).has_value())
        + int(store.getStringList(key).has_value());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::scratchFolder() + QLatin1String("/preferences.json");
    const QByteArray content = fuzz::bytes(data, size);
    FUZZ_CHECK(writeAll(path, content));

    QStringList keys;
    {
        PreferenceStore store(path);
        if (!store.movedAsidePath().isEmpty()) {
            FUZZ_CHECK(store.keys().isEmpty());
            FUZZ_CHECK(!QFile::exists(path));
            FUZZ_CHECK(readAll(store.movedAsidePath()) == content);
            QFile::remove(store.movedAsidePath());
            return 0;
        }
        FUZZ_CHECK(readAll(path) == content);
        keys = store.keys();
        for (const QString &key : keys) {
            FUZZ_CHECK(store.contains(key));
            FUZZ_CHECK(kindsRead(store, key) <= 1);
        }
        if (size % 16 != 0)
            return 0;
        store.setString(QStringLiteral("fuzz.written"), QStringLiteral("x")).waitForFinished();
    }

    PreferenceStore again(path);
    FUZZ_CHECK(again.movedAsidePath().isEmpty());
    FUZZ_CHECK(again.getString(QStringLiteral("fuzz.written")) == QStringLiteral("x"));
    for (const QString &key : keys)
        FUZZ_CHECK(again.contains(key));
    return 0;
}
