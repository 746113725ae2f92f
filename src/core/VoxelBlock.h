#pragma once
// Uninitialised byte blocks for volumes, their copies and read buffers.
//
// Frames are freed and read again all the time (eviction during playback
// drops one frame and reads the next, of the same size), and the first touch
// of a fresh page costs a page fault, which for a large volume can cost more
// than reading the file. Freed blocks of at least 1 MB are therefore kept, a
// few and up to 256 MB in all, and handed out again for a request of exactly
// their size. Blocks are not zeroed: every user fills what it reads.
//
// Thread-safe; allocation failure answers null, never throws.
#include <cstdint>
#include <memory>

struct VoxelBlockDeleter {
    uint64_t bytes = 0;
    void operator()(uint8_t* block) const;
};

using VoxelBlock = std::unique_ptr<uint8_t[], VoxelBlockDeleter>;

VoxelBlock AllocateVoxelBlock(uint64_t bytes);

// Frees the kept blocks (for example when all data is closed).
void ReleaseVoxelBlockCache();
// Bytes held in the cache now.
uint64_t VoxelBlockCacheBytes();
