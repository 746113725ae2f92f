/*
 * Fills a texel block chunk by chunk on a worker thread. Start launches the work, Wait joins it
 * and hands out the block, and Stop cancels, joins and frees. The ready flag is set only after the
 * last chunk, so a cancelled job never yields partial texels.
 */
#include "core/FrameTexelJob.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

namespace {

// Set and read on the thread that starts jobs; each job takes its own copy.
FrameTexelJob_cls::StartGate& JobStartGate()
{
    static FrameTexelJob_cls::StartGate gate;
    return gate;
}

} // namespace

void FrameTexelJob_cls::SetStartGate(StartGate gate) { JobStartGate() = std::move(gate); }

bool FrameTexelJob_cls::Start(const Recipe& recipe, Fill fill)
{
    // Joining the earlier worker first matters: assigning to a std::thread that is still joinable
    // ends the program.
    Stop();
    if (!fill || recipe.count == 0 || recipe.bytesPerTexel == 0 ||
        recipe.count > std::numeric_limits<uint64_t>::max() / recipe.bytesPerTexel)
        return false;
    texels_ = AllocateVoxelBlock(recipe.count * recipe.bytesPerTexel);
    if (!texels_) return false;
    // Stop leaves the cancel flag set, so it is cleared before the new worker can look at it.
    cancel_.store(false);
    ready_.store(false);
    try {
        worker_ = std::thread([this, recipe, fill = std::move(fill), gate = JobStartGate()] {
            if (gate) gate(cancel_);
            uint8_t* out = texels_.get();
            // 2,500,000 voxels make two chunks of 1,048,576 and a last one of 402,848.
            for (uint64_t first = 0; first < recipe.count; first += kChunkVoxels) {
                if (cancel_.load(std::memory_order_relaxed)) return;
                const uint64_t n = std::min(kChunkVoxels, recipe.count - first);
                fill(out + first * recipe.bytesPerTexel, first, n);
            }
            ready_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        texels_.reset();
        return false;
    }
    recipe_ = recipe;
    started_ = true;
    return true;
}

const uint8_t* FrameTexelJob_cls::Wait()
{
    if (!started_) return nullptr;
    if (worker_.joinable()) worker_.join();
    return ready_.load(std::memory_order_acquire) ? texels_.get() : nullptr;
}

void FrameTexelJob_cls::Stop()
{
    cancel_.store(true, std::memory_order_relaxed);
    // The worker writes into texels_, so the block may be freed only after the join.
    if (worker_.joinable()) worker_.join();
    texels_.reset();
    started_ = false;
    ready_.store(false);
    recipe_ = Recipe{};
}

uint64_t DigestBytes(const void* bytes, uint64_t count, uint64_t seed)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint64_t digest = seed;
    for (uint64_t i = 0; i < count; ++i) {
        digest ^= p[i];
        digest *= 1099511628211ull;
    }
    return digest;
}
