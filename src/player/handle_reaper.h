#pragma once
// Destroying a libmpv handle blocks for a few hundred milliseconds while its threads wind
// down, so it never happens on the UI or render thread: the last owner of a handle hands
// it to one background thread that terminates it.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct mpv_handle;

// Shared ownership of one handle: the engine holds it, and so does the video renderer
// while its render context exists (the context must be freed before the core goes).
class MpvHandle
{
public:
    explicit MpvHandle(mpv_handle *handle) : handle_(handle) {}
    ~MpvHandle();
    MpvHandle(const MpvHandle &) = delete;
    MpvHandle &operator=(const MpvHandle &) = delete;
    mpv_handle *get() const { return handle_; }

private:
    mpv_handle *handle_;
};
using MpvHandleRef = std::shared_ptr<MpvHandle>;

class HandleReaper
{
public:
    static HandleReaper &instance();
    ~HandleReaper();

    // Keeps a reference for `delay`, then drops it on the reaper thread.
    void keep(MpvHandleRef ref, std::chrono::milliseconds delay);
    // Terminates a handle on the reaper thread as soon as it gets to it.
    void destroy(mpv_handle *handle);
    // Waits until nothing is kept or waiting to be destroyed; false on time-out.
    bool waitIdle(std::chrono::milliseconds timeout);

private:
    HandleReaper() = default;
    void run();

    struct Kept
    {
        std::chrono::steady_clock::time_point due;
        MpvHandleRef ref;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Kept> kept_; // in due order: every caller uses the same delay
    std::deque<mpv_handle *> doomed_;
    int busy_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
