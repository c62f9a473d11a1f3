// The key that protects stored passwords, in the states a user's disk can leave it: saved
// by an editor with a line end, damaged, replaced by another key, or impossible to write on
// a full disk. The key is loaded once per process, so each case runs the program's code in
// a child process of this test over the files the case prepares.

#include "app/app_identity.h"
#include "storage/preference_store.h"
#include "storage/secret_box.h"
#include "storage/storage.h"
#include "support/await_task.h"
#include "support/scratch_mount.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <QRandomGenerator>

namespace {

const Credentials alice("http://tv.example", "http://tv.example", "alice", "pw-a");
const Credentials bob("http://tv.example", "http://tv.example", "bob", "pw-b");

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

// Child mode: one step of a case, its outcome on standard output.
int runChild(const QString &step, const QString &argument)
{
    try {
        if (step == "protect") {
            say(SecretBox::protect(QStringLiteral("sır")));
        } else if (step == "open") {
            say(SecretBox::open(argument).value_or(QStringLiteral("LOST")));
        } else if (step == "add") {
            QCoro::waitFor(Storage::init());
            runToEnd(Storage::addAccount(argument == QLatin1String("alice") ? alice : bob));
            say(QStringLiteral("added"));
        } else if (step == "needs") {
            QCoro::waitFor(Storage::init());
            say(Storage::needsPassword(alice) ? QStringLiteral("needs") : QStringLiteral("fine"));
        }
    } catch (const std::exception &error) {
        say(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
    }
    if (!SecretBox::movedAsideKeyPath().isEmpty())
        say(QStringLiteral("ASIDE ") + SecretBox::movedAsideKeyPath());
    PreferenceStore::closeShared();
    return 0;
}

} // namespace

class TestStoreKey : public QObject
{
    Q_OBJECT
    TestHome home_;

    QString keyPath() const { return home_.dataFolder() + QStringLiteral("/store.key"); }
    QString storePath() const { return PreferenceStore::defaultPath(); }

    QStringList child(const QString &step, const QString &argument = {})
    {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), step, argument});
        if (!process.waitForFinished(60000))
            return {QStringLiteral("TIMEOUT")};
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The account list as stored, each text byte for byte.
    QList<QByteArray> accountTexts() const
    {
        const QByteArray content = read(storePath());
        QList<QByteArray> texts;
        const auto store = json::parseObject(std::string_view(content.constData(), size_t(content.size())));
        if (!store)
            return texts;
        if (const JsonValue *list = json::member(*store, "zarvio.accounts"); list && list->is_array())
            for (const JsonValue &text : list->get_array())
                if (text.is_string())
                    texts << QByteArray(text.get_string().data(), qsizetype(text.get_string().size()));
        return texts;
    }
    static constexpr int keyBytes = 32;
    static QByteArray randomKey()
    {
        QByteArray key(keyBytes, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(key.data()), keyBytes / 4);
        return key;
    }

private slots:
    void init()
    {
        QDir(home_.dataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(home_.dataFolder()));
    }

    void keySavedWithALineEndStillOpens()
    {
        const QByteArray key = randomKey();
        write(keyPath(), key + "\n");
        const QStringList sealed = child("protect");
        QCOMPARE(sealed.size(), 1);
        QVERIFY(SecretBox::isProtected(sealed[0]));
        QCOMPARE(child("open", sealed[0]), QStringList{"sır"});
        QCOMPARE(read(keyPath()), key + "\n"); // untouched
    }

    void damagedKeyFileIsSetAsideNotOverwritten()
    {
        write(keyPath(), "not a key");
        const QStringList lines = child("protect");
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].startsWith("ASIDE "));
        QCOMPARE(read(lines[1].mid(6)), QByteArray("not a key"));
        QCOMPARE(read(keyPath()).size(), keyBytes);
        QCOMPARE(child("open", lines[0]), QStringList{"sır"});
    }

    // Another key in place: the account made under the old one asks for its password and
    // keeps its stored form while another account is added.
    void replacedKeyLeavesOtherPasswordsAlone()
    {
        QCOMPARE(child("add", "alice"), QStringList{"added"});
        QCOMPARE(child("needs"), QStringList{"fine"});
        const QByteArray aliceText = accountTexts().value(0);
        write(keyPath(), randomKey());
        QCOMPARE(child("needs"), QStringList{"needs"});
        QCOMPARE(child("add", "bob"), QStringList{"added"});
        const QList<QByteArray> after = accountTexts();
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0], aliceText);
        QCOMPARE(child("needs"), QStringList{"needs"});
    }

    // No key yet and a full disk: nothing is protected with a key that was not kept.
    void newKeyOnAFullDiskIsRefused()
    {
        ScratchMount disk(home_.dataFolder(), QStringLiteral("size=64k"));
        SKIP_UNLESS_MOUNTED(disk);
        disk.fill();
        QCOMPARE(child("protect"), QStringList{"ERROR Şifre anahtarı kaydedilemedi: disk dolu."});
        QVERIFY(!QFile::exists(keyPath()));
        QCOMPARE(child("add", "alice"), QStringList{"ERROR Şifre anahtarı kaydedilemedi: disk dolu."});
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        setApplicationIdentity(); // the folders come with the parent's environment
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestStoreKey test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_store_key.moc"
