// Start-up of the real program against a bare Qt Quick window (bare_window), taking turns:
// the time from starting the process to its first drawn frame ("window shown" on its
// log), the shared libraries it has loaded by then, and its resident memory once it has
// sat idle for a while at its first screen (the sign-in form, on an empty data folder).
// Compiled shaders are kept between starts, as on a user's machine.
//
// Usage: startup [rounds, default 9]. Needs a display (xvfb-run). STARTUP_BEFORE=<another
// build of the program> starts it too in every round, between the two, for before/after
// figures taken in turns under the same load.

#include "bench_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Start
{
    double firstFrameMs = 0;
    double rssMb = 0;
    int libraries = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double rssMbOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

int librariesOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

// `cache`: the folder Qt and Mesa keep their compiled shaders in, as a user's from one
// start to the next.
Start startOnce(const QString &binary, const QString &cache, int settleMs)
{
    QTemporaryDir home; // an empty data folder: the program opens on its sign-in form
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QLatin1String("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QLatin1String("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zarvio.app.info=true"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    QByteArray log;
    QElapsedTimer clock;
    clock.start();
    process.start(binary, {});
    Start start;
    while (!log.contains("window shown")) {
        if (!process.waitForReadyRead(30000))
            qFatal("%s showed no window:\n%s", qPrintable(binary), log.constData());
        log += process.readAllStandardError();
        start.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    }
    start.libraries = librariesOf(process.processId());
    QThread::msleep(settleMs);
    start.rssMb = rssMbOf(process.processId());
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return start;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const QString program = QStringLiteral(ZARVIO_PLAYER_BINARY);
    const QString bare = QCoreApplication::applicationDirPath() + QLatin1String("/bare_window");
    constexpr int settleMs = 1500;

    // One start of each first, with no shaders compiled yet (a first start after
    // installing); from then on their files are in the page cache and their shaders on disk.
    const QTemporaryDir programCache, bareCache;
    const Start programCold = startOnce(program, programCache.path(), 0);
    const Start bareCold = startOnce(bare, bareCache.path(), 0);
    std::printf("first start, nothing cached: program %.1f ms, bare window %.1f ms\n", programCold.firstFrameMs,
                bareCold.firstFrameMs);
    std::vector<double> programMs, bareMs, programMb, bareMb;
    int programLibraries = 0, bareLibraries = 0;
    std::printf("startup: %d rounds, taking turns; resident memory after %d ms at the first screen\n", rounds,
                settleMs);
    std::printf("%6s | %12s %8s %5s | %12s %8s %5s\n", "round", "program", "RSS", "libs", "bare window", "RSS",
                "libs");
    const QString before = qEnvironmentVariable("STARTUP_BEFORE");
    const QTemporaryDir beforeCache;
    if (!before.isEmpty())
        startOnce(before, beforeCache.path(), 0);
    std::vector<double> beforeMs;
    for (int round = 0; round < rounds; ++round) {
        const Start ours = startOnce(program, programCache.path(), settleMs);
        if (!before.isEmpty()) {
            beforeMs.push_back(startOnce(before, beforeCache.path(), 0).firstFrameMs);
            std::printf("%6d | before %.1fms\n", round, beforeMs.back());
        }
        const Start theirs = startOnce(bare, bareCache.path(), settleMs);
        std::printf("%6d | %10.1fms %6.1fMB %5d | %10.1fms %6.1fMB %5d\n", round, ours.firstFrameMs, ours.rssMb,
                    ours.libraries, theirs.firstFrameMs, theirs.rssMb, theirs.libraries);
        programMs.push_back(ours.firstFrameMs);
        bareMs.push_back(theirs.firstFrameMs);
        programMb.push_back(ours.rssMb);
        bareMb.push_back(theirs.rssMb);
        programLibraries = ours.libraries;
        bareLibraries = theirs.libraries;
    }
    const double ms = median(programMs), baseMs = median(bareMs), mb = median(programMb), baseMb = median(bareMb);
    std::printf("medians: first frame %.1f ms vs %.1f ms (%.2fx), RSS %.1f MB vs %.1f MB (%.2fx), "
                "shared libraries %d vs %d\n",
                ms, baseMs, ms / baseMs, mb, baseMb, mb / baseMb, programLibraries, bareLibraries);
    if (!beforeMs.empty())
        std::printf("before: first frame %.1f ms (%.2fx), after %.1f ms (%.2fx)\n", median(beforeMs),
                    median(beforeMs) / baseMs, ms, ms / baseMs);
    bench::tableRow("process start → first frame", bench::ms(ms), bench::ms(baseMs) + " bare window", ms / baseMs,
                    "≤ 1.3×", ms / baseMs <= 1.3);
    bench::tableRow("RSS idle at the sign-in form", bench::mb(mb), bench::mb(baseMb) + " bare window", mb / baseMb,
                    "≤ 1.25×", mb / baseMb <= 1.25);
    return 0;
}
