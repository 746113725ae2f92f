#pragma once
// Texels made on the worker pool and handed to the calling thread slab by
// slab, in order: the 3D texture upload's way of building RGBA and
// luminance-alpha texels from the voxels.
//
// Building a texel is one table look-up per voxel, and on one thread it costs
// about as much as OpenGL's own copy of the texels (Mesa copies on the calling
// thread); one after the other they doubled the upload. Here the pool's
// threads fill slabs ahead into a small ring of buffers (two per pool thread,
// each small enough to stay in a core's cache) while the calling thread, which
// holds the OpenGL context, hands the filled ones to `consume` and fills the
// next slab itself whenever none is waiting. Slabs are consumed in the order
// they are filled, not by number: each is its own range of z slices, and a
// pool thread that the system holds back then delays only its own slab, not
// all after it. So the upload costs about the larger of the two, not their
// sum, with two cores as well. Pool threads that wake late (a machine busy
// with other programs) only leave more slabs to the calling thread, which
// then costs what one thread costs.
//
// The calling thread returns only after every slab was consumed and every
// fill has ended: the voxels and tables the fill reads are those of the
// calling thread's frame, and nothing on that thread can free or rewrite
// them meanwhile. `fill(slab, texels)` may run on any worker and writes only
// its buffer; `consume(slab, texels)` runs on the calling thread only, once
// for every slab. Neither may throw. With one thread, or while the pool runs
// another job, the calling thread fills and consumes in turn, with the same
// result.
//
// No OpenGL here; the texture code passes the upload as `consume`.
#include <cstdint>
#include <functional>
#include <vector>

using TexelSlabFill = std::function<void(uint32_t slab, uint8_t* texels)>;
using TexelSlabConsume = std::function<void(uint32_t slab, const uint8_t* texels)>;

// The threads worth using: the machine's cores, at most four (beyond that
// the memory, not the look-ups, sets the pace), or the count set below.
int TexelThreadCount();
// Sets the count TexelThreadCount gives (clamped to 1..16), as on a machine
// of fewer cores; 0 gives the machine's count back.
void SetTexelThreadCount(int threads);

// Fills and consumes slabs 0..slabCount-1 of slabBytes each, every one once; `ring` is the
// caller's buffer, kept between calls, grown as needed (std::bad_alloc
// before any slab when it cannot grow). threads is clamped to 1..16.
void RunTexelSlabs(int threads, uint32_t slabCount, uint64_t slabBytes, std::vector<uint8_t>& ring,
                   const TexelSlabFill& fill, const TexelSlabConsume& consume);
