/*
 * Lays a linear density gradient over a volume one z slice at a time. ApplyDensityLayer settles
 * the empty, pass-through and allocation cases, then hands the slices to the pool: ThreadMakeLayer
 * fills the worker's buffer with levels and dithers it when asked, and CompositeDensityLayer
 * blends that buffer into the output. The dither runs as a second pass over the finished slice,
 * because its carry follows memory order across the row ends.
 */
#include "filters/LayerColorCurvePasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"

int32_t DensityToLayerLevel(float density)
{
    // Outside 0..1 a level leaves 16 bits, and the dither's carry stops
    // being the fractional bits above 8192.
    if (!(density > 0.0f)) return 0;
    if (density > 1.0f) density = 1.0f;
    // A density of 0.1 becomes 25.5 and then level 816, which is 25 whole density units and 16 of
    // 32 fractional parts.
    return static_cast<int32_t>(density * 255.0f * 32.0f);
}

ThreadMakeLayer::ThreadMakeLayer(uint16_t* layerStart, const DensityLayerSetup& layerSetup, const uint32_t sizes[3],
                                 uint32_t sliceIndex)
    : layer(layerStart), setup(layerSetup), dims{sizes[0], sizes[1], sizes[2]}, slice(sliceIndex)
{
}

void ThreadMakeLayer::Entry()
{
    const double direction[3] = {setup.out[0] - setup.in[0], setup.out[1] - setup.in[1], setup.out[2] - setup.in[2]};
    const double squaredLength =
        direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    const double a = setup.levelIn;
    const double span = static_cast<double>(setup.levelOut) - setup.levelIn;
    // The projection's three products, each the same double as taken voxel
    // by voxel, added in the same order: (x + y) + z.
    const double byZ = direction[2] * (static_cast<double>(slice) / dims[2] - setup.in[2]);
    std::vector<double> byX(dims[0]);
    for (uint32_t j = 0; j < dims[0]; ++j) byX[j] = direction[0] * (static_cast<double>(j) / dims[0] - setup.in[0]);
    uint16_t* value = layer;
    for (uint32_t i = 0; i < dims[1]; ++i) {
        const double byY = direction[1] * (static_cast<double>(i) / dims[1] - setup.in[1]);
        for (uint32_t j = 0; j < dims[0]; ++j) {
            double t = ((byX[j] + byY) + byZ) / squaredLength;
            // In = out divides zero by zero: the whole volume takes the in level.
            t = t >= 0.0 ? t : 0.0;
            t = t > 1.0 ? 1.0 : t;
            // With the default setup and a 4 x 4 slice, voxel (1, 1) has t = (0.25 + 0.25) / 2 =
            // 0.25 and level 816 x 0.25 = 204. As t is held in 0..1, the level stays between
            // levelIn and levelOut.
            value[j] = static_cast<uint16_t>(static_cast<int32_t>(a + span * t));
        }
        value += dims[0];
    }
    if (!setup.dither) return;
    const uint64_t sliceCount = static_cast<uint64_t>(dims[0]) * dims[1];
    int32_t carry = 0;
    for (uint64_t n = 0; n < sliceCount; ++n) {
        const int32_t carried = layer[n] + carry;
        layer[n] = static_cast<uint16_t>(carried);
        // A constant level 816 stores 816 and carries 16, then stores 832 and carries 0, so the
        // whole parts run 25, 26, 25, 26. The stored values keep their fractional bits.
        carry = carried - 32 * ((carried / 32) % 256);
    }
}

bool CompositeDensityLayer(uint8_t* output, const uint8_t* input, const uint16_t* layer, uint64_t count,
                           uint32_t mode)
{
    switch (mode) {
    case 0:
        for (uint64_t n = 0; n < count; ++n)
            output[n] = static_cast<uint8_t>(std::min(input[n] + (layer[n] >> kLayerFractionBits), 255));
        return true;
    case 1:
        for (uint64_t n = 0; n < count; ++n)
            output[n] = static_cast<uint8_t>(std::max(input[n] - (layer[n] >> kLayerFractionBits), 0));
        return true;
    case 2:
        for (uint64_t n = 0; n < count; ++n) {
            // Unlike the other modes, this one uses the fractional bits as well: layer 4080 is a
            // factor of 0.5, so a voxel of 201 gives 100.5 and is stored as 100.
            const auto scaled = static_cast<int32_t>(input[n] * (layer[n] / 255.0 / 32.0));
            output[n] = static_cast<uint8_t>(std::min(scaled, 255));
        }
        return true;
    case 3:
        for (uint64_t n = 0; n < count; ++n)
            output[n] = static_cast<uint8_t>(std::min(layer[n] >> kLayerFractionBits, 255));
        return true;
    default: return false;
    }
}

bool ApplyDensityLayer(uint8_t* output, const uint8_t* input, const uint32_t dims[3], const DensityLayerSetup& setup,
                       uint32_t mode, int threads)
{
    const uint64_t sliceCount = static_cast<uint64_t>(dims[0]) * dims[1];
    const uint64_t count = sliceCount * dims[2];
    // An empty volume counts as done, before a buffer is sized or a slice divides by its
    // dimensions.
    if (count == 0) return true;
    if (mode > 3) {
        if (output != input) std::memcpy(output, input, static_cast<size_t>(count));
        return true;
    }
    // Each worker builds one slice at a time in its own buffer, so the layer
    // never takes the volume's size twice over.
    const int workers = std::clamp(threads, 1, kMaxWorkerThreads);
    // The workers' slice buffers lie end to end in one allocation. The size is checked in 64 bits
    // before it is narrowed to size_t.
    const uint64_t layerCount = sliceCount * static_cast<uint64_t>(workers);
    if (layerCount > SIZE_MAX / sizeof(uint16_t)) return false;
    std::unique_ptr<uint16_t[]> layer(new (std::nothrow) uint16_t[static_cast<size_t>(layerCount)]);
    if (!layer) return false;
    // The task number picks the slice and the worker number picks the buffer, so two workers never
    // write the same memory. The lambda refers to locals, so the tasks must have ended before this
    // function returns.
    RunWorkerTasks(workers, static_cast<int>(dims[2]), [&](int worker, int task) {
        const uint64_t start = sliceCount * static_cast<uint32_t>(task);
        uint16_t* own = layer.get() + sliceCount * static_cast<uint32_t>(worker);
        ThreadMakeLayer(own, setup, dims, static_cast<uint32_t>(task)).Entry();
        CompositeDensityLayer(output + start, input + start, own, sliceCount, mode);
    });
    return true;
}
