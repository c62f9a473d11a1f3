#pragma once
// What every player test program sets up: libmpv's numeric locale, no sound output, an
// OpenGL scene graph, its own home and settings, the test media and a loopback server.

#include "media_server.h"
#include "test_media.h"

#include "player/mpv_engine.h"
#include "player/mpv_video_item.h"
#include "screens/player/play_item.h"
#include "settings/app_settings.h"

#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

// libmpv decodes on the same two cores as whatever else runs: a seek, a pause or the end of
// a clip can take several seconds on a loaded machine. Waits for the engine's state use this
// bound rather than the test library's five seconds.
inline constexpr int engineWaitMs = 30000;

// Call first in initTestCase (after the application object exists: it resets the locale).
void preparePlayerTests();

// A top-level window showing one engine's picture.
class VideoWindow
{
public:
    explicit VideoWindow(MpvEngine *engine);
    ~VideoWindow();
    QQuickWindow &window() { return *window_; }
    MpvVideoItem *item() const { return item_; }
    // Deletes the video item; the window stays.
    void dropItem();

private:
    std::unique_ptr<QQuickWindow> window_;
    MpvVideoItem *item_ = nullptr;
};

// The media of one test program, made once and served from loopback.
class MediaFixture
{
public:
    MediaFixture();
    bool ok() const { return ok_; }
    QString error() const { return error_; }
    MediaServer &server() { return *server_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    QString error_;
    std::unique_ptr<MediaServer> server_;
};

// Threads of this process right now.
int threadCount();

// An mpv property as libmpv itself reports it, as text.
QString mpvProperty(MpvEngine *engine, const char *name);

AppSettings &settings();

// One entry of a play list; its saved data carries just the title.
PlayItem playItem(const QString &title, const QString &url, const QString &kind = "vod", const QString &id = "1");
