#pragma once
// Memory of the raw triangle soups of the marching cubes.
//
// A build's soups are cut from arenas: reservations of address space with
// two streams, one for the positions and one for the normals of every
// block. Each worker claims a run of a few MiB of both streams and writes
// the blocks it marches one after the other into it, so a block's soup is
// written once, in place, and ends at its exact size without a copy. A
// block that outgrows the rest of its run moves, with what it wrote so far,
// to a new run, and a block marched in pieces by several workers is
// joined once into a run of its exact size; nothing else is ever copied.
//
// Why: the soups are large (72 bytes a triangle) and written once per
// build. Memory from the C heap for each block comes back as freshly
// faulted small pages whenever the heap returned it to the system, and on a
// virtual machine those faults cost more than the marching. An arena is
// backed by large pages where the system offers them (one fault per 2 MiB),
// and a rebuild of the same store rewinds the arenas of its last build and
// writes over pages that are already there.
//
// Ownership: every block buffer cut from an arena holds a reference to it
// (RawFloatBuffer's deleter); the arena is returned to the system when the
// last one goes, whether the soups were welded, reset or rebuilt. Buffers
// whose deleter has no arena are plain C heap blocks, freed with free().
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

class SoupArena;

struct RawFloatFree {
    SoupArena* arena = nullptr; // null: a C heap block
    void operator()(float* buffer) const;
};
using RawFloatBuffer = std::unique_ptr<float[], RawFloatFree>;

class SoupArena {
public:
    // An arena of `floats` floats per stream with one reference, held by the
    // caller; nullptr when the system refuses the address space.
    static SoupArena* Create(std::int64_t floats, bool largePages);
    SoupArena(const SoupArena&) = delete;
    SoupArena& operator=(const SoupArena&) = delete;

    void AddReference();
    // The last release returns the arena to the system.
    void Release();
    // Only the caller holds a reference: no buffer of it is alive.
    bool Unshared() const;

    float* Vertices() const { return vertices_; }
    float* Normals() const { return normals_; }
    std::int64_t Capacity() const { return capacity_; }
    std::int64_t Room() const { return capacity_ - claimed_; }

    // The offset of the next `floats` floats of each stream, or -1 when they
    // do not fit. Not thread-safe: SoupArenaSet serialises its claims.
    std::int64_t Claim(std::int64_t floats);
    // Hands the whole arena out again; only while Unshared().
    void Rewind() { claimed_ = 0; }

private:
    SoupArena() = default;
    ~SoupArena();

    std::atomic<int> references_{1};
    float* vertices_ = nullptr;
    float* normals_ = nullptr;
    std::int64_t capacity_ = 0;
    std::int64_t claimed_ = 0;
    std::size_t bytes_ = 0;
};

// The arenas of one build, shared by its workers.
class SoupArenaSet {
public:
    struct Run {
        SoupArena* arena = nullptr; // null: no memory
        float* vertices = nullptr;
        float* normals = nullptr;
        std::int64_t capacity = 0; // floats per stream
    };

    // New arenas hold `arenaFloats` floats per stream (more when one run
    // needs it); runs are at least `runFloats` long. `reused` are arenas of
    // the last build, rewound, whose references the set takes over.
    SoupArenaSet(std::int64_t arenaFloats, std::int64_t runFloats, bool largePages, std::vector<SoupArena*> reused);
    ~SoupArenaSet();
    SoupArenaSet(const SoupArenaSet&) = delete;
    SoupArenaSet& operator=(const SoupArenaSet&) = delete;

    // A run of at least `floats` floats per stream (exactly that many when
    // `exact`: a soup joined from parts). Thread-safe.
    Run Claim(std::int64_t floats, bool exact = false);

private:
    std::mutex mutex_;
    std::vector<SoupArena*> arenas_;
    std::size_t current_ = 0;
    std::int64_t arenaFloats_;
    std::int64_t runFloats_;
    bool largePages_;
};
