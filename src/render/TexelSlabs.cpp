#include "render/TexelSlabs.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"

namespace {

std::atomic<int> chosenThreads{0};

} // namespace

int TexelThreadCount()
{
    if (const int chosen = chosenThreads.load(std::memory_order_relaxed); chosen > 0) return chosen;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, 4);
}

void SetTexelThreadCount(int threads)
{
    chosenThreads.store(threads == 0 ? 0 : ClampThreadCount(threads), std::memory_order_relaxed);
}

namespace {

// The shared state of one run. Each slot of the ring is free, being filled,
// or holds a filled slab (kFilled + the slab). A pool thread takes a free
// slot before it claims a slab, so a claimed slab is always filled without
// waiting; the calling thread fills its own slabs in a buffer of its own.
class SlabRing {
public:
    SlabRing(uint32_t slabCount, uint32_t slots, uint64_t slabBytes, uint8_t* buffers, const TexelSlabFill& fill,
             const TexelSlabConsume& consume)
        : slabCount_(slabCount), slots_(slots), slabBytes_(slabBytes), buffers_(buffers), fill_(fill),
          consume_(consume), states_(new std::atomic<uint32_t>[slots]())
    {
    }

    // The calling thread: consumes filled slabs in whatever order they come
    // (each writes its own z range), and fills the next unclaimed slab
    // itself when none is waiting, so a pool thread that the system holds
    // back delays only the slab it has. A later call (the pool ran two
    // tasks on this thread, or the run's own last call) finds nothing left.
    void Consume()
    {
        consuming_.store(true);
        while (consumed_ < slabCount_) {
            const uint32_t fillsSeen = fills_.load();
            if (ConsumeFilled()) continue;
            const uint32_t slab = next_.fetch_add(1);
            if (slab < slabCount_) {
                uint8_t* own = Buffer(slots_);
                fill_(slab, own);
                consume_(slab, own);
                ++consumed_;
                continue;
            }
            // Every slab is claimed: the rest are being filled.
            if (!ConsumeFilled()) fills_.wait(fillsSeen);
        }
    }

    // A pool thread: fills slabs until all are claimed, waiting while no
    // slot is free.
    void Fill()
    {
        while (next_.load() < slabCount_) {
            const uint32_t freesSeen = frees_.load();
            const uint32_t slot = TakeFreeSlot();
            if (slot == slots_) {
                // Every slot is being filled or waits for the calling thread,
                // which frees each of them before it is done. Until it has
                // begun, it may not get a task of this job at all (the pool
                // threads took them all): it finishes the rest afterwards.
                if (!consuming_.load()) return;
                if (next_.load() < slabCount_) frees_.wait(freesSeen);
                continue;
            }
            const uint32_t slab = next_.fetch_add(1);
            if (slab >= slabCount_) {
                states_[slot].store(kFree);
                return;
            }
            fill_(slab, Buffer(slot));
            states_[slot].store(kFilled + slab, std::memory_order_release);
            fills_.fetch_add(1);
            fills_.notify_one();
        }
    }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kFilling = 1;
    static constexpr uint32_t kFilled = 2;

    uint8_t* Buffer(uint32_t slot) const { return buffers_ + uint64_t{slot} * slabBytes_; }

    uint32_t TakeFreeSlot()
    {
        for (uint32_t slot = 0; slot < slots_; ++slot) {
            uint32_t state = kFree;
            if (states_[slot].compare_exchange_strong(state, kFilling, std::memory_order_acquire)) return slot;
        }
        return slots_;
    }

    // Consumes every slot filled now; false when there was none.
    bool ConsumeFilled()
    {
        bool any = false;
        for (uint32_t slot = 0; slot < slots_; ++slot) {
            const uint32_t state = states_[slot].load(std::memory_order_acquire);
            if (state < kFilled) continue;
            consume_(state - kFilled, Buffer(slot));
            ++consumed_;
            any = true;
            states_[slot].store(kFree, std::memory_order_release);
            frees_.fetch_add(1);
            frees_.notify_all();
        }
        return any;
    }

    const uint32_t slabCount_;
    const uint32_t slots_;
    const uint64_t slabBytes_;
    uint8_t* const buffers_;
    const TexelSlabFill& fill_;
    const TexelSlabConsume& consume_;
    std::unique_ptr<std::atomic<uint32_t>[]> states_;
    std::atomic<uint32_t> next_{0};  // the next slab to claim
    std::atomic<uint32_t> fills_{0}; // fills the pool threads finished
    std::atomic<uint32_t> frees_{0}; // slots the calling thread freed
    std::atomic<bool> consuming_{false};
    uint32_t consumed_ = 0; // the calling thread's own count
};

} // namespace

void RunTexelSlabs(int threads, uint32_t slabCount, uint64_t slabBytes, std::vector<uint8_t>& ring,
                   const TexelSlabFill& fill, const TexelSlabConsume& consume)
{
    if (slabCount == 0) return;
    threads = ClampThreadCount(threads);
    // Two slots per pool thread, and the calling thread's own buffer last.
    const uint32_t slots = std::min<uint32_t>(slabCount, 2 * static_cast<uint32_t>(threads - 1));
    if (ring.size() < uint64_t{slots + 1} * slabBytes) ring.resize(uint64_t{slots + 1} * slabBytes);
    SlabRing run(slabCount, slots, slabBytes, ring.data(), fill, consume);
    // Worker 0 is this thread, the only one that may consume; when the pool
    // threads took every task, it consumes once they are done.
    RunWorkerTasks(threads, threads, [&run](int worker, int) {
        if (worker == 0)
            run.Consume();
        else
            run.Fill();
    });
    run.Consume();
}
