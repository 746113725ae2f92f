#pragma once
// Stands in for the preferences' filter thread count for the length of a test.
#include "core/FilterThreadCount.h"

namespace vxtest {

class ScopedThreadCount : public FilterThreadCountSource {
public:
    explicit ScopedThreadCount(int count) : count_(count) { SetFilterThreadCountSource(this); }
    ~ScopedThreadCount() override { SetFilterThreadCountSource(nullptr); }
    int GetFilterThreadCount() const override { return count_; }

private:
    int count_;
};

} // namespace vxtest
