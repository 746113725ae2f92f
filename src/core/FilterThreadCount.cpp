/*
 * Keeps the installed source in an atomic pointer. Each getter loads it once, so the null test and
 * the call use the same source even if another is installed meanwhile.
 */
#include "core/FilterThreadCount.h"

#include <atomic>

namespace {
std::atomic<const FilterThreadCountSource*> installedSource{nullptr};
} // namespace

void SetFilterThreadCountSource(const FilterThreadCountSource* source) { installedSource.store(source); }

int GetFilterThreadCount()
{
    const FilterThreadCountSource* source = installedSource.load();
    return source ? ClampThreadCount(source->GetFilterThreadCount()) : 1;
}

int GetFilterBatchSize()
{
    const FilterThreadCountSource* source = installedSource.load();
    return source ? ClampThreadCount(source->GetFilterBatchSize()) : 1;
}
