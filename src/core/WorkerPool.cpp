/*
 * Shares one job at a time between the calling thread and parked helper threads. Run publishes the
 * body and the task count, wakes the first helper and draws tasks itself; the helpers draw from
 * the same counter. A second counter tells how many helpers are still in the job, and Run returns
 * only when it reaches zero, because the body belongs to the caller.
 */
#include "core/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"

namespace {

class WorkerPool {
public:
    ~WorkerPool()
    {
        // Set before the wake-ups, so that a woken helper sees it and leaves before it touches any
        // job data.
        quit_.store(true, std::memory_order_release);
        helpersWanted_ = 0;
        for (auto& helper : helpers_) Wake(*helper);
        for (auto& helper : helpers_) helper->thread.join();
    }

    void Run(int threads, int tasks, const std::function<void(int, int)>& body)
    {
        // No more workers than tasks: 8 threads for 3 tasks make 3 workers, the caller and two
        // helpers.
        const int workers = std::min(ClampThreadCount(threads), tasks);
        bool idle = false;
        // A busy pool is not waited for: a task that starts a job of its own would otherwise wait
        // for the job it is part of.
        if (workers <= 1 || !busy_.compare_exchange_strong(idle, true, std::memory_order_acquire)) {
            for (int task = 0; task < tasks; ++task) body(0, task);
            return;
        }
        Grow(workers - 1);
        body_ = &body;
        taskCount_ = tasks;
        nextTask_.store(0, std::memory_order_relaxed);
        helpersWanted_ = workers - 1;
        // Must be set before the first wake, since a helper may finish and count itself out at
        // once.
        running_.store(workers - 1, std::memory_order_relaxed);
        // The release in Wake publishes the job to the helper it wakes. The
        // first helper wakes the others: a woken thread may take the waker's
        // core at once, and the caller had better be working by then.
        Wake(*helpers_[0]);
        Work(0);
        // Helpers that leave before the last one change the count without a notification, so the
        // value is read again after each wait.
        for (int left = running_.load(std::memory_order_acquire); left != 0;
             left = running_.load(std::memory_order_acquire)) {
            running_.wait(left, std::memory_order_acquire);
        }
        body_ = nullptr;
        busy_.store(false, std::memory_order_release);
    }

private:
    struct Helper {
        std::atomic<std::uint32_t> jobs{0}; // jobs handed to this helper so far
        std::thread thread;
    };

    // Held by pointer, so a Helper keeps its address when the vector grows; its thread holds a
    // reference to it.
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> quit_{false};
    const std::function<void(int, int)>* body_ = nullptr;
    int taskCount_ = 0;
    int helpersWanted_ = 0;
    std::atomic<int> nextTask_{0};
    std::atomic<int> running_{0};

    static void Wake(Helper& helper)
    {
        helper.jobs.fetch_add(1, std::memory_order_release);
        helper.jobs.notify_one();
    }

    void Work(int worker)
    {
        for (;;) {
            // Each index goes to exactly one worker. With 3 tasks and 2 workers, 0, 1 and 2 are
            // run, and the draws of 3 and 4 send the workers out. Relaxed order is enough, as jobs
            // and running_ publish the data.
            const int task = nextTask_.fetch_add(1, std::memory_order_relaxed);
            if (task >= taskCount_) return;
            (*body_)(worker, task);
        }
    }

    void Grow(int count)
    {
        while (static_cast<int>(helpers_.size()) < count) {
            auto helper = std::make_unique<Helper>();
            // Number 0 is the caller, so helpers_[0] is worker 1.
            const int worker = static_cast<int>(helpers_.size()) + 1;
            Helper* self = helper.get();
            try {
                helper->thread = std::thread([this, self, worker] { Serve(*self, worker); });
            } catch (const std::system_error&) {
                FatalErrorExit(nullptr, "Error!", "Can't create thread");
            }
            helpers_.push_back(std::move(helper));
        }
    }

    void Serve(Helper& helper, int worker)
    {
        std::uint32_t served = 0;
        for (;;) {
            // Returns at once when jobs has already moved past served, so a wake sent before the
            // wait is not lost.
            helper.jobs.wait(served, std::memory_order_acquire);
            served = helper.jobs.load(std::memory_order_acquire);
            if (quit_.load(std::memory_order_acquire)) return;
            if (worker == 1) {
                // With 4 workers helpersWanted_ is 3, and helpers_[1] and helpers_[2] are woken
                // here. This helper has not yet counted itself out, so Run cannot return and let
                // another job change these members.
                for (int h = 1; h < helpersWanted_; ++h) Wake(*helpers_[h]);
            }
            Work(worker);
            // The last helper out wakes the caller; after this the job may be
            // gone, so nothing of it is touched again.
            if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) running_.notify_one();
        }
    }
};

WorkerPool& SharedPool()
{
    static WorkerPool pool;
    return pool;
}

} // namespace

void RunWorkerTasks(int threads, int tasks, const std::function<void(int, int)>& body)
{
    if (tasks <= 0) return;
    SharedPool().Run(threads, tasks, body);
}
