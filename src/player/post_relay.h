#pragma once
// Lets libmpv's threads post calls to a QObject that the UI thread may destroy at any
// moment: the object clears the relay before it dies, and posting holds the same lock,
// so a call is either queued to a living object or dropped.

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>

class PostRelay
{
public:
    explicit PostRelay(QObject *target) : target_(target) {}

    static std::shared_ptr<PostRelay> create(QObject *target) { return std::make_shared<PostRelay>(target); }

    void clear()
    {
        std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

    // `call` gets the target; it runs on the target's thread if the target still lives.
    template<class Call>
    void post(Call call)
    {
        std::lock_guard lock(mutex_);
        if (target_)
            QMetaObject::invokeMethod(
                target_, [target = target_, call = std::move(call)] { call(target); }, Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    QObject *target_;
};
