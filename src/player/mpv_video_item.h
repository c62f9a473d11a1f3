#pragma once
// The picture of an engine, drawn into the scene through libmpv's OpenGL render API.
// The subtitle text is not drawn here: the view puts `subText` on top in its own style.
//
// Lifetime: the render context lives on the render thread and is freed there with the
// renderer; libmpv's threads reach this item only through a relay that the item clears
// in its destructor, so the item can go while the window and the engine stay.

#include "player/mpv_engine.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

class PostRelay;

class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(Fit fit READ fit WRITE setFit NOTIFY fitChanged)
    Q_PROPERTY(QString subText READ subText NOTIFY subTextChanged)

public:
    // How the picture meets the view: whole with black bars, filling it with the overhang
    // cut, or stretched to it.
    enum class Fit { Original, Fill, Stretch };
    Q_ENUM(Fit)

    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    Renderer *createRenderer() const override;

    MpvEngine *engine() const { return engine_; }
    // Binding is once per item: the engine then waits for this view's output.
    void setEngine(MpvEngine *engine);
    Fit fit() const { return fit_; }
    void setFit(Fit fit);
    QString subText() const;

    // Frames drawn so far (tests and diagnostics); read from any thread.
    int renderedFrames() const { return frames_->load(); }
    // Whether the view has finished setting up its output, successfully or not.
    bool outputSettled() const { return settled_; }

signals:
    void engineChanged();
    void fitChanged();
    void subTextChanged();
    void outputReady(bool ok);

private:
    friend class MpvRenderer;
    void settle(bool ok);
    void applyFit();

    QPointer<MpvEngine> engine_;
    Fit fit_ = Fit::Original;
    bool settled_ = false;
    std::shared_ptr<PostRelay> relay_;
    // Shared with the renderer, which may outlive the item by a frame.
    std::shared_ptr<std::atomic<int>> frames_ = std::make_shared<std::atomic<int>>(0);
};
