/*
 * Runs one stream-line construction on a separate thread. The constructor copies the voxels,
 * points its field at the copies and starts the thread, which integrates, sets the done flag and
 * then reports the end. Cancel only raises a flag that the integration polls, so the arrays belong
 * to the thread until Wait has joined it.
 */
#include "objects/StreamBuildJob.h"

#include <system_error>

#include "core/FrameServices.h"
#include "core/MessageBox.h"

StreamBuildJob::StreamBuildJob(const uint8_t* const components[3], const StreamField& given, StreamLineArrays lines,
                               int threadCount, std::function<void(int)> progressed, std::function<void()> onFinish)
    : field(given), arrays(std::move(lines)), threads(threadCount), finished(std::move(onFinish))
{
    const size_t voxelCount = static_cast<size_t>(field.size[0]) * static_cast<size_t>(field.size[1]) *
                              static_cast<size_t>(field.size[2]);
    for (int c = 0; c < 3; ++c) {
        voxels[c].assign(components[c], components[c] + voxelCount);
        field.components[c] = voxels[c].data();
    }
    progress.total = arrays.GetSeedCount();
    progress.percentGrew = std::move(progressed);
    try {
        // Started last: the thread reads the field, the total and the callbacks without a lock, so
        // they must be complete by now.
        worker = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        FatalErrorExit(GetTopLevelWindow(), "Error!", "Can't create thread");
    }
}

StreamBuildJob::~StreamBuildJob()
{
    Cancel();
    Wait();
}

void StreamBuildJob::Wait()
{
    if (worker.joinable()) worker.join();
}

void StreamBuildJob::Entry()
{
    arrays.Integrate(field, threads, &progress);
    // Set before the callback, so whoever is told of the end already finds IsDone true.
    done.store(true);
    if (finished) finished();
}
