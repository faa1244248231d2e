/*
 * Runs the posted jobs one after another, in posting order, on a single thread.
 */
#include "platform/content/BackgroundLoader.h"

namespace platform {

// The thread may start working at once, which is why it is declared last: the mutex, queue and
// flag exist by then.
BackgroundLoader::BackgroundLoader() : thread_([this] { work(); }) {}

BackgroundLoader::~BackgroundLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundLoader::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundLoader::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to finish
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so post() need not wait for a job.
        job();
    }
}

}  // namespace platform
