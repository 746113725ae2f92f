/*
 * Hands out malloc blocks and keeps large freed ones for reuse. Each VoxelBlock carries its size
 * in its deleter, which returns the block to a shared list or frees it; AllocateVoxelBlock
 * searches that list before it asks malloc. The list and its byte total change together under one
 * mutex.
 */
#include "core/VoxelBlock.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr uint64_t kSmallestKept = uint64_t{1} << 20;
constexpr uint64_t kMostKept = uint64_t{256} << 20;
constexpr size_t kMostBlocks = 4;

struct KeptBlock {
    uint8_t* block;
    uint64_t bytes;
};

std::mutex cacheMutex;
std::vector<KeptBlock> keptBlocks; // oldest first
uint64_t keptBytes = 0;
// Set once the cache is gone at exit: blocks of frames that outlive it are
// freed at once.
std::atomic<bool> cacheClosed{false};

// Declared after the mutex and the list, so it is destroyed before them and can still use both.
struct CloseCacheAtExit {
    ~CloseCacheAtExit()
    {
        ReleaseVoxelBlockCache();
        cacheClosed.store(true);
    }
} closeCacheAtExit;

uint8_t* TakeKept(uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    // Searched from the newest block back, while eviction takes from the oldest end.
    for (auto it = keptBlocks.rbegin(); it != keptBlocks.rend(); ++it) {
        if (it->bytes != bytes) continue;
        uint8_t* block = it->block;
        keptBytes -= bytes;
        // The base of a reverse iterator points one element further on, so the next one's base is
        // the element found.
        keptBlocks.erase(std::next(it).base());
        return block;
    }
    return nullptr;
}

} // namespace

void VoxelBlockDeleter::operator()(uint8_t* block) const
{
    if (!block) return;
    if (bytes >= kSmallestKept && bytes <= kMostKept && !cacheClosed.load()) {
        std::vector<uint8_t*> dropped;
        {
            std::lock_guard<std::mutex> lock(cacheMutex);
            keptBlocks.push_back({block, bytes});
            keptBytes += bytes;
            // Both limits hold again after each return: with two blocks of 100 MB kept, a third
            // makes 300 MB, and the oldest is dropped to leave 200.
            while (keptBlocks.size() > kMostBlocks || keptBytes > kMostKept) {
                dropped.push_back(keptBlocks.front().block);
                keptBytes -= keptBlocks.front().bytes;
                keptBlocks.erase(keptBlocks.begin());
            }
        }
        // Freed after the lock is released, so other threads do not wait for it.
        for (uint8_t* old : dropped) std::free(old);
        return;
    }
    std::free(block);
}

VoxelBlock AllocateVoxelBlock(uint64_t bytes)
{
    // At least one byte is requested, so a null result means failure and not an empty request.
    const uint64_t size = bytes > 0 ? bytes : 1;
    uint8_t* block = size >= kSmallestKept ? TakeKept(size) : nullptr;
    if (!block && size <= SIZE_MAX) block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    // The deleter gets the adjusted size, which is the one compared when the block is reused.
    return VoxelBlock(block, VoxelBlockDeleter{size});
}

void ReleaseVoxelBlockCache()
{
    std::vector<KeptBlock> dropped;
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        dropped.swap(keptBlocks);
        keptBytes = 0;
    }
    for (const KeptBlock& kept : dropped) std::free(kept.block);
}

uint64_t VoxelBlockCacheBytes()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    return keptBytes;
}
