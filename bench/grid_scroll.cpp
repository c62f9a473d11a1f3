// The movie grid of the real program (ZarvioApp, VodScreen, CatalogueGrid) on 250,000
// movies served from a loopback server: how long the list takes from its arrival to the
// first drawn grid, and every frame interval while the grid is scrolled by keys, by fast
// flicks and by a jump from top to bottom, plus key stroke to frame in the search field.
//
// "Arrival" is the controller's `loaded` turning true (entries handed to the model); the
// first grid frame is the first frame synchronised after that, at its swap.
//
// Usage: grid_scroll [movies, default 250000]. Needs a display (xvfb-run).
// GRID_POSTERS=jpeg (default: one 600x900 JPEG served for every poster address, each
// address distinct so nothing is shared), 404 (addresses the server answers with 404) or
// none (addresses that are not http, so nothing is requested). GRID_SECONDS: length of
// each scrolling phase, default 8. GRID_REUSE=0: the grid's reuseItems switched off, to see
// what handing cards on earns. BENCH_BYTES=provider serves the list as providers shape it
// (bench::providerMovieAnswer) instead of the benchmark's own longer records.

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

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

namespace {

using bench::ms;
using bench::spin;
using bench::waitUntil;

// Every frame's synchronisation and swap, timestamped where they happen (the render
// thread, while the GUI thread waits during the synchronisation).
class FrameClock
{
public:
    explicit FrameClock(QQuickWindow *window)
    {
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] {
                const std::lock_guard lock(mutex_);
                syncs_.push_back(Clock::now());
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                const std::lock_guard lock(mutex_);
                swaps_.push_back(Clock::now());
            },
            Qt::DirectConnection);
    }

    // The swap of the first frame synchronised after `t`: the first frame that can show
    // what the GUI thread changed before `t`.
    std::optional<Time> frameAfter(Time t) const
    {
        const std::lock_guard lock(mutex_);
        const auto sync = std::upper_bound(syncs_.begin(), syncs_.end(), t);
        if (sync == syncs_.end())
            return std::nullopt;
        const auto swap = std::upper_bound(swaps_.begin(), swaps_.end(), *sync);
        if (swap == swaps_.end())
            return std::nullopt;
        return *swap;
    }
    // The synchronisation of the frame swapped at `swap`.
    Time syncOf(Time swap) const
    {
        const std::lock_guard lock(mutex_);
        const auto sync = std::lower_bound(syncs_.begin(), syncs_.end(), swap);
        return sync == syncs_.begin() ? swap : *std::prev(sync);
    }
    Time waitFrameAfter(Time t) const
    {
        std::optional<Time> frame;
        if (!waitUntil([&] { return (frame = frameAfter(t)).has_value(); }, 20000))
            qFatal("no frame drawn within 20 s");
        return *frame;
    }
    // For each frame swapped in [from, to], its synchronisation to its swap: the render
    // thread's share of the frame (the GUI thread waits for the synchronisation part).
    std::vector<double> renderTimes(Time from, Time to) const
    {
        const std::lock_guard lock(mutex_);
        std::vector<double> out;
        for (const Time swap : swaps_) {
            if (swap < from || swap > to)
                continue;
            const auto sync = std::lower_bound(syncs_.begin(), syncs_.end(), swap);
            if (sync != syncs_.begin())
                out.push_back(ms(swap - *std::prev(sync)));
        }
        return out;
    }
    // For each frame synchronised in [from, to], the time since the previous swap: the
    // render thread waits while the GUI thread handles input, steps animations, lays out
    // the grid (making and dropping cards) and polishes.
    std::vector<double> guiTimes(Time from, Time to) const
    {
        const std::lock_guard lock(mutex_);
        std::vector<double> out;
        for (const Time sync : syncs_) {
            if (sync < from || sync > to)
                continue;
            const auto swap = std::lower_bound(swaps_.begin(), swaps_.end(), sync);
            if (swap != swaps_.begin() && *std::prev(swap) >= from)
                out.push_back(ms(sync - *std::prev(swap)));
        }
        return out;
    }
    std::vector<Time> swapsBetween(Time from, Time to) const
    {
        const std::lock_guard lock(mutex_);
        std::vector<Time> out;
        for (const Time t : swaps_)
            if (t >= from && t <= to)
                out.push_back(t);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Time> syncs_, swaps_;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

struct Intervals
{
    int frames = 0;
    double p50 = 0, p99 = 0, worst = 0;
    int over33 = 0, over50 = 0;
};

Intervals intervalsOf(const std::vector<Time> &swaps)
{
    Intervals out;
    std::vector<double> gaps;
    for (size_t i = 1; i < swaps.size(); ++i)
        gaps.push_back(ms(swaps[i] - swaps[i - 1]));
    out.frames = int(swaps.size());
    out.p50 = percentile(gaps, 50);
    out.p99 = percentile(gaps, 99);
    out.worst = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    out.over33 = int(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 33.4; }));
    out.over50 = int(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 50; }));
    return out;
}

Intervals printPhase(const char *what, const FrameClock &frames, Time start, Time end, const QString &extra)
{
    const Intervals i = intervalsOf(frames.swapsBetween(start, end));
    const std::vector<double> render = frames.renderTimes(start, end);
    const std::vector<double> gui = frames.guiTimes(start, end);
    const bool met = i.p99 <= 33.4 && i.worst <= 50;
    std::printf("%-34s %5d frames %5.1f fps | interval p50 %5.1f p99 %6.1f worst %6.1f ms | >33 ms: %d, >50 ms: %d  %s\n"
                "%36sGUI (swap -> next sync) p50 %.1f p99 %.1f ms, render (sync -> swap) p50 %.1f p99 %.1f ms%s\n",
                what, i.frames, double(i.frames) / (ms(end - start) / 1000), i.p50, i.p99, i.worst, i.over33, i.over50,
                met ? "met" : "MISSED", "", percentile(gui, 50), percentile(gui, 99), percentile(render, 50),
                percentile(render, 99), qPrintable(extra));
    return i;
}

void phaseRow(const char *what, const Intervals &i, const std::string &shapeText)
{
    bench::tableRow(std::string("grid, 250k movies: ") + what + ", frame interval p99 / worst" + shapeText,
                    bench::ms(i.p99) + " / " + bench::ms(i.worst), "—", -1, "≤ 33 / ≤ 50 ms",
                    i.p99 <= 33.4 && i.worst <= 50);
}

void sendKey(QQuickWindow *window, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

// A poster-sized picture with enough detail that its JPEG is as heavy as a real one.
QByteArray posterJpeg()
{
    QImage image(600, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 900);
    gradient.setColorAt(0, QColor(40, 60, 120));
    gradient.setColorAt(1, QColor(160, 40, 30));
    painter.fillRect(image.rect(), gradient);
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random() & 0xffffff));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random() % 600, random() % 900), 4 + random() % 40, 4 + random() % 40);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 85))
        qFatal("no JPEG writer");
    return bytes;
}

// Qt warns once for every poster request dropped while its answer fails; the count is
// shown at the end instead of thousands of lines.
QtMessageHandler previousHandler = nullptr;
int droppedReplyWarnings = 0;
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("QNetworkReplyImplPrivate::error: Internal problem"))) {
        ++droppedReplyWarnings;
        return;
    }
    previousHandler(type, context, message);
}

int columnsOf(QQuickItem *grid)
{
    return std::max(1, int(grid->property("columns").toInt()));
}

} // namespace

int main(int argc, char **argv)
{
    keepHeapWarmForLargeLists(); // as the program does at start-up
    previousHandler = qInstallMessageHandler(quietHandler);
    // A throw-away home: the program's store, settings and image cache stay out of the user's.
    QTemporaryDir home;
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
    const QByteArray posters = qgetenv("GRID_POSTERS").isEmpty() ? QByteArray("jpeg") : qgetenv("GRID_POSTERS");
    const int seconds = qEnvironmentVariableIsSet("GRID_SECONDS") ? qEnvironmentVariableIntValue("GRID_SECONDS") : 8;

    const QByteArray bytes = qgetenv("BENCH_BYTES");
    if (!bytes.isEmpty() && bytes != "provider")
        qFatal("BENCH_BYTES is provider or unset");
    const bool provider = bytes == "provider";

    TestServer server;
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::string posterPrefix, posterSuffix; // plain addresses, escaped by the answer
    QByteArray jpeg;
    if (posters == "jpeg") {
        jpeg = posterJpeg();
        ScriptedReply reply;
        reply.body = jpeg.toStdString();
        reply.contentType = "image/jpeg";
        server.reply("/poster.jpg", reply);
        posterPrefix = base + "/poster.jpg?id=";
    } else if (posters == "404") {
        posterPrefix = base + "/missing.jpg?id=";
    } else if (posters == "none") {
        posterPrefix = "poster-";
        posterSuffix = ".jpg";
    } else {
        qFatal("GRID_POSTERS is jpeg, 404 or none");
    }
    bench::AnswerShape shape;
    shape.words = bench::allWords;
    shape.posterPrefix = bench::phpEscaped(posterPrefix);
    shape.posterSuffix = bench::phpEscaped(posterSuffix);
    const std::string answer = provider ? bench::providerMovieAnswer(count, posterPrefix, posterSuffix)
                                        : bench::movieAnswer(count, shape);
    server.reply("/player_api.php", ScriptedReply::json(answer));

    // The moment the answer's last byte is in (the list is then decoded, adopted and folded).
    std::optional<Time> lastByteAt;
    XtreamRequests::setFinishedProbeForTesting([&] { lastByteAt = Clock::now(); });
    XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("bench"), QStringLiteral("bench")));
    ZarvioApp root;
    // Posters that fail are normal here (GRID_POSTERS=404): counted, not printed, as
    // thousands of lines would weigh on what is measured. Anything else is still shown.
    root.engine().setOutputWarningsToStandardError(false);
    int posterErrors = 0;
    QObject::connect(&root.engine(), &QQmlEngine::warnings, [&](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings) {
            if (warning.description().contains(QLatin1String("server replied: Not Found")))
                ++posterErrors;
            else
                std::fprintf(stderr, "%s\n", qPrintable(warning.toString()));
        }
    });
    const Time openedAt = Clock::now();
    if (!root.startWith([&client](Navigator &navigator) {
            navigator.openAlone<VodController>(&client, Category{Category::allId, QStringLiteral("Tüm İçerik")});
        }))
        qFatal("the program did not start");
    QQuickWindow *window = root.window();
    FrameClock frames(window);

    VodController *controller = nullptr;
    if (!waitUntil([&] { return (controller = window->findChild<VodController *>()) != nullptr; }, 10000))
        qFatal("no movie screen");
    if (controller->loaded())
        qFatal("the list arrived before it could be watched");
    std::optional<Time> loadedAt, filledAt;
    // The model is filled before `loaded` turns true; the grid makes its cards right then.
    QObject::connect(controller->model(), &QAbstractItemModel::rowsAboutToBeInserted, controller, [&] {
        if (controller->model()->entryCount() > 0)
            filledAt = Clock::now();
    });
    QObject::connect(controller, &CatalogueController::stateChanged, controller, [&] {
        if (controller->loaded())
            loadedAt = Clock::now();
        else if (!controller->error().isEmpty())
            qFatal("the list did not load: %s", qPrintable(controller->error()));
    });

    char loadAverage[64] = "?";
    if (QFile file(QStringLiteral("/proc/loadavg")); file.open(QIODevice::ReadOnly))
        std::snprintf(loadAverage, sizeof loadAverage, "%s", file.readLine(40).trimmed().constData());
    std::printf("grid_scroll: %d movies, answer %.1f MB (%s), window %dx%d, load %s\n", count,
                double(answer.size()) / 1e6, provider ? "provider-like bytes" : "generated bytes", window->width(),
                window->height(), loadAverage);
    if (posters == "jpeg")
        std::printf("posters: one %d-byte 600x900 JPEG from the loopback server, every address distinct\n",
                    int(jpeg.size()));
    else if (posters == "404")
        std::printf("posters: addresses on the loopback server that answer 404 at once\n");
    else
        std::printf("posters: none requested (addresses that are not http)\n");

    // Arrival to the first grid frame: the first load, then reloads (the client's cache
    // hands the same list back, so only the screen's own work is between the two).
    std::vector<double> firstFrame, untilSync, fromFill;
    QQuickItem *grid = nullptr;
    for (int round = 0; round < 5; ++round) {
        if (round > 0) {
            loadedAt.reset();
            filledAt.reset();
            QMetaObject::invokeMethod(controller, "reload");
        }
        if (!waitUntil([&] { return loadedAt.has_value(); }, 180000))
            qFatal("the list did not arrive");
        const Time frame = frames.waitFrameAfter(*loadedAt);
        grid = findItem(window->contentItem(), QStringLiteral("catalogueGrid"));
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
        if (!grid || !grid->isVisible() || !first || controller->count() != count)
            qFatal("the frame after the arrival shows no grid");
        firstFrame.push_back(ms(frame - *loadedAt));
        untilSync.push_back(ms(frames.syncOf(frame) - *loadedAt));
        fromFill.push_back(filledAt ? ms(frame - *filledAt) : -1);
        if (round == 0)
            std::printf("screen opened -> first grid frame: %.0f ms; last byte of the answer -> first grid frame: %.0f ms\n",
                        ms(frame - openedAt), lastByteAt ? ms(frame - *lastByteAt) : -1.0);
        spin(1500);
    }
    std::printf("list arrival -> first grid frame: median %.1f ms; rounds (first: a new screen, then reloads)",
                percentile(firstFrame, 50));
    for (size_t i = 0; i < firstFrame.size(); ++i)
        std::printf(" %.1f (GUI %.1f)", firstFrame[i], untilSync[i]);
    std::printf("\nmodel reset with the entries -> first grid frame (cards made): median %.1f ms; rounds",
                percentile(fromFill, 50));
    for (const double f : fromFill)
        std::printf(" %.1f", f);
    std::printf("\n\n");

    // The grid hands cards that leave the view to the rows that come in; switched off, it
    // makes a new card for every row scrolled in.
    if (qEnvironmentVariableIsSet("GRID_REUSE") && qEnvironmentVariableIntValue("GRID_REUSE") == 0) {
        grid->setProperty("reuseItems", false);
        std::printf("comparison: reuseItems off\n");
    }
    const int columns = columnsOf(grid);
    const auto toTop = [&] {
        QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
        spin(1500); // the first posters load and every animation ends
    };

    Intervals keysPhase, flicksPhase, bottomPhase;
    // Keys: from the search field into the grid, then Down as a held key repeats it.
    std::printf("scrolling for %d s each; goal: p99 interval <= 33 ms, worst <= 50 ms\n", seconds);
    {
        toTop();
        QQuickItem *search = findItem(window->contentItem(), QStringLiteral("searchField"));
        search->forceActiveFocus(Qt::TabFocusReason);
        sendKey(window, Qt::Key_Down);
        if (!waitUntil([&] { return grid->property("currentIndex").toInt() == 0 && window->activeFocusItem()
                                    && window->activeFocusItem()->objectName() == QLatin1String("catalogueCard"); },
                       5000))
            qFatal("Down did not reach the first card");
        spin(1000);
        constexpr int repeatMs = 33;
        std::vector<Time> keysDone;
        std::vector<double> handling;
        QTimer repeat;
        repeat.setTimerType(Qt::PreciseTimer);
        repeat.setInterval(repeatMs);
        QObject::connect(&repeat, &QTimer::timeout, [&] {
            const Time pressed = Clock::now();
            sendKey(window, Qt::Key_Down);
            keysDone.push_back(Clock::now());
            handling.push_back(ms(keysDone.back() - pressed));
        });
        const Time start = Clock::now();
        repeat.start();
        spin(seconds * 1000);
        repeat.stop();
        const Time end = Clock::now();
        std::vector<double> keyToFrame;
        for (const Time key : keysDone)
            if (const auto frame = frames.frameAfter(key))
                keyToFrame.push_back(ms(*frame - key));
        const int row = grid->property("currentIndex").toInt() / columns;
        keysPhase = printPhase("keys (Down every 33 ms)", frames, start, end,
                   QString::asprintf("\n%36s%zu keys, down to row %d of %d; handling a key p50 %.1f p99 %.1f ms, "
                                     "handled -> frame p50 %.1f p99 %.1f ms",
                                     "", keysDone.size(), row, (count + columns - 1) / columns,
                                     percentile(handling, 50), percentile(handling, 99), percentile(keyToFrame, 50),
                                     percentile(keyToFrame, 99)));
    }

    // Fast flicks: a new flick at full speed every 250 ms, as a thumb that keeps swiping.
    {
        toTop();
        const double before = grid->property("contentY").toDouble();
        const double velocity = grid->property("maximumFlickVelocity").toDouble();
        QTimer swipe;
        swipe.setInterval(250);
        QObject::connect(&swipe, &QTimer::timeout,
                         [&] { QMetaObject::invokeMethod(grid, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -velocity)); });
        const Time start = Clock::now();
        QMetaObject::invokeMethod(grid, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -velocity));
        swipe.start();
        spin(seconds * 1000);
        swipe.stop();
        const Time end = Clock::now();
        const double travelled = grid->property("contentY").toDouble() - before;
        QMetaObject::invokeMethod(grid, "cancelFlick");
        flicksPhase = printPhase("flicks (full speed, every 250 ms)", frames, start, end,
                   QString::asprintf("; %.0f px/s asked, %.0f rows travelled", velocity,
                                     travelled / grid->property("cellHeight").toDouble()));
    }

    // Top to bottom in one go, as dragging the scroll bar down: every frame a new page.
    {
        QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        const double bottom = grid->property("contentY").toDouble();
        toTop();
        const double top = grid->property("contentY").toDouble();
        QPropertyAnimation slide(grid, "contentY");
        slide.setStartValue(top);
        slide.setEndValue(bottom);
        slide.setDuration(seconds * 1000);
        QEventLoop loop;
        QObject::connect(&slide, &QPropertyAnimation::finished, &loop, &QEventLoop::quit);
        const Time start = Clock::now();
        slide.start();
        loop.exec();
        const Time end = Clock::now();
        QQuickItem *last = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last), Q_ARG(int, count - 1));
        bottomPhase = printPhase("top to bottom (contentY animation)", frames, start, end,
                   QString::asprintf("; %.0f px in %d s, last card %s", bottom - top, seconds,
                                     last ? "made" : "NOT made"));
    }

    // Typing in the search field and deleting again: key to the frame that shows the hits.
    {
        toTop();
        QQuickItem *search = findItem(window->contentItem(), QStringLiteral("searchField"));
        search->forceActiveFocus(Qt::TabFocusReason);
        const QString query = QStringLiteral("haber");
        std::vector<double> typed, deleted, handled;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 2 * query.size(); ++i) {
                const bool typing = i < query.size();
                spin(300);
                const Time key = Clock::now();
                if (typing)
                    sendKey(window, Qt::Key_A + (query[i].unicode() - u'a'), query.mid(i, 1));
                else
                    sendKey(window, Qt::Key_Backspace);
                const Time done = Clock::now();
                const double toFrame = ms(frames.waitFrameAfter(done) - key);
                (typing ? typed : deleted).push_back(toFrame);
                handled.push_back(ms(done - key));
            }
            if (controller->query().size() != 0)
                qFatal("the search field did not follow the keys");
        }
        std::printf("search \"%s\", key -> frame with the hits, 3 rounds: typing p50 %.1f max %.1f ms, deleting "
                    "p50 %.1f max %.1f ms (key handled: p50 %.1f max %.1f ms)\n",
                    qPrintable(query), percentile(typed, 50), *std::max_element(typed.begin(), typed.end()),
                    percentile(deleted, 50), *std::max_element(deleted.begin(), deleted.end()),
                    percentile(handled, 50), *std::max_element(handled.begin(), handled.end()));
    }
    if (posters == "jpeg")
        std::printf("poster requests served: %d\n", server.hits("/poster.jpg"));
    else if (posters == "404")
        std::printf("poster requests answered 404: %d\n", posterErrors);
    if (droppedReplyWarnings > 0)
        std::printf("Qt warnings about failed poster replies, not printed: %d\n", droppedReplyWarnings);
    XtreamRequests::setFinishedProbeForTesting(nullptr);
    const std::string shapeText = provider ? ", provider-like bytes" : "";
    phaseRow("keys", keysPhase, shapeText);
    phaseRow("flicks", flicksPhase, shapeText);
    phaseRow("top to bottom", bottomPhase, shapeText);
    return 0;
}
