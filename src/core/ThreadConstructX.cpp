/*
 * Copies a volume, stored with x running fastest, into a block where the slices across one chosen
 * axis lie one after another. Run starts a thread on Entry, which works from the job's current
 * step until the job is complete or its time is up, and Wait joins it. Progress is kept in the
 * frame's copy job, not in this object.
 */
#include "core/ThreadConstructX.h"

#include <cstring>
#include <system_error>

#include "core/DF3Frame.h"
#include "core/MessageBox.h"

ThreadConstructX_cls::~ThreadConstructX_cls() { Wait(); }

void ThreadConstructX_cls::Run()
{
    try {
        worker = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        FatalErrorExit(GetTopLevelWindow(), "Error!", "Can't create thread!");
    }
}

void ThreadConstructX_cls::Wait()
{
    // False when no thread was started or it was joined already, so Wait may be called again, as
    // the destructor does.
    if (worker.joinable()) worker.join();
}

void ThreadConstructX_cls::Entry()
{
    ConstructXY_cls& job = frame->copyJobs[axis];
    const bool blocking = frame->copyBlocking.load() != 0;
    const uint64_t sizeX = frame->dim[0];
    const uint64_t sizeY = frame->dim[1];
    const uint64_t sizeZ = frame->dim[2];
    const uint8_t* volume = frame->volume.get();
    uint8_t* copy = axis == 0 ? frame->xOrdered.get() : frame->yOrdered.get();
    if (!volume || !copy) return;

    job.Start(frame->dim[axis]);
    for (uint32_t s = job.step; s < job.total;) {
        if (axis == 0) {
            // Slice x = s: rows along y, one row per z.
            uint8_t* out = copy + s * sizeY * sizeZ;
            for (uint64_t z = 0; z < sizeZ; ++z) {
                // Voxel (x, y, z) lies at x + sizeX * (y + sizeY * z), so stepping by sizeX walks
                // along y at a fixed x.
                const uint8_t* in = volume + s + sizeX * sizeY * z;
                for (uint64_t y = 0; y < sizeY; ++y) *out++ = in[sizeX * y];
            }
        } else {
            // Slice y = s: each z contributes one whole x row of the volume.
            uint8_t* out = copy + s * sizeX * sizeZ;
            for (uint64_t z = 0; z < sizeZ; ++z, out += sizeX)
                std::memcpy(out, volume + sizeX * (s + sizeY * z), sizeX);
        }
        // Advanced only after the whole slice is written, so step never counts a partial one. The
        // time is checked afterwards, so a run with slices left finishes at least one.
        job.step = ++s;
        if (job.IsTimeUp(blocking)) break;
    }
}
