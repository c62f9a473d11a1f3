// scripts/run-demo opens the player on a profile of its own: the player's data, config,
// cache and state folders lie in the demo's profile, never in the user's; the profile is
// kept for the next demo on the same address and started afresh for another one, so the
// player never signs in by itself to an address remembered from an earlier demo. The
// server and the player are stand-ins that tell what they were given.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeProgram(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Announces the address as the real server does, then serves until stopped.
const QByteArray serverStandIn = "#!/bin/sh\n"
                                 "echo \"http://127.0.0.1:$2\"\n"
                                 "exec sleep 300\n";

// Writes its folders and what its store remembered, then remembers this run.
const QByteArray playerStandIn =
    "#!/bin/sh\n"
    "store=\"$XDG_DATA_HOME/Zarvio/Zarvio Player\"\n"
    "{\n"
    "  echo \"data=$XDG_DATA_HOME\"\n"
    "  echo \"config=$XDG_CONFIG_HOME\"\n"
    "  echo \"cache=$XDG_CACHE_HOME\"\n"
    "  echo \"state=$XDG_STATE_HOME\"\n"
    "  [ -f \"$store/preferences.json\" ] && echo \"remembered=$(cat \"$store/preferences.json\")\"\n"
    "} >\"$DEMO_REPORT\"\n"
    "mkdir -p \"$store\"\n"
    "echo \"$DEMO_RUN\" >\"$store/preferences.json\"\n";

} // namespace

class TestDemoProfile : public QObject
{
    Q_OBJECT
    QTemporaryDir scratch_;

    QString home() const { return scratch_.filePath(QStringLiteral("home")); }
    QString build() const { return scratch_.filePath(QStringLiteral("build")); }

    // One demo on `port`; the player's report as "name=value" lines.
    QMap<QString, QString> demo(int port, const QString &run)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "ZARVIO_DEMO_PROFILE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("ZARVIO_BUILD_DIR"), build());
        environment.insert(QStringLiteral("ZARVIO_DEMO_PORT"), QString::number(port));
        environment.insert(QStringLiteral("DEMO_REPORT"), scratch_.filePath(QStringLiteral("report")));
        environment.insert(QStringLiteral("DEMO_RUN"), run);
        QFile::remove(scratch_.filePath(QStringLiteral("report")));
        QProcess script;
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral(RUN_DEMO), {QStringLiteral("--no-build")});
        if (!script.waitForFinished(60000))
            script.kill();
        if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            qWarning().noquote() << script.readAllStandardError();

        QMap<QString, QString> report;
        QFile file(scratch_.filePath(QStringLiteral("report")));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (const qsizetype equals = line.indexOf('='); equals > 0)
                    report.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        return report;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(writeProgram(build() + QStringLiteral("/tools/demo-server/zarvio-demo-server"), serverStandIn));
        QVERIFY(writeProgram(build() + QStringLiteral("/src/host/ZarvioPlayer"), playerStandIn));
    }

    void theDemoKeepsToItsOwnProfile()
    {
        // The user's own account, which no demo may see or change.
        const QString ownStore = home() + QStringLiteral("/.local/share/Zarvio/Zarvio Player/preferences.json");
        QVERIFY(writeProgram(ownStore, "{\"own\":true}"));

        const QString profile = home() + QStringLiteral("/.cache/zarvio-demo-server/profile");
        const QMap<QString, QString> first = demo(18088, QStringLiteral("first"));
        QCOMPARE(first.value(QStringLiteral("data")), profile + QStringLiteral("/data"));
        QCOMPARE(first.value(QStringLiteral("config")), profile + QStringLiteral("/config"));
        QCOMPARE(first.value(QStringLiteral("cache")), profile + QStringLiteral("/cache"));
        QCOMPARE(first.value(QStringLiteral("state")), profile + QStringLiteral("/state"));
        QVERIFY(!first.contains(QStringLiteral("remembered")));

        // The same address again: what the last demo remembered is still there.
        const QMap<QString, QString> again = demo(18088, QStringLiteral("again"));
        QCOMPARE(again.value(QStringLiteral("remembered")), QStringLiteral("first"));

        // Another port: the profile starts afresh.
        const QMap<QString, QString> elsewhere = demo(19000, QStringLiteral("elsewhere"));
        QCOMPARE(elsewhere.value(QStringLiteral("data")), profile + QStringLiteral("/data"));
        QVERIFY(!elsewhere.contains(QStringLiteral("remembered")));

        QFile own(ownStore);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("{\"own\":true}"));
        QCOMPARE(QFileInfo(profile).permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestDemoProfile)
#include "test_demo_profile.moc"
