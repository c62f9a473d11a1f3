// How long the UI thread goes unserved while the movie screen of the real program
// (ZarvioApp, VodScreen) loads 250,000 movies from a loopback server: a 5 ms timer on the
// UI thread records every gap between its ticks, and the UI thread's own processor time
// within each, from the request to the first frame of the filled grid. Split at the moment
// the exchange's end reaches the UI thread: "download" is the transfer, "after" the
// decode, the tiles, folding, ordering and the grid's cards. Next to it the same timer on
// the same window left idle. The first load (a new screen, its cards made for the first
// time) is counted on its own, then five reloads; last a second movie screen opens on a
// small list, as a grid opens again in a running program. The cards' pictures and texts are
// made over the frames after the grid shows: "after" lasts until every card has them.
//
// Usage: ui_stall [movies, default 250000] [small list, default 300]. Needs a display
// (xvfb-run). Posters are
// addresses that are not http, so only the list is measured. UI_STALL_TRACE=1 lists every
// gap over 16 ms with its time. BENCH_BYTES=provider serves the lists as providers shape
// them (bench::providerMovieAnswer) instead of the benchmark's own longer records.

#include "bench_table.h"
#include "event_loop.h"
#include "movie_titles.h"

#include "api/xtream_api.h"
#include "app/app_identity.h"
#include "app/heap_tuning.h"
#include "app/zarvio_app.h"
#include "screens/vod/vod_controller.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "support/quick_items.h"
#include "support/test_server.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

namespace {

constexpr int rounds = 5;
constexpr double goalMs = 16;

using bench::ms;
using bench::spin;
using bench::waitUntil;

// The UI thread's own processor time, which scheduling delays do not count.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The gaps between ticks of a 5 ms timer, each stamped with the tick that ended it, with
// the processor time the UI thread spent within it. On 2 cores with a software renderer
// the thread often waits for a core: a long gap with little processor time is the
// machine's, one with much is work on the UI thread.
class GapRecorder
{
public:
    struct Gap
    {
        Time at;
        double wall = 0, busy = 0;
    };

    GapRecorder()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const Time now = Clock::now();
            const double cpu = threadCpuMs();
            if (last_)
                gaps_.push_back({now, ms(now - *last_), cpu - lastCpu_});
            last_ = now;
            lastCpu_ = cpu;
        });
    }
    void start()
    {
        gaps_.clear();
        last_.reset();
        timer_.start();
    }
    void stop() { timer_.stop(); }
    // Every gap over `limit`, with when it ended relative to `origin`.
    void printOver(double limit, Time origin) const
    {
        for (const Gap &gap : gaps_)
            if (gap.wall > limit)
                std::printf("    gap %.1f ms (UI thread busy %.1f ms) ending at %+.0f ms\n", gap.wall, gap.busy,
                            ms(gap.at - origin));
    }
    // The gaps that ended within [from, to): their wall time, or the UI thread's time in them.
    std::vector<double> between(Time from, Time to, bool busy = false) const
    {
        std::vector<double> out;
        for (const Gap &gap : gaps_)
            if (gap.at >= from && gap.at < to)
                out.push_back(busy ? gap.busy : gap.wall);
        return out;
    }

private:
    QTimer timer_;
    std::optional<Time> last_;
    double lastCpu_ = 0;
    std::vector<Gap> gaps_;
};

double worst(const std::vector<double> &gaps)
{
    return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
}

int over(const std::vector<double> &gaps, double limit)
{
    return int(std::count_if(gaps.begin(), gaps.end(), [limit](double gap) { return gap > limit; }));
}

// Whether every card the window shows has its picture and texts made.
bool cardsMade(QQuickWindow *window)
{
    return !findItem(window->contentItem(), QStringLiteral("catalogueCard"),
                     [](QQuickItem *card) { return isShownInScene(card) && !card->property("made").toBool(); });
}

} // namespace

int main(int argc, char **argv)
{
    keepHeapWarmForLargeLists(); // as the program does at start-up
    QTemporaryDir home; // the program's store and caches stay out of the user's
    qputenv("XDG_DATA_HOME", (home.path() + QLatin1String("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QLatin1String("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QLatin1String("/cache")).toLocal8Bit());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    setApplicationIdentity();
    ZarvioApp::prepareGraphics();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCoro::waitFor(Storage::init());
    QCoro::waitFor(AppSettings::instance().init());

    const int count = argc > 1 ? std::atoi(argv[1]) : 250'000;
    const QByteArray bytes = qgetenv("BENCH_BYTES");
    if (!bytes.isEmpty() && bytes != "provider")
        qFatal("BENCH_BYTES is provider or unset");
    const bool provider = bytes == "provider";
    // Posters that are not http either way: only the list is measured.
    const auto answerOf = [provider](int movies) {
        bench::AnswerShape shape;
        shape.posterPrefix = "poster-";
        shape.posterSuffix = ".jpg";
        return provider ? bench::providerMovieAnswer(movies, "poster-", ".jpg") : bench::movieAnswer(movies, shape);
    };
    TestServer server;
    const std::string answer = answerOf(count);
    server.reply("/player_api.php", ScriptedReply::json(answer));
    const int smallCount = argc > 2 ? std::atoi(argv[2]) : 300;
    TestServer smallServer;
    ScriptedReply smallAnswer = ScriptedReply::json(answerOf(smallCount));
    smallAnswer.delay = std::chrono::milliseconds(300); // the screen is watched before its list comes
    smallServer.reply("/player_api.php", smallAnswer);

    std::optional<Time> endedAt;
    XtreamRequests::setFinishedProbeForTesting([&] { endedAt = Clock::now(); });
    XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("bench"), QStringLiteral("bench")));
    XtreamApi smallClient(
        Credentials(smallServer.base(), smallServer.base(), QStringLiteral("bench"), QStringLiteral("bench")));
    ZarvioApp root;
    GapRecorder gaps;
    gaps.start(); // from the first load on
    const Time openedAt = Clock::now();
    if (!root.startWith([&client](Navigator &navigator) {
            navigator.openAlone<VodController>(&client, Category{Category::allId, QStringLiteral("Tüm İçerik")});
        }))
        qFatal("the program did not start");
    QQuickWindow *window = root.window();
    VodController *controller = nullptr;
    if (!waitUntil([&] { return (controller = window->findChild<VodController *>()) != nullptr; }, 10000))
        qFatal("no movie screen");
    std::optional<Time> loadedAt, frameAt;
    // Watches one movie screen's list arriving and the first frame after it.
    const auto watch = [&](VodController *screen) {
        QObject::connect(screen, &CatalogueController::stateChanged, screen, [&, screen] {
            if (screen->loaded())
                loadedAt = Clock::now();
            else if (!screen->error().isEmpty())
                qFatal("the list did not load: %s", qPrintable(screen->error()));
        });
    };
    watch(controller);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (loadedAt && !frameAt)
                frameAt = Clock::now();
        },
        Qt::DirectConnection);

    char loadAverage[64] = "?";
    if (QFile file(QStringLiteral("/proc/loadavg")); file.open(QIODevice::ReadOnly))
        std::snprintf(loadAverage, sizeof loadAverage, "%s", file.readLine(40).trimmed().constData());
    std::printf("ui_stall: %d movies, answer %.1f MB (%s), load %s; gaps of a 5 ms timer on the UI thread\n", count,
                double(answer.size()) / 1e6, provider ? "provider-like bytes" : "generated bytes", loadAverage);
    std::printf("gap: wall time between ticks (worst, count over 16 ms); busy: the UI thread's processor time "
                "within a gap (worst); after: until every card in view is made\n");
    std::printf("%6s | %9s %8s %6s %8s | %9s %8s %6s %8s | %10s\n", "round", "download", "gap", ">16ms", "busy",
                "after", "gap", ">16ms", "busy", "idle gap");

    struct Worst
    {
        double gap = 0, busy = 0;
        void take(const std::vector<double> &gaps, const std::vector<double> &busyTimes)
        {
            gap = std::max(gap, worst(gaps));
            busy = std::max(busy, worst(busyTimes));
        }
    } downloadWorst, afterWorst, idleWorst, firstOpen, smallFirstOpen;
    // One load from `startedAt` to the filled grid with all its cards, then the same
    // window idle as long; `label` names the round in the table.
    const auto measure = [&](VodController *screen, Time startedAt, const std::string &label, int rows, Worst *download,
                             Worst *after, Worst *idle) {
        if (!waitUntil([&] { return frameAt.has_value(); }, 180000) || !endedAt || screen->count() != rows
            || !waitUntil([&] { return cardsMade(window); }, 20000))
            qFatal("the list did not arrive");
        const Time madeAt = Clock::now();
        const Time afterEnd = madeAt + std::chrono::milliseconds(10);
        spin(10);
        const std::vector<double> downloadGaps = gaps.between(startedAt, *endedAt);
        const std::vector<double> downloadBusy = gaps.between(startedAt, *endedAt, true);
        const std::vector<double> afterGaps = gaps.between(*endedAt, afterEnd);
        const std::vector<double> afterBusy = gaps.between(*endedAt, afterEnd, true);
        if (qEnvironmentVariableIntValue("UI_STALL_TRACE") == 1) {
            std::printf("  %s, times from the exchange's end: loaded %+.0f ms, frame %+.0f ms, cards made %+.0f ms\n",
                        label.c_str(), ms(*loadedAt - *endedAt), ms(*frameAt - *endedAt), ms(madeAt - *endedAt));
            gaps.printOver(goalMs, *endedAt);
        }
        const Time idleFrom = Clock::now();
        gaps.start();
        spin(int(ms(madeAt - startedAt)));
        const std::vector<double> idleGaps = gaps.between(idleFrom, Clock::now());
        const std::vector<double> idleBusy = gaps.between(idleFrom, Clock::now(), true);
        std::printf("%6s | %7.0fms %6.1fms %6d %6.1fms | %7.0fms %6.1fms %6d %6.1fms | %8.1fms\n", label.c_str(),
                    ms(*endedAt - startedAt), worst(downloadGaps), over(downloadGaps, goalMs), worst(downloadBusy),
                    ms(madeAt - *endedAt), worst(afterGaps), over(afterGaps, goalMs), worst(afterBusy),
                    worst(idleGaps));
        if (download)
            download->take(downloadGaps, downloadBusy);
        after->take(afterGaps, afterBusy);
        if (idle)
            idle->take(idleGaps, idleBusy);
    };
    const auto restart = [&] {
        loadedAt.reset();
        frameAt.reset();
        endedAt.reset();
        gaps.start();
        return Clock::now();
    };

    // The first load: a new screen, its cards made for the first time.
    measure(controller, openedAt, "first", count, nullptr, &firstOpen, nullptr);
    for (int round = 1; round <= rounds; ++round) {
        client.clearCache(); // every round downloads the list again
        const Time startedAt = restart();
        QMetaObject::invokeMethod(controller, "reload");
        measure(controller, startedAt, std::to_string(round), count, &downloadWorst, &afterWorst, &idleWorst);
    }
    // A second movie screen on a small list, opened over the first as the program's screens
    // are: the grid opens again in the running program, and nothing is closed meanwhile.
    {
        const Time startedAt = restart();
        root.navigator().open<VodController>(&smallClient, Category{Category::allId, QStringLiteral("Tüm İçerik")});
        VodController *small = nullptr;
        if (!waitUntil(
                [&] {
                    for (VodController *found : window->findChildren<VodController *>())
                        if (found != controller)
                            small = found;
                    return small != nullptr;
                },
                10000))
            qFatal("no second movie screen");
        watch(small);
        measure(small, startedAt, "small", smallCount, nullptr, &smallFirstOpen, nullptr);
    }
    gaps.stop();
    XtreamRequests::setFinishedProbeForTesting(nullptr);

    std::printf("worst over %d reloads, gap / busy: download %.1f / %.1f ms, after %.1f / %.1f ms, idle window "
                "%.1f / %.1f ms; first open %.1f / %.1f ms, a new screen on %d movies %.1f / %.1f ms "
                "(goal: the UI thread never busy > %.0f ms at a stretch)\n",
                rounds, downloadWorst.gap, downloadWorst.busy, afterWorst.gap, afterWorst.busy, idleWorst.gap,
                idleWorst.busy, firstOpen.gap, firstOpen.busy, smallCount, smallFirstOpen.gap, smallFirstOpen.busy,
                goalMs);
    const std::string idleText = bench::ms(idleWorst.busy) + " (" + bench::ms(idleWorst.gap) + ") idle";
    const std::string shapeText = provider ? ", provider-like bytes" : "";
    bench::tableRow("UI thread busy at a stretch while 250k movies download (gap)" + shapeText,
                    bench::ms(downloadWorst.busy) + " (" + bench::ms(downloadWorst.gap) + ")", idleText, -1, "≤ 16 ms",
                    downloadWorst.busy <= goalMs);
    bench::tableRow("UI thread busy at a stretch from download end to the filled grid (gap)" + shapeText,
                    bench::ms(afterWorst.busy) + " (" + bench::ms(afterWorst.gap) + ")", idleText, -1, "≤ 16 ms",
                    afterWorst.busy <= goalMs);
    bench::tableRow("UI thread busy at a stretch when the grid first opens, 250k movies (gap)" + shapeText,
                    bench::ms(firstOpen.busy) + " (" + bench::ms(firstOpen.gap) + ")", idleText, -1, "≤ 16 ms",
                    firstOpen.busy <= goalMs);
    bench::tableRow("UI thread busy at a stretch when a grid opens on a new screen, " + std::to_string(smallCount)
                        + " movies (gap)" + shapeText,
                    bench::ms(smallFirstOpen.busy) + " (" + bench::ms(smallFirstOpen.gap) + ")", idleText, -1,
                    "≤ 16 ms", smallFirstOpen.busy <= goalMs);
    return 0;
}
