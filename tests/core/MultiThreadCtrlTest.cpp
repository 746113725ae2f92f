/*
 * Runs small jobs through the thread controller and checks how many pieces run at once, when
 * waiting returns and whether the output depends on the thread count. RunJob makes one worker per
 * piece and hands it to StartThread, which blocks while no slot is free; the worker fills its
 * range, updates the shared JobStats and then frees its slot. Workers hold references to the
 * statistics and the output, so WaitThreads has to come before either is checked or goes out of
 * scope. The last test runs a worker outside the slots.
 */
#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/FilterThreadCount.h"
#include "core/MultiThreadCtrl.h"
#include "platform/Clock.h"
#include "support/ScopedThreadCount.h"

namespace {

using vxtest::ScopedThreadCount;

// One instance is shared by the workers of a job, which change it at the same time, hence the
// atomics. It has to outlive them. The gate starts open; a test that wants workers held must close
// it before starting any.
struct JobStats {
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> finished{0};
    std::atomic<bool> gateOpen{true};
};

// One piece of a job: fills its own range of the output, as the filters do
// with their slabs, and keeps count of how many pieces run at the same time.
class PieceWorker : public MultiThreadThread_cls {
public:
    PieceWorker(wxThreadKind kind, JobStats& stats, std::vector<int>& out, int begin, int end, int holdMs)
        : MultiThreadThread_cls(kind), stats_(stats), out_(out), begin_(begin), end_(end), holdMs_(holdMs)
    {
    }

protected:
    ExitCode Entry() override
    {
        const int now = ++stats_.running;
        int seen = stats_.maxRunning.load();
        // Raises the maximum without a lock. If another worker changes it first, the failed
        // exchange reloads seen and the loop tries again: with now 3 and seen 1, a 2 stored
        // meanwhile leads to a second try, and a 4 ends the loop.
        while (now > seen && !stats_.maxRunning.compare_exchange_weak(seen, now)) {
        }
        while (!stats_.gateOpen.load()) platform::SleepMs(1);
        platform::SleepMs(holdMs_);
        // Values are never negative, so a -1 left in the output marks an element nobody wrote.
        // Adding begin_ makes the value depend on where the piece starts: outputs can be compared
        // only between jobs cut into the same number of pieces.
        for (int i = begin_; i < end_; ++i) out_[i] = i * i % 251 + begin_;
        // Leave the count before the slot: the next worker may start at once.
        --stats_.running;
        // Counted before the slot is released, because WaitThreads may return as soon as the slots
        // are free and the tests read this number right after it.
        ++stats_.finished;
        ReleaseSlot();
        return 0;
    }

private:
    JobStats& stats_;
    std::vector<int>& out_;
    int begin_;
    int end_;
    int holdMs_;
};

// Runs a job of `pieces` pieces over `out`, in the calling pattern of the filters.
std::vector<PieceWorker*> RunJob(MultiThreadCtrl_cls& ctrl, wxThreadKind kind, JobStats& stats,
                                 std::vector<int>& out, int pieces, int holdMs)
{
    std::vector<PieceWorker*> joinable;
    const int size = static_cast<int>(out.size());
    for (int p = 0; p < pieces; ++p) {
        // Each piece ends where the next begins, without gap or overlap, even if the size does not
        // divide evenly: 1000 elements in 11 pieces give 0 to 90, 90 to 181 and so on, and the
        // last ends at 1000.
        auto* worker = new PieceWorker(kind, stats, out, size * p / pieces, size * (p + 1) / pieces, holdMs);
        worker->CreateOrExit();
        ctrl.StartThread(worker);
        // A detached wxThread deletes itself when it ends, so its pointer must not be used after
        // the start. Joinable ones are returned, and the caller has to free them with
        // DeleteJoinable.
        if (kind == wxTHREAD_JOINABLE) joinable.push_back(worker);
    }
    return joinable;
}

void DeleteJoinable(std::vector<PieceWorker*>& workers)
{
    for (PieceWorker* worker : workers) {
        // A joinable thread has to be joined before its object is deleted; a freed slot alone does
        // not mean that the thread has ended.
        worker->Wait();
        delete worker;
    }
    workers.clear();
}

// Polls a condition for up to two seconds; a broken slot table fails the test
// instead of hanging it.
template <typename Condition> bool WaitFor(Condition condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        platform::SleepMs(1);
    }
    // One more look after the last sleep, in case the condition came true during it.
    return condition();
}

} // namespace

TEST(MultiThreadCtrl, ThreadCountIsThePreferenceClampedToTheSixteenSlots)
{
    struct Case {
        int preference;
        int expected;
    };
    for (const Case c : {Case{INT_MIN, 1}, Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{12, 12}, Case{16, 16},
                         Case{17, 16}, Case{INT_MAX, 16}}) {
        ScopedThreadCount preference(c.preference);
        MultiThreadCtrl_cls ctrl;
        ctrl.InitThreads();
        EXPECT_EQ(ctrl.GetThreadCount(), c.expected) << "preference " << c.preference;
        EXPECT_EQ(GetFilterThreadCount(), c.expected) << "preference " << c.preference;
        EXPECT_EQ(ctrl.WaitThreads(), c.expected) << "an idle controller waits for nothing";
    }

    // The scoped preferences of the loop are gone by now, so this controller starts without any.
    MultiThreadCtrl_cls ctrl;
    ctrl.InitThreads();
    EXPECT_EQ(ctrl.GetThreadCount(), 1) << "without preferences one thread runs";
}

TEST(MultiThreadCtrl, CountOneRunsEveryPieceAfterThePrevious)
{
    ScopedThreadCount preference(1);
    MultiThreadCtrl_cls ctrl;
    ctrl.InitThreads();
    JobStats stats;
    std::vector<int> out(64, -1);
    RunJob(ctrl, wxTHREAD_DETACHED, stats, out, 8, 2);
    EXPECT_EQ(ctrl.WaitThreads(), 1);
    EXPECT_EQ(stats.finished.load(), 8);
    EXPECT_EQ(stats.maxRunning.load(), 1);
}

TEST(MultiThreadCtrl, WaitReturnsOnceFewerPiecesThanSlotsAreDone)
{
    ScopedThreadCount preference(4);
    MultiThreadCtrl_cls ctrl;
    ctrl.InitThreads();
    JobStats stats;
    std::vector<int> out(30, -1);
    // Three pieces for four slots leave one slot that was never taken, and waiting must not hang
    // on it. The hold of 20 ms makes it likely that pieces are still at work when WaitThreads is
    // called. It returns the thread count 4, not the number of pieces.
    RunJob(ctrl, wxTHREAD_DETACHED, stats, out, 3, 20);
    EXPECT_EQ(ctrl.WaitThreads(), 4);
    EXPECT_EQ(stats.finished.load(), 3);
    EXPECT_EQ(stats.running.load(), 0);
    for (int i = 0; i < 30; ++i) EXPECT_NE(out[i], -1) << "voxel " << i << " written before WaitThreads returned";
}

// Holds every worker at a gate so that the slots fill up: the starter must
// block on the first piece beyond the thread count until a slot comes free.
TEST(MultiThreadCtrl, NeverRunsMoreWorkersThanTheClampedCount)
{
    struct Case {
        int preference;
        int pieces;
        int slots;
    };
    for (const Case c : {Case{0, 3, 1}, Case{3, 7, 3}, Case{17, 18, 16}}) {
        SCOPED_TRACE(testing::Message() << "preference " << c.preference);
        ScopedThreadCount preference(c.preference);
        MultiThreadCtrl_cls ctrl;
        ctrl.InitThreads();
        JobStats stats;
        stats.gateOpen = false;
        std::vector<int> out(c.pieces * 4, -1);
        std::atomic<bool> starterDone{false};
        // StartThread is expected to block, so the job is started from a thread of its own; this
        // one must stay free to open the gate.
        std::thread starter([&] {
            RunJob(ctrl, wxTHREAD_DETACHED, stats, out, c.pieces, 0);
            starterDone = true;
        });

        // An EXPECT and not an ASSERT: leaving the test here would destroy a std::thread that is
        // not joined, which ends the whole program.
        EXPECT_TRUE(WaitFor([&] { return stats.running.load() == c.slots; }));
        // Gives a surplus piece time to show itself; without the pause the count could be read
        // before a wrongly started worker has added itself.
        platform::SleepMs(30);
        EXPECT_EQ(stats.running.load(), c.slots) << "a piece started without a free slot";
        EXPECT_FALSE(starterDone.load()) << "StartThread returned while every slot was taken";

        stats.gateOpen = true;
        // The starter must be done before WaitThreads, or pieces could still be started after the
        // wait.
        starter.join();
        ctrl.WaitThreads();
        EXPECT_EQ(stats.finished.load(), c.pieces);
        EXPECT_EQ(stats.maxRunning.load(), c.slots);
    }
}

TEST(MultiThreadCtrl, ResultIsTheSameForEveryThreadCountAndThreadKind)
{
    constexpr int kVoxels = 1000;
    std::vector<int> serial(kVoxels, -1);
    {
        ScopedThreadCount preference(1);
        MultiThreadCtrl_cls ctrl;
        ctrl.InitThreads();
        JobStats stats;
        // The serial run uses 11 pieces like the runs below, since the values contain the start of
        // the piece.
        RunJob(ctrl, wxTHREAD_DETACHED, stats, serial, 11, 0);
        ctrl.WaitThreads();
    }
    ASSERT_EQ(std::count(serial.begin(), serial.end(), -1), 0);
    for (const int count : {2, 5, 16}) {
        for (const wxThreadKind kind : {wxTHREAD_DETACHED, wxTHREAD_JOINABLE}) {
            ScopedThreadCount preference(count);
            MultiThreadCtrl_cls ctrl;
            ctrl.InitThreads();
            JobStats stats;
            std::vector<int> out(kVoxels, -1);
            auto joinable = RunJob(ctrl, kind, stats, out, 11, 0);
            ctrl.WaitThreads();
            EXPECT_EQ(out, serial) << count << " threads, kind " << kind;
            DeleteJoinable(joinable);
        }
    }
}

// The main window's start-up threads are not started through the slots and
// report their end through a done flag instead.
TEST(MultiThreadCtrl, ThreadOutsideTheSlotsSetsItsDoneFlag)
{
    JobStats stats;
    std::vector<int> out(8, -1);
    WorkerSlotFlag done{0};
    // The worker may live on the stack because it is joinable; a detached one deletes itself and
    // would need new. The flag is set before Run, so the thread finds it when it calls
    // ReleaseSlot.
    PieceWorker worker(wxTHREAD_JOINABLE, stats, out, 0, 8, 0);
    worker.SetDoneFlag(&done);
    worker.CreateOrExit();
    ASSERT_EQ(worker.Run(), wxTHREAD_NO_ERROR);
    EXPECT_TRUE(WaitFor([&] { return done.load() == 1; }));
    // The flag goes up while Entry is still running, so the thread has to be joined before worker
    // and done leave the scope.
    worker.Wait();
    EXPECT_EQ(out[7], 7 * 7 % 251);
}
