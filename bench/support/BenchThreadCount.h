#pragma once
// The filter thread count a benchmark sets for its cases.
#include "core/FilterThreadCount.h"

namespace vxbench {

class BenchThreadCount : public FilterThreadCountSource {
public:
    int count = 1;
    int GetFilterThreadCount() const override { return count; }
};

} // namespace vxbench
