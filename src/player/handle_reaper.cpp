/*
 * Works off two queues on one background thread, under one mutex: references held until a due
 * time, and raw handles to terminate. They are linked: dropping the last reference runs
 * MpvHandle's destructor, which queues the raw handle for a later pass of the loop. The thread
 * starts with the first entry and ends when the singleton is destroyed.
 */
#include "handle_reaper.h"

#include "mpv_library.h"

#include <algorithm>

MpvHandle::~MpvHandle()
{
    HandleReaper::instance().destroy(handle_);
}

HandleReaper &HandleReaper::instance()
{
    static HandleReaper reaper;
    return reaper;
}

HandleReaper::~HandleReaper()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void HandleReaper::keep(MpvHandleRef ref, std::chrono::milliseconds delay)
{
    {
        std::lock_guard lock(mutex_);
        Kept entry{std::chrono::steady_clock::now() + delay, std::move(ref)};
        // An entry goes behind those with the same due time, so equal ones keep their arrival
        // order.
        auto at = std::upper_bound(kept_.begin(), kept_.end(), entry.due,
                                   [](auto due, const Kept &k) { return due < k.due; });
        kept_.insert(at, std::move(entry));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void HandleReaper::destroy(mpv_handle *handle)
{
    {
        std::lock_guard lock(mutex_);
        doomed_.push_back(handle);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

bool HandleReaper::waitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // busy_ covers an item that has left its queue but is still being worked on without the lock.
    return idle_.wait_for(lock, timeout, [this] { return kept_.empty() && doomed_.empty() && busy_ == 0; });
}

void HandleReaper::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!doomed_.empty()) {
            mpv_handle *handle = doomed_.front();
            doomed_.pop_front();
            ++busy_;
            lock.unlock();
            mpv().terminate_destroy(handle);
            lock.lock();
            --busy_;
        } else if (!kept_.empty() && (stopping_ || kept_.front().due <= std::chrono::steady_clock::now())) {
            MpvHandleRef ref = std::move(kept_.front().ref);
            kept_.pop_front();
            ++busy_;
            // The unlock is required: MpvHandle's destructor calls destroy(), which locks mutex_
            // itself.
            lock.unlock();
            ref.reset(); // may queue the handle in doomed_ when this was the last owner
            lock.lock();
            --busy_;
        } else if (stopping_) {
            // Reached only with both queues empty: stopping drops kept references before they are
            // due, but still terminates the handles this frees.
            return;
        } else {
            if (kept_.empty() && doomed_.empty())
                idle_.notify_all();
            if (kept_.empty())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, kept_.front().due);
        }
    }
}
