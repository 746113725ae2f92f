/*
 * Resolves the number of slice readers from the installed source and the processor count; the
 * source pointer is atomic, so it may be installed and read on different threads.
 */
#include "core/ImageReaderThreadCount.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
std::atomic<ImageReaderThreadSource*> installedReaderSource{nullptr};
} // namespace

void SetImageReaderThreadSource(ImageReaderThreadSource* source) { installedReaderSource.store(source); }

int ResolveImageReaderThreads(ImageReaderThreadSource* source, unsigned processors)
{
    const long long machine = processors < 1 ? 1 : processors;
    if (!source) return 1;
    // Comes before the on/off test, so a stored 16 becomes 8 on eight processors even while
    // multi-threading is off.
    if (source->GetThreadNumImgRead() > machine) source->SetThreadNumImgRead(machine);
    if (!source->IsMultiThreadImgRead()) return 1;
    const long long wanted = std::max(1LL, source->GetThreadNumImgRead());
    return static_cast<int>(std::min({wanted, machine, static_cast<long long>(kMaxImageReaderThreads)}));
}

int GetImageReaderThreadCount()
{
    static const unsigned processors = std::thread::hardware_concurrency();
    return ResolveImageReaderThreads(installedReaderSource.load(), processors);
}
