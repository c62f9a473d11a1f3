/*
 * Shows an engine's video inside a Qt Quick scene by letting libmpv draw into a framebuffer
 * object. The item lives on the UI thread and the renderer on the render thread; the renderer
 * takes the engine's handle during synchronize() and builds the render context when a framebuffer
 * is first requested after that. Redraw requests and the outcome of the setup travel back through
 * the shared PostRelay. Binding an engine holds its queued operations until settle() or the item's
 * destructor calls viewReady().
 */
#include "mpv_video_item.h"

#include "handle_reaper.h"
#include "mpv_engine.h"
#include "mpv_library.h"
#include "mpv_names.h"
#include "post_relay.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

namespace {

// libmpv finds its OpenGL functions through this, so a context must be current on the calling
// thread; without one each lookup gives null.
void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

// Lives on the render thread.
class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    // Both objects are shared with the item because the renderer is destroyed on the render thread
    // and may outlive it.
    MpvRenderer(std::shared_ptr<PostRelay> relay, std::shared_ptr<std::atomic<int>> frames)
        : relay_(std::move(relay)), frames_(std::move(frames))
    {
    }

    ~MpvRenderer() override
    {
        if (context_) {
            // After this no libmpv thread calls back; only then may the relay go.
            mpv().render_context_set_update_callback(context_, nullptr, nullptr);
            // The render context has to be freed while the handle still exists, so this comes
            // before the reset below.
            mpv().render_context_free(context_);
        }
        // Dropping the handle here may make it the last reference: the reaper destroys it.
        handle_.reset();
    }

    void synchronize(QQuickFramebufferObject *object) override
    {
        auto *item = static_cast<MpvVideoItem *>(object);
        // The UI thread is blocked during synchronize(), which makes reading the item's engine
        // here possible without a lock. After a failed setup tried_ keeps the handle from being
        // taken again.
        if (!handle_ && !tried_ && item->engine_)
            handle_ = item->engine_->handle();
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        // A resize requests a new framebuffer but keeps the context, since render() passes the
        // current target with every frame.
        if (!context_ && handle_ && !tried_)
            createContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        if (!context_)
            return;
        QOpenGLFramebufferObject *target = framebufferObject();
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        // libmpv writes the top line first; the FBO's texture is read bottom line first.
        int flip = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv().render_context_render(context_, params);
        frames_->fetch_add(1);
        // libmpv changes OpenGL state that the scene graph relies on in the same context.
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    void createContext()
    {
        // Set before the attempt, so a failure is final: context_ stays null and render() draws
        // nothing.
        tried_ = true;
        mpv_opengl_init_params gl{&procAddress, nullptr};
        const char *api = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        const bool ok = mpv().render_context_create(&context_, handle_->get(), params) >= 0;
        if (!ok) {
            context_ = nullptr;
            handle_.reset();
        } else {
            // The callback can arrive on a libmpv thread, where neither the item nor libmpv may be
            // called, so it only posts an update. It gets a raw pointer; relay_ keeps the target
            // alive until the destructor removes the callback.
            mpv().render_context_set_update_callback(
                context_,
                [](void *relay) {
                    static_cast<PostRelay *>(relay)->post([](QObject *item) { static_cast<MpvVideoItem *>(item)->update(); });
                },
                relay_.get());
        }
        // Failure is posted too, because the engine's queue waits for either outcome.
        relay_->post([ok](QObject *item) { static_cast<MpvVideoItem *>(item)->settle(ok); });
    }

    std::shared_ptr<PostRelay> relay_;
    std::shared_ptr<std::atomic<int>> frames_;
    MpvHandleRef handle_;
    mpv_render_context *context_ = nullptr;
    bool tried_ = false;
};

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickFramebufferObject(parent), relay_(PostRelay::create(this))
{
    // A suspended or hidden application stops a playing picture; it does not resume by itself.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool away = state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden;
        if (away && engine_ && engine_->playing())
            engine_->setPaused(true);
    });
}

MpvVideoItem::~MpvVideoItem()
{
    relay_->clear();
    // An output that was never set up must not hold the engine's queue for ever.
    if (!settled_ && engine_)
        engine_->viewReady();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvRenderer(relay_, frames_);
}

void MpvVideoItem::setEngine(MpvEngine *engine)
{
    // An item keeps its first engine: null and any later engine are ignored.
    if (engine_ == engine || engine_ || !engine)
        return;
    engine_ = engine;
    connect(engine, &MpvEngine::subTextChanged, this, &MpvVideoItem::subTextChanged);
    // Comes before update(), so that operations queued from now on wait for the output.
    engine->bindView();
    // A fit chosen before there was an engine had no effect in applyFit(), so it is written now.
    applyFit();
    emit engineChanged();
    emit subTextChanged();
    update();
}

void MpvVideoItem::setFit(Fit fit)
{
    if (fit == fit_)
        return;
    fit_ = fit;
    applyFit();
    emit fitChanged();
}

QString MpvVideoItem::subText() const
{
    return engine_ ? engine_->subText() : QString();
}

void MpvVideoItem::applyFit()
{
    if (!engine_)
        return;
    // For a 4:3 picture in a 1600x900 view, Stretch distorts it to 1600x900, Fill scales it to
    // 1600x1200 and crops 300 lines, and any other fit shows it whole at 1200x900 with bars at the
    // sides.
    engine_->setOption(mpvname::keepaspect, fit_ == Fit::Stretch ? "no" : "yes");
    engine_->setOption(mpvname::panscan, fit_ == Fit::Fill ? "1.0" : "0.0");
}

void MpvVideoItem::settle(bool ok)
{
    if (settled_)
        return;
    // Marks the wait as ended, so that neither a second call nor the destructor calls viewReady()
    // again.
    settled_ = true;
    if (engine_)
        engine_->viewReady();
    emit outputReady(ok);
}
