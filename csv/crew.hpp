#pragma once
// The batch's threads, kept for a whole run and set on one job a round.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rodtemp::csv {

// Threads kept for the whole run. start() sets `count` of them on a job;
// wait() returns when all of them are done with it.
class Crew {
public:
    // The threads start with the first job that needs them.
    explicit Crew(std::size_t size) : size_(size) {}
    ~Crew() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& member : members_) member.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    void start(std::function<void()> job, std::size_t count) {
        count = std::min(count, size_);
        while (members_.size() < count) {
            const std::size_t i = members_.size();
            members_.emplace_back([this, i, seen = round_] { serve(i, seen); });
        }
        {
            const std::lock_guard lock(mutex_);
            job_ = std::move(job);
            count_ = count;
            running_ = count_;
            ++round_;
        }
        wake_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
    }

private:
    // Member i, from the round after `seen` on: the first `count` members
    // take part in a round.
    void serve(std::size_t i, std::uint64_t seen) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            // A member with no part in this round may wake only in the next:
            // the round cannot end before every part in it is done.
            if (i >= count_) continue;
            lock.unlock();
            job_();
            lock.lock();
            if (--running_ == 0) done_.notify_one();
        }
    }

    std::size_t size_;
    std::vector<std::thread> members_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void()> job_;
    std::size_t count_ = 0;
    std::size_t running_ = 0;
    std::uint64_t round_ = 0;
    bool stopping_ = false;
};

}  // namespace rodtemp::csv
