/*
 * Runs a job's workers through a fixed set of atomic slot flags. StartThread marks a free slot
 * taken, hands it to the worker and runs it; the worker frees it through ReleaseSlot, which lets
 * StartThread reuse the slot and WaitThreads return. Starting and waiting belong to one thread,
 * because finding a free slot and taking it are two separate steps.
 */
#include "core/MultiThreadCtrl.h"

#include "core/MessageBox.h"
#include "platform/Clock.h"

namespace {

[[noreturn]] void CannotStartThread() { FatalErrorExit(nullptr, "Error!", "Can't create thread"); }

constexpr unsigned char kSlotFree = 1;
constexpr unsigned char kSlotTaken = 0;

} // namespace

MultiThreadThread_cls::MultiThreadThread_cls(wxThreadKind kind) : wxThread(kind) {}

void MultiThreadThread_cls::CreateOrExit()
{
    if (Create() != wxTHREAD_NO_ERROR) CannotStartThread();
}

void MultiThreadThread_cls::ReleaseSlot()
{
    // Release order publishes the worker's output to whoever sees the flag.
    if (slot_) slot_->store(kSlotFree, std::memory_order_release);
    if (doneFlag_) doneFlag_->store(1, std::memory_order_release);
}

MultiThreadCtrl_cls::MultiThreadCtrl_cls() { FreeAllSlots(); }

MultiThreadCtrl_cls::MultiThreadCtrl_cls(const MultiThreadCtrl_cls& other) : threadCount_(other.threadCount_)
{
    FreeAllSlots();
}

// Frees this object's slots as well, so none of its own workers may still be running.
MultiThreadCtrl_cls& MultiThreadCtrl_cls::operator=(const MultiThreadCtrl_cls& other)
{
    threadCount_ = other.threadCount_;
    FreeAllSlots();
    return *this;
}

void MultiThreadCtrl_cls::FreeAllSlots()
{
    for (WorkerSlotFlag& slot : slots_) slot.store(kSlotFree, std::memory_order_relaxed);
}

void MultiThreadCtrl_cls::InitThreads()
{
    threadCount_ = GetFilterThreadCount();
    FreeAllSlots();
}

void MultiThreadCtrl_cls::StartThread(MultiThreadThread_cls* worker)
{
    for (;;) {
        bool started = false;
        for (int i = 0; i < threadCount_; ++i) {
            WorkerSlotFlag& slot = slots_[i];
            // Acquire: the slot's last worker is finished with everything it wrote.
            if (slot.load(std::memory_order_acquire) != kSlotFree) continue;
            // Taken before Run: a quick worker could otherwise free the slot first, and this late
            // store would leave it taken for good, with WaitThreads never returning.
            slot.store(kSlotTaken, std::memory_order_relaxed);
            worker->SetSlot(&slot);
            if (worker->Run() != wxTHREAD_NO_ERROR) CannotStartThread();
            started = true;
            break;
        }
        platform::SleepMs(1);
        if (started) return;
    }
}

int MultiThreadCtrl_cls::WaitThreads()
{
    // One pass is enough: a slot seen free stays free as long as no worker is started during the
    // wait.
    for (int i = 0; i < threadCount_; ++i) {
        while (slots_[i].load(std::memory_order_acquire) != kSlotFree) platform::SleepMs(1);
    }
    return threadCount_;
}
