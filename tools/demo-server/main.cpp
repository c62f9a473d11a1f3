// zarvio-demo-server: a local Xtream Codes server with a Turkish demo catalogue and real
// media, on 127.0.0.1 only. The first line on stdout is the address it listens on.

#include "demo_server.h"
#include "media_library.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

// Messages go to stderr because stdout is kept for the address line that a calling script reads.
// It also serves as the progress callback of MediaLibrary::prepare.
void say(const QString &line)
{
    std::cerr << line.toStdString() << std::endl;
}

} // namespace

// Runs in a fixed order: block signals, read options, make the media, load it, bind, print the
// address, serve. Exit code 2 means a bad option value, 1 means that media, binding or serving
// failed, and 0 means serving ended normally.
int main(int argc, char *argv[])
{
    // Signals are taken by one waiting thread; every thread made from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This has to come before QGuiApplication, which may start threads. A thread made earlier
    // would leave SIGINT unblocked, and its default action would end the process without
    // server.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Images are drawn with fonts, which need a GUI application, never a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the variable above must
    // already be set.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zarvio-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zarvio Player için yerel demo Xtream Codes sunucusu."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Dinlenecek port (0: boş bir port seçilir)."),
                                  QStringLiteral("port"), QStringLiteral("8088"));
    QCommandLineOption mediaOption(QStringLiteral("media-dir"),
                                   QStringLiteral("Üretilen ortam dosyalarının klasörü."),
                                   QStringLiteral("klasör"), demo::MediaLibrary::defaultFolder());
    QCommandLineOption smallOption(QStringLiteral("small"),
                                   QStringLiteral("Testler için çok kısa ve küçük ortam dosyaları."));
    QCommandLineOption longClipsOption(QStringLiteral("long-clips"),
                                       QStringLiteral("--small ile: uzun filmler ve bölümler yine tam uzunlukta."));
    QCommandLineOption scaleOption(QStringLiteral("scale"),
                                   QStringLiteral("Ölçüm için N kanal, N film ve N/10 diziden oluşan katalog."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption dropOption(QStringLiteral("drop-after"),
                                  QStringLiteral("Bağlantısı kopan kanalın kaç saniyede bir koptuğu."),
                                  QStringLiteral("saniye"), QStringLiteral("30"));
    QCommandLineOption offAirOption(QStringLiteral("off-air-file"),
                                    QStringLiteral(
                                        "Testler için: bu dosya varken bağlantısı kopan kanal yayında değildir."),
                                    QStringLiteral("dosya"));
    parser.addOptions({portOption, mediaOption, smallOption, longClipsOption, scaleOption, dropOption, offAirOption});
    parser.process(app);

    bool ok = false;
    // toInt gives 0 for text that is no number, and 0 is a valid port here, so ok has to be tested
    // as well as the range.
    const int port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        say(QStringLiteral("Geçersiz port: %1").arg(parser.value(portOption)));
        return 2;
    }
    const int scale = parser.value(scaleOption).toInt(&ok);
    if (!ok || scale < 0) {
        say(QStringLiteral("Geçersiz ölçek: %1").arg(parser.value(scaleOption)));
        return 2;
    }
    demo::ServerOptions options;
    options.dropAfterSeconds = parser.value(dropOption).toDouble(&ok);
    if (!ok || options.dropAfterSeconds <= 0) {
        say(QStringLiteral("Geçersiz süre: %1").arg(parser.value(dropOption)));
        return 2;
    }

    options.offAirFile = parser.value(offAirOption).toStdString();

    // Without --small, --long-clips changes nothing, since the full profile already has the long
    // durations.
    demo::MediaProfile profile = parser.isSet(smallOption) ? demo::MediaProfile::small() : demo::MediaProfile::full();
    // The longer name gives this mix its own cache folder, small-long. Its long film lasts 240 s
    // instead of 10, and its long episode 150 s instead of 3.
    if (parser.isSet(smallOption) && parser.isSet(longClipsOption)) {
        // Tiny files, but films and episodes long enough to stop past the first 30 s.
        profile.name += QStringLiteral("-long");
        profile.longMovieSeconds = demo::MediaProfile::full().longMovieSeconds;
        profile.longEpisodeSeconds = demo::MediaProfile::full().longEpisodeSeconds;
    }
    demo::MediaLibrary media(parser.value(mediaOption), profile);
    QString error;
    // May block for as long as ffmpeg works. It runs before bind, so the address is printed only
    // once the files exist.
    if (!media.prepare(&error, say)) {
        say(error);
        return 1;
    }

    // Read once, so that the catalogue and the server start from the same moment.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    demo::DemoServer server(scale > 0 ? demo::Catalogue::scaled(scale, now) : demo::Catalogue::demo(now), now,
                            media, options);
    std::string loadError;
    if (!server.loadMedia(&loadError)) {
        say(QStringLiteral("Canlı yayın dosyası okunamadı: %1").arg(QString::fromStdString(loadError)));
        return 1;
    }
    const int bound = server.bind(port);
    if (bound < 0) {
        say(QStringLiteral("127.0.0.1:%1 dinlenemiyor (port kullanımda olabilir).").arg(port));
        return 1;
    }
    if (scale > 0)
        server.warmUp();
    // Prints bound rather than port, because with --port 0 the two differ. std::endl flushes, so a
    // parent process reading through a pipe gets the line at once.
    std::cout << "http://127.0.0.1:" << bound << std::endl;

    std::thread waiter([&server, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    // Blocks until serving ends. The SIGTERM sent below cannot be lost: it is blocked in the
    // waiter too, so it stays pending until sigwait takes it.
    const bool served = server.run();
    // Wake the waiter when serving ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The lambda holds references to server and stopSignals, so the thread must end before main's
    // locals are destroyed.
    waiter.join();
    return served ? 0 : 1;
}
