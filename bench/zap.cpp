// Channel zapping: the time from asking for another channel to its first frame on screen,
// for the player (PlayerController::openIndex_ through MpvEngine and MpvVideoItem) and, side
// by side in the same run, for a bare libmpv handle drawn through the same render API
// (loadfile ... replace, nothing else). Both play the same MPEG-TS stream from a loopback
// server, alternating between two addresses so that every zap is a fresh open.
//
// "First frame": the first frame the window swaps after libmpv reported that playback of
// the new file (re)started, seen by a second client handle on the same core.
//
// Usage: zap [zaps per side, default 31]. Needs a display (xvfb-run) and ffmpeg.
// With ZAP_BARE_OPTIONS=1 the bare handle also gets the player's engine options, which
// separates what the options cost from what the player's open path costs; with a list of
// option names (ZAP_BARE_OPTIONS=cache,hr-seek) it gets only those, to find which one costs.

#include "bench_table.h"
#include "media_server.h"
#include "test_media.h"

#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "player/mpv_engine.h"
#include "player/mpv_video_item.h"
#include "screens/player/player_controller.h"
#include "settings/app_settings.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Watches one mpv core through a client handle of its own and timestamps the first
// swapped frame after the core's next playback restart.
class FirstFrameProbe
{
public:
    FirstFrameProbe(mpv_handle *core, QQuickWindow *window) : client_(mpv_create_client(core, "zap-probe"))
    {
        thread_ = std::thread([this] { run(); });
        swapped_ = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                if (restarted_.load() && !done_.load()) {
                    frameAt_ = Clock::now();
                    done_ = true;
                }
            },
            Qt::DirectConnection);
    }
    ~FirstFrameProbe()
    {
        QObject::disconnect(swapped_);
        quit_ = true;
        mpv_wakeup(client_);
        thread_.join();
        mpv_destroy(client_);
    }
    void arm()
    {
        done_ = false;
        started_ = false;
        restarted_ = false;
    }
    bool done() const { return done_.load(); }
    Clock::time_point frameAt() const { return frameAt_; }

private:
    void run()
    {
        while (!quit_) {
            mpv_event *event = mpv_wait_event(client_, 1.0);
            if (event->event_id == MPV_EVENT_SHUTDOWN)
                return;
            if (event->event_id == MPV_EVENT_START_FILE)
                started_ = true;
            else if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && started_)
                restarted_ = true;
        }
    }

    mpv_handle *client_;
    std::thread thread_;
    QMetaObject::Connection swapped_;
    std::atomic<bool> quit_{false}, started_{false}, restarted_{false}, done_{false};
    Clock::time_point frameAt_;
};

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// The bare side: one handle, its render context made and used as the player's is.
class BareVideo : public QQuickFramebufferObject
{
public:
    explicit BareVideo(mpv_handle *handle) : handle_(handle) {}
    Renderer *createRenderer() const override { return new BareRenderer(handle_, const_cast<BareVideo *>(this)); }
    std::atomic<bool> ready{false};

private:
    class BareRenderer : public Renderer
    {
    public:
        BareRenderer(mpv_handle *handle, BareVideo *item) : handle_(handle), item_(item) {}
        ~BareRenderer() override
        {
            if (context_) {
                mpv_render_context_set_update_callback(context_, nullptr, nullptr);
                mpv_render_context_free(context_);
            }
        }
        QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
        {
            if (!context_) {
                mpv_opengl_init_params gl{&procAddress, nullptr};
                const char *api = MPV_RENDER_API_TYPE_OPENGL;
                mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
                                             {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                             {MPV_RENDER_PARAM_INVALID, nullptr}};
                if (mpv_render_context_create(&context_, handle_, params) >= 0) {
                    mpv_render_context_set_update_callback(
                        context_,
                        [](void *item) {
                            QMetaObject::invokeMethod(static_cast<BareVideo *>(item), "update", Qt::QueuedConnection);
                        },
                        item_);
                }
                item_->ready = true;
            }
            return new QOpenGLFramebufferObject(size);
        }
        void render() override
        {
            if (!context_)
                return;
            QOpenGLFramebufferObject *target = framebufferObject();
            mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
            int flip = 0;
            mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                         {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpv_render_context_render(context_, params);
            QQuickOpenGLUtils::resetOpenGLState();
        }

    private:
        mpv_handle *handle_;
        BareVideo *item_;
        mpv_render_context *context_ = nullptr;
    };

    mpv_handle *handle_;
};

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::unique_ptr<QQuickWindow> window(int x)
{
    auto shown = std::make_unique<QQuickWindow>();
    shown->setGeometry(x, 0, 640, 360);
    shown->setColor(Qt::black);
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    EngineTuning::current().extraOptions = {{"ao", "null"}};
    EngineTuning::current().releaseDelay = std::chrono::milliseconds(200);
    const int zaps = argc > 1 ? std::max(3, atoi(argv[1])) : 31;
    QCoro::waitFor(AppSettings::instance().init());

    QTemporaryDir dir;
    QString error;
    if (!TestMedia::make(dir.path(), &error)) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(error));
        return 1;
    }
    MediaServer server(dir.path());
    const QStringList urls = {server.url(TestMedia::channel) + "?a", server.url(TestMedia::channel) + "?b"};

    // The player.
    QList<PlayItem> items;
    for (const QString &url : urls)
        items << PlayItem{"Kanal", url, "live", "1", {}};
    PlayerController screen(items, 0, true);
    auto playerWindow = window(0);
    auto *video = new MpvVideoItem(playerWindow->contentItem());
    video->setSize(QSizeF(640, 360));
    video->setEngine(screen.player());
    playerWindow->show();
    auto playerProbe = std::make_unique<FirstFrameProbe>(screen.player()->handle()->get(), playerWindow.get());
    screen.open();

    // The bare handle.
    mpv_handle *bare = mpv_create();
    mpv_set_option_string(bare, "vo", "libmpv");
    mpv_set_option_string(bare, "ao", "null");
    mpv_set_option_string(bare, "hwdec", "auto");
    // "1" gives the bare handle every option of the player's, a list of names only those.
    const QByteArray bareOptions = qgetenv("ZAP_BARE_OPTIONS");
    const QList<QByteArray> bareNames = bareOptions.split(',');
    for (const auto &[name, value] : engineOptions(64 << 20, playerCacheFolder()))
        if (name != "vo" && (bareOptions == "1" || bareNames.contains(name)))
            mpv_set_option_string(bare, name.constData(), value.constData());
    mpv_initialize(bare);
    auto bareWindow = window(640);
    auto *bareVideo = new BareVideo(bare);
    bareVideo->setParentItem(bareWindow->contentItem());
    bareVideo->setSize(QSizeF(640, 360));
    bareWindow->show();
    auto bareProbe = std::make_unique<FirstFrameProbe>(bare, bareWindow.get());

    if (!waitUntil([&] { return playerProbe->done() && bareVideo->ready.load(); })) {
        std::fprintf(stderr, "the player did not start\n");
        return 1;
    }

    int next = 1;
    auto zapPlayer = [&]() -> double {
        playerProbe->arm();
        const auto start = Clock::now();
        screen.openIndex(next);
        next = 1 - next;
        return waitUntil([&] { return playerProbe->done(); }) ? ms(playerProbe->frameAt() - start) : -1;
    };
    int bareNext = 0;
    auto zapBare = [&]() -> double {
        bareProbe->arm();
        const QByteArray url = urls[bareNext].toUtf8();
        bareNext = 1 - bareNext;
        const char *command[] = {"loadfile", url.constData(), "replace", nullptr};
        const auto start = Clock::now();
        mpv_command_async(bare, 0, command);
        return waitUntil([&] { return bareProbe->done(); }) ? ms(bareProbe->frameAt() - start) : -1;
    };
    auto pause = [](mpv_handle *handle, bool paused) {
        int flag = paused ? 1 : 0;
        mpv_set_property(handle, "pause", MPV_FORMAT_FLAG, &flag);
    };

    // Warm both up, then take turns zap by zap so that both sides see the same machine
    // load; the side not measured is paused.
    zapBare();
    zapPlayer();
    std::vector<double> playerTimes, bareTimes;
    for (int i = 0; i < zaps; ++i) {
        pause(bare, true);
        playerTimes.push_back(zapPlayer());
        screen.player()->setPaused(true);
        pause(bare, false);
        bareTimes.push_back(zapBare());
    }
    if (std::count(playerTimes.begin(), playerTimes.end(), -1.0) || std::count(bareTimes.begin(), bareTimes.end(), -1.0)) {
        std::fprintf(stderr, "some zaps never showed a frame\n");
        return 1;
    }

    const double player = median(playerTimes), plain = median(bareTimes);
    std::printf("zap: open -> first frame, MPEG-TS 320x180 over loopback HTTP, %d zaps each\n", zaps);
    std::printf("  player (openIndex_)  median %7.1f ms   min %7.1f  max %7.1f\n", player,
                *std::min_element(playerTimes.begin(), playerTimes.end()),
                *std::max_element(playerTimes.begin(), playerTimes.end()));
    std::printf("  bare libmpv loadfile median %7.1f ms   min %7.1f  max %7.1f\n", plain,
                *std::min_element(bareTimes.begin(), bareTimes.end()),
                *std::max_element(bareTimes.begin(), bareTimes.end()));
    std::printf("  ratio %.2fx (goal <= 1.00x)\n", player / plain);
    bench::tableRow("zap → first frame", bench::ms(player), bench::ms(plain) + " bare libmpv", player / plain, "≤ 1.0×",
                    player / plain <= 1.0);

    // Client handles first: destroying a core waits for its clients.
    playerProbe.reset();
    bareProbe.reset();
    screen.close();
    delete video;
    bareWindow.reset(); // takes the bare item and its render context with it
    mpv_terminate_destroy(bare);
    HandleReaper::instance().waitIdle(std::chrono::seconds(10));
    return 0;
}
