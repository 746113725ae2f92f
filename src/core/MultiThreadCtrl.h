#pragma once
// Worker-thread slots: how a long job runs its pieces on at most N threads.
//
// A job (a filter pass, the marching cubes, the stream lines) cuts its work
// into independent pieces, each done by one worker thread that writes only
// its own part of the output. MultiThreadCtrl_cls, a mix-in of the classes
// that run such jobs, holds up to sixteen one-byte slot flags (1 free, 0
// taken). StartThread hands a worker the first free slot among the first
// "thread count" slots, waiting for one to come free; the worker's last act
// is to set its flag back to 1. WaitThreads returns once every slot is free.
//
// There are no locks: the starter polls the flags with 1 ms sleeps. The flags
// are atomic, and a worker releases its slot with release order while the
// starter reads with acquire order, so everything a worker wrote is visible to
// the starter once WaitThreads has returned; results therefore do not depend
// on timing or on the thread count, as long as the pieces are disjoint.
//
// Calling pattern: InitThreads(); for each piece { new worker; CreateOrExit();
// StartThread(worker); } WaitThreads(). InitThreads frees all slots, so it is
// called only between jobs, never while a worker of the last job still runs.
#include <array>
#include <atomic>

#include <wx/thread.h>

#include "core/FilterThreadCount.h"

using WorkerSlotFlag = std::atomic<unsigned char>;

// Base of every worker thread. Entry() stays pure: each task supplies it and
// ends it with ReleaseSlot() followed by `return 0`.
class MultiThreadThread_cls : public wxThread {
public:
    // Detached workers delete themselves when Entry returns; joinable ones are
    // waited for and deleted by their job.
    explicit MultiThreadThread_cls(wxThreadKind kind = wxTHREAD_DETACHED);

    // The slot flag handed back at the end; set by MultiThreadCtrl_cls::StartThread.
    void SetSlot(WorkerSlotFlag* slot) { slot_ = slot; }
    // For threads not started through the slots (the start-up threads): a
    // flag set to 1 when the thread has finished its work.
    void SetDoneFlag(WorkerSlotFlag* done) { doneFlag_ = done; }

    // wxThread::Create, and on failure the end of the program: a job cannot
    // go on with a piece missing.
    void CreateOrExit();

protected:
    // The last thing Entry does: after this the job may read the output and
    // free everything, including the flags, so the worker touches nothing of
    // the job afterwards.
    void ReleaseSlot();

private:
    WorkerSlotFlag* slot_ = nullptr;
    WorkerSlotFlag* doneFlag_ = nullptr;
};

class MultiThreadCtrl_cls {
public:
    MultiThreadCtrl_cls();
    // A copy is a new controller with the same count and every slot free: the
    // slots belong to the workers of the original's job, not to the copy.
    MultiThreadCtrl_cls(const MultiThreadCtrl_cls& other);
    MultiThreadCtrl_cls& operator=(const MultiThreadCtrl_cls& other);

    // Takes the thread count from the preferences (clamped to 1..16) and frees
    // every slot. Called at the start of each job.
    void InitThreads();
    // Runs the created worker in the first free slot, waiting until one is
    // free. Always sleeps 1 ms after a scan, the successful one too. A worker
    // that cannot be run ends the program.
    void StartThread(MultiThreadThread_cls* worker);
    // Returns once every slot below the thread count is free; answers the count.
    int WaitThreads();

    int GetThreadCount() const { return threadCount_; }

private:
    int threadCount_ = 1;
    std::array<WorkerSlotFlag, kMaxWorkerThreads> slots_;

    void FreeAllSlots();
};
