#pragma once
// Texels of a frame's 3D image made ahead, on a thread of their own, while
// the GUI thread goes on with other work.
//
// Making RGBA or luminance-alpha texels from the voxels costs about half of
// OpenGL's own copy of them, and only the GUI thread, which holds the
// context, can make that copy. When a frame is prepared before it is shown
// (playback, prefetching, the idle preparation after a colour change), its
// texels are made here first and the upload finds them complete: the GUI
// thread then only copies.
//
// A job is described by its recipe: the voxels it reads, how many, the bytes
// per texel and a digest of everything else the texels depend on (format,
// colour table, luminance factor). The upload asks whether the job was made
// for the recipe it would use now, so texels made from older settings are
// never uploaded.
//
// The job reads the frame's voxels while it runs: whoever frees or rewrites
// them stops it first (the frame does in FreeVolume and before its filters
// rewrite the filtered block). Stop cancels a running job at its next chunk,
// waits for it and frees its texels. Every call is made on one thread, the
// frame's; only the fill runs on the job's.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/VoxelBlock.h"

class FrameTexelJob_cls {
public:
    struct Recipe {
        const uint8_t* voxels = nullptr;
        uint64_t count = 0;
        uint32_t bytesPerTexel = 0;
        uint64_t digest = 0;
        bool operator==(const Recipe&) const = default;
    };
    // Writes the texels of voxels first..first+count-1 at `texels`; runs on
    // the job's thread and must not throw.
    using Fill = std::function<void(uint8_t* texels, uint64_t first, uint64_t count)>;

    FrameTexelJob_cls() = default;
    FrameTexelJob_cls(const FrameTexelJob_cls&) = delete;
    FrameTexelJob_cls& operator=(const FrameTexelJob_cls&) = delete;
    ~FrameTexelJob_cls() { Stop(); }

    // Stops any earlier job and starts this one. False when the memory for
    // the texels or the thread could not be had: nothing runs then, and the
    // caller makes its texels the way it did without a job.
    bool Start(const Recipe& recipe, Fill fill);
    // The job started last is for this recipe and was not stopped since.
    bool IsFor(const Recipe& recipe) const { return started_ && recipe_ == recipe; }
    bool IsReady() const { return started_ && ready_.load(std::memory_order_acquire); }
    // Waits for the job to end; its texels, or null when no job was started.
    const uint8_t* Wait();
    void Stop();
    // The memory the job holds for its texels.
    uint64_t GetBytes() const { return started_ ? recipe_.count * recipe_.bytesPerTexel : 0; }

    // Voxels per chunk between two looks at the cancel flag.
    static constexpr uint64_t kChunkVoxels = uint64_t{1} << 20;

    // Tests: every job started from now on first calls the gate on its own
    // thread, with its cancel flag, and fills nothing before the gate
    // returns; a test holds its jobs there to see them running, whatever
    // the machine's load. The gate must return once the flag is set. Empty
    // (the default): no gate.
    using StartGate = std::function<void(const std::atomic<bool>& cancelled)>;
    static void SetStartGate(StartGate gate);

private:
    Recipe recipe_;
    bool started_ = false;
    VoxelBlock texels_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> ready_{false};
};

// A digest of bytes, for recipes: FNV-1a, continued from `seed`.
uint64_t DigestBytes(const void* bytes, uint64_t count, uint64_t seed = 14695981039346656037ull);
