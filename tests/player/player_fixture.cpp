/*
 * Puts the process in a state where libmpv runs silently and Qt Quick draws with OpenGL, and
 * supplies a window tied to one engine plus a fixture that makes the media before serving its
 * folder.
 */
#include "player_fixture.h"

#include "player/engine_options.h"

#include <QDir>

#include <mpv/client.h>

#include <clocale>

void preparePlayerTests()
{
    // libmpv refuses to create a handle under another numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    EngineTuning::current().extraOptions = {{"ao", "null"}};
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

VideoWindow::VideoWindow(MpvEngine *engine) : window_(std::make_unique<QQuickWindow>())
{
    window_->resize(320, 180);
    window_->setColor(Qt::black);
    item_ = new MpvVideoItem(window_->contentItem());
    item_->setSize(QSizeF(320, 180));
    item_->setEngine(engine);
    window_->show();
}

VideoWindow::~VideoWindow()
{
    dropItem();
}

void VideoWindow::dropItem()
{
    // Clearing the pointer lets the destructor call this again after a test has already dropped
    // the item.
    delete item_;
    item_ = nullptr;
}

MediaFixture::MediaFixture()
{
    ok_ = dir_.isValid() && TestMedia::make(dir_.path(), &error_);
    // The server exists only when the media was made, so check ok() before calling server().
    if (ok_)
        server_ = std::make_unique<MediaServer>(dir_.path());
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString mpvProperty(MpvEngine *engine, const char *name)
{
    char *text = mpv_get_property_string(engine->handle()->get(), name);
    const QString value = QString::fromUtf8(text);
    mpv_free(text);
    return value;
}

AppSettings &settings()
{
    return AppSettings::instance();
}

PlayItem playItem(const QString &title, const QString &url, const QString &kind, const QString &id)
{
    return PlayItem{title, url, kind, id, JsonObject{{"name", title.toStdString()}}};
}
