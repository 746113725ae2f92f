/*
 * Reserves zeroed, writable memory that starts on a large-page boundary by mapping too much and
 * trimming both ends. The caller keeps the size, since ReleasePages needs it again.
 */
#include "platform/PageMemory.h"

#include <cstdint>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::uintptr_t kSmallPageBytes = 4096;

// With a unit of 4096, 5000 becomes 8192 and 4096 stays as it is.
std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

} // namespace

void* ReservePages(std::size_t bytes)
{
    // The upper limit keeps the rounding and the extra large page below from overflowing.
    if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
    const std::size_t kept = RoundUp(bytes, kSmallPageBytes);
    // Map one large page more than asked and give back what lies before the
    // first aligned address and after the reservation.
    const std::size_t length = kept + kLargePageBytes;
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_NORESERVE)
    flags |= MAP_NORESERVE;
#endif
    void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(mapping);
    // Rounds up to the next boundary; the mask works only while kLargePageBytes is a power of two.
    const auto aligned = (begin + kLargePageBytes - 1) & ~(static_cast<std::uintptr_t>(kLargePageBytes) - 1);
    if (aligned > begin) ::munmap(mapping, aligned - begin);
    const std::uintptr_t end = begin + length;
    if (end > aligned + kept) ::munmap(reinterpret_cast<void*>(aligned + kept), end - (aligned + kept));
    return reinterpret_cast<void*>(aligned);
}

void ReleasePages(void* start, std::size_t bytes)
{
    // Rounds just as ReservePages does, so the same byte count unmaps the whole reservation.
    if (start && bytes) ::munmap(start, RoundUp(bytes, kSmallPageBytes));
}

void AdviseLargePages(void* start, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    if (start && bytes) ::madvise(start, bytes, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

} // namespace platform
