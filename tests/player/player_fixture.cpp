#include "player_fixture.h"

#include "player/engine_options.h"

#include <QDir>

#include <clocale>

void preparePlayerTests()
{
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
    delete item_;
    item_ = nullptr;
}

MediaFixture::MediaFixture()
{
    ok_ = dir_.isValid() && TestMedia::make(dir_.path(), &error_);
    if (ok_)
        server_ = std::make_unique<MediaServer>(dir_.path());
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
