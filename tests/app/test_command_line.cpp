// The program's command line, run as the built program: --help, -h and --version answer on
// standard output without a display; an unknown option is named and ends with 2; without a
// display that answers, the user reads why in Turkish and the program ends with 1, not
// with Qt's abort.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// Each row of answers_data() becomes one start of the built program through run(), and answers()
// judges the exit code and both output streams. home_ is one temporary directory shared by all
// runs, so the child's home is not that of the user running the test.
class TestCommandLine : public QObject
{
    Q_OBJECT
    QTemporaryDir home_;

    // run() fills this by position, so the order of the members must match the braces of its
    // return statement.
    struct Outcome
    {
        int exitCode = -1;
        bool crashed = false;
        QString out;
        QString err;
    };

    // Without DISPLAY and WAYLAND_DISPLAY unless `display` names one.
    Outcome run(const QStringList &arguments, const QString &display) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Values inherited from the developer's session would change the result: a display or
        // QT_QPA_PLATFORM could let the "no display" rows open a window, and XDG_STATE_HOME would
        // move the log file away from the path under HOME that helpNamesTheOptionsAndTheLogFile()
        // expects.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("HOME"), home_.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZARVIO_PLAYER_BINARY), arguments);
        if (!program.waitForFinished(60000))
            program.kill();
        return {program.exitCode(), program.exitStatus() != QProcess::NormalExit,
                QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
    }

private slots:
    // `out` and `err` are parts of the text to look for, but an empty one is stricter: that stream
    // must then stay empty.
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString help = QStringLiteral("Kullanım: ZarvioPlayer [seçenekler]");
        QTest::newRow("--help") << QStringList{"--help"} << QString() << 0 << help << QString();
        QTest::newRow("-h, after a link")
            << QStringList{"http://tv.example/get.php", "-h"} << QString() << 0 << help << QString();
        QTest::newRow("--version") << QStringList{"--version"} << QString() << 0
                                   << QStringLiteral("Zarvio Player " ZARVIO_VERSION_TEXT "\n") << QString();
        QTest::newRow("unknown option") << QStringList{"--bilinmeyen"} << QString() << 2 << QString()
                                        << QStringLiteral("ZarvioPlayer: bilinmeyen seçenek: --bilinmeyen\n");
        // Qt's option and its value must both be passed over, so that -x is the one named, not
        // -platform or xcb.
        QTest::newRow("unknown after Qt's own") << QStringList{"-platform", "xcb", "-x"} << QString() << 2 << QString()
                                                << QStringLiteral("bilinmeyen seçenek: -x\n");
        const QString noDisplay = QStringLiteral("Zarvio Player bir ekrana bağlanamadı.");
        QTest::newRow("no display") << QStringList() << QString() << 1 << QString() << noDisplay;
        QTest::newRow("no display, with a link")
            << QStringList{"http://tv.example/get.php"} << QString() << 1 << QString() << noDisplay;
        // A display number no X server listens on.
        QTest::newRow("a dead display") << QStringList() << QStringLiteral(":7391") << 1 << QString() << noDisplay;
    }
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Outcome outcome = run(arguments, display);
        // Checked before the exit code, which means nothing after a crash; the program's error
        // output becomes the failure message.
        QVERIFY2(!outcome.crashed, qPrintable(outcome.err));
        // QTEST reads the expected value from the row's "exitCode" column itself, so there is no
        // QFETCH for it.
        QTEST(outcome.exitCode, "exitCode");
        if (out.isEmpty())
            QCOMPARE(outcome.out, QString());
        else
            QVERIFY2(outcome.out.contains(out), qPrintable(outcome.out));
        if (err.isEmpty())
            QCOMPARE(outcome.err, QString());
        else
            QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
    }

    void helpNamesTheOptionsAndTheLogFile()
    {
        const Outcome outcome = run({QStringLiteral("--help")}, QString());
        // The Turkish label is UTF-8 in the source and has to be decoded as such before the
        // comparison.
        for (const char *line : {"-h, --help", "--version", "-platform", "Günlük dosyası: "})
            QVERIFY2(outcome.out.contains(QString::fromUtf8(line)), line);
        QVERIFY(outcome.out.contains(home_.path() + QStringLiteral("/.local/state/zarvio-player/zarvio.log")));
    }
};

// The test itself opens no window, so a core application is enough and it can run where there is
// no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
