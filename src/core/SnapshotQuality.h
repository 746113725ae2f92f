#pragma once
// The JPEG quality (2..100) of snapshots and image sequences. The
// preferences edit it on the GUI thread while writer threads read it.
#include <atomic>

inline std::atomic<int> snapshotJpegQuality{80};
