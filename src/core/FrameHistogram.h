#pragma once
// The histogram of a frame's voxel values, as the preview settings draw it.
//
// Value i is log10(9999 * c_i / c_max + 1) / 4, where c_i counts the voxels
// of value i in the volume block and c_max is the largest count: 0 for an
// absent value, 1 for the most frequent one. It is built on first use, once
// the frame's body is completely read, and dropped with the volume.
#include <cstdint>
#include <memory>

class DF3Frame_cls;

class FrameHistogram_cls {
public:
    FrameHistogram_cls() = default;
    FrameHistogram_cls(const FrameHistogram_cls& other);
    FrameHistogram_cls& operator=(const FrameHistogram_cls&) = delete;

    void Build();
    void Free();
    bool IsBuilt() const { return built != 0; }
    double GetValue(int index) const { return values ? values[index] : 0.0; }

    std::unique_ptr<double[]> values;
    DF3Frame_cls* frame = nullptr;
    uint8_t allocated = 0;
    uint8_t built = 0;
};

// The sampling function of the preview settings' histogram graph (x in 0..1):
// 0.2 with no chosen histogram, 0.5 while its frame is not read yet.
double HistogramCallback(double x);
// Chooses the histogram the callback reads (null for none).
void SetCurrentHistogram(FrameHistogram_cls* histogram);
