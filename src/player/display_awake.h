#pragma once
// Keeps the display from sleeping while it is held: on Linux through the desktop's
// org.freedesktop.ScreenSaver service when the session bus has one, on Windows through
// the thread's execution state; elsewhere it only keeps count.

#include <QObject>

#include <functional>
#include <memory>

class DisplayAwake : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)

public:
    // The platform's part: asked once per change of `held`.
    class Backend
    {
    public:
        virtual ~Backend() = default;
        virtual void inhibit() = 0;
        virtual void release() = 0;
    };
    using BackendFactory = std::function<std::unique_ptr<Backend>()>;

    explicit DisplayAwake(QObject *parent = nullptr);
    ~DisplayAwake() override;

    bool held() const { return held_; }
    void setHeld(bool held);

    // Tests see the calls through a backend of their own; an empty factory restores the
    // platform's.
    static void setBackendFactory(BackendFactory factory);

signals:
    void heldChanged();

private:
    std::unique_ptr<Backend> backend_;
    bool held_ = false;
};
