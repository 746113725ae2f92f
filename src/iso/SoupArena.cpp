/*
 * Cuts paired vertex and normal runs out of reserved pages by advancing an offset, and gives the
 * pages back when an arena's reference count reaches zero. SoupArenaSet::Claim picks or creates an
 * arena under its mutex, and SoupArena::Claim then advances one offset that serves both streams.
 * Buffers count their own references, so an arena can outlive the set that created it.
 */
#include "iso/SoupArena.h"

#include <algorithm>

#include "platform/PageMemory.h"

namespace {

// With large pages both streams start on large-page boundaries.
constexpr std::int64_t kFloatsPerLargePage = static_cast<std::int64_t>(platform::kLargePageBytes / sizeof(float));
constexpr std::int64_t kFloatsPerSmallPage = 1024;

} // namespace

void RawFloatFree::operator()(float* buffer) const
{
    // A buffer from an arena points inside its pages, so it only gives up a reference and is never
    // passed to free().
    if (arena) arena->Release();
    else std::free(buffer);
}

SoupArena* SoupArena::Create(std::int64_t floats, bool largePages)
{
    if (floats <= 0 || floats > (std::int64_t{1} << 40)) return nullptr;
    const std::int64_t unit = largePages ? kFloatsPerLargePage : kFloatsPerSmallPage;
    // Rounds up to whole units: 1500 floats with the unit of 1024 become 2 * 1024 = 2048.
    const std::int64_t capacity = (floats + unit - 1) / unit * unit;
    const std::size_t bytes = 2 * static_cast<std::size_t>(capacity) * sizeof(float);
    void* pages = platform::ReservePages(bytes);
    if (!pages) return nullptr;
    if (largePages) platform::AdviseLargePages(pages, bytes);
    auto* arena = new SoupArena();
    arena->vertices_ = static_cast<float*>(pages);
    arena->normals_ = arena->vertices_ + capacity;
    arena->capacity_ = capacity;
    arena->bytes_ = bytes;
    return arena;
}

SoupArena::~SoupArena() { platform::ReleasePages(vertices_, bytes_); }

void SoupArena::AddReference() { references_.fetch_add(1, std::memory_order_relaxed); }

void SoupArena::Release()
{
    // The soups were written by other threads; their writes must be done
    // before the pages go.
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// The acquire pairs with the release in Release(), so the writes of former holders are complete
// before the arena is reused.
bool SoupArena::Unshared() const { return references_.load(std::memory_order_acquire) == 1; }

std::int64_t SoupArena::Claim(std::int64_t floats)
{
    if (floats > capacity_ - claimed_) return -1;
    const std::int64_t offset = claimed_;
    claimed_ += floats;
    return offset;
}

SoupArenaSet::SoupArenaSet(std::int64_t arenaFloats, std::int64_t runFloats, bool largePages,
                           std::vector<SoupArena*> reused)
    : arenas_(std::move(reused)), arenaFloats_(std::max<std::int64_t>(arenaFloats, 1)),
      runFloats_(std::max<std::int64_t>(runFloats, 1)), largePages_(largePages)
{
}

SoupArenaSet::~SoupArenaSet()
{
    for (SoupArena* arena : arenas_) arena->Release();
}

SoupArenaSet::Run SoupArenaSet::Claim(std::int64_t floats, bool exact)
{
    const std::int64_t length = exact ? floats : std::max(floats, runFloats_);
    std::lock_guard<std::mutex> lock(mutex_);
    // current_ never goes back: an arena too short for one request is passed over for later,
    // smaller ones too.
    for (;; ++current_) {
        if (current_ == arenas_.size()) {
            SoupArena* fresh = SoupArena::Create(std::max(length, arenaFloats_), largePages_);
            if (!fresh) return {};
            arenas_.push_back(fresh);
        }
        SoupArena* arena = arenas_[current_];
        // A run is cut short at the end of an arena rather than wasting its rest.
        const std::int64_t room = arena->Room();
        if (room >= floats) {
            // With floats 300, runFloats_ 1000 and room 400, the run gets 400, so the caller must
            // go by the returned capacity.
            const std::int64_t taken = std::min(length, room);
            const std::int64_t offset = arena->Claim(taken);
            return {arena, arena->Vertices() + offset, arena->Normals() + offset, taken};
        }
    }
}
