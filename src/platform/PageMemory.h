#pragma once
// Address space reserved straight from the system, for large buffers that
// are written once and dropped whole (the isosurface soups).
//
// A reservation costs nothing until it is written: each page is zero-filled
// and backed on first touch, and only then counts as memory in use. Touching
// a page is a page fault, which on a virtual machine can cost as much as
// writing the page many times over; large pages (2 MiB on x86-64) take one
// fault where small ones take 512. AdviseLargePages asks for them where the
// system offers them on request, and is a no-op elsewhere.
#include <cstddef>

namespace platform {

constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// `bytes` of zero-filled address space aligned to kLargePageBytes, not
// counted against the commit limit where the system allows; nullptr when
// refused. Release it with ReleasePages(start, bytes).
void* ReservePages(std::size_t bytes);
void ReleasePages(void* start, std::size_t bytes);

// Asks that [start, start + bytes) be backed by large pages.
void AdviseLargePages(void* start, std::size_t bytes);

} // namespace platform
