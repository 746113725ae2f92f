/*
 * Evaluates the level curve in double precision and applies it to voxels through a 256-entry byte
 * table. LevelCurveValue picks the ramp, then adds gamma, offset and output window;
 * BuildLevelTable samples it once per byte value, and ApplyLevelTable only looks bytes up, alone
 * or in two halves.
 */
#include "filters/LevelCurve.h"

#include <cmath>

#include "core/WorkerPool.h"

namespace {

constexpr double kPi = 3.141592653589793;

// One worker's range, copied through the table in the widest block its
// length is a multiple of; the compiler unrolls the fixed-size inner loops.
template <int Block> void MapBlocks(uint8_t* out, const uint8_t* in, uint64_t begin, uint64_t end, const uint8_t* table)
{
    // The loop writes whole blocks, so the length must be a multiple of Block or it would run past
    // the end.
    for (uint64_t i = begin; i < end; i += Block)
        for (int k = 0; k < Block; ++k) out[i + k] = table[in[i + k]];
}

void MapRange(uint8_t* out, const uint8_t* in, uint64_t begin, uint64_t end, const uint8_t* table)
{
    const uint64_t length = end - begin;
    if (length % 8 == 0) {
        MapBlocks<8>(out, in, begin, end, table);
    } else if (length % 4 == 0) {
        MapBlocks<4>(out, in, begin, end, table);
    } else if (length % 2 == 0) {
        MapBlocks<2>(out, in, begin, end, table);
    } else {
        MapBlocks<1>(out, in, begin, end, table);
    }
}

} // namespace

LevelCurve LevelCurve::FromValues(const double* values, bool smooth)
{
    LevelCurve curve;
    curve.smooth = smooth;
    if (!values) return curve;
    curve.inMin = values[0];
    curve.inMax = values[1];
    curve.outMin = values[2];
    curve.outMax = values[3];
    curve.gamma = values[4];
    curve.offset = values[5];
    return curve;
}

double LevelLinearRamp(const LevelCurve& curve, double x)
{
    if (curve.inMax > curve.inMin) {
        if (x < curve.inMin) return 0.0;
        if (x >= curve.inMax) return 1.0;
        return (x - curve.inMin) / (curve.inMax - curve.inMin);
    }
    // With both limits at 0.5, 0.4 gives 1 and 0.5 gives 0, so the division below is never reached
    // with a zero width.
    if (x < curve.inMax) return 1.0;
    if (x >= curve.inMin) return 0.0;
    return 1.0 - (x - curve.inMax) / (curve.inMin - curve.inMax);
}

double LevelSmoothRamp(double t)
{
    const double s = std::sqrt(1.0 - std::exp(-4.0 * t * t / kPi));
    return t >= 0.0 ? s : -s;
}

double LevelCurveValue(const LevelCurve& curve, double x)
{
    double a = 0.0;
    const double width = curve.inMax - curve.inMin;
    if (curve.smooth && width != 0.0) {
        // For a window of 0.2 to 0.6, x = 0.4 gives t = 2 - 2 = 0 and a = 0.5. A reversed window
        // has a negative width, which flips t and so inverts the ramp.
        const double t = 2.0 * x / width - (curve.inMax + curve.inMin) / width;
        a = (LevelSmoothRamp(t) + 1.0) / 2.0;
    } else {
        a = LevelLinearRamp(curve, x);
    }
    a = std::pow(a, curve.gamma) + curve.offset;
    // The negated test also catches NaN. Infinity passes, as from a ramp of 0 with a negative
    // gamma, and is left to LevelTableByte.
    if (!(a >= 0.0)) a = 0.0;
    return curve.outMin + (curve.outMax - curve.outMin) * a;
}

uint8_t LevelTableByte(double curveValue)
{
    const double scaled = curveValue * 255.0;
    if (!(scaled > 0.0)) return 0; // negative, zero and NaN
    // Saturating comes before the cast, since converting a double outside the byte's range is
    // undefined. A value of 0.5 scales to 127.5 and gives 127.
    if (scaled >= 255.0) return 255;
    return static_cast<uint8_t>(scaled);
}

void BuildLevelTable(const LevelCurve& curve, uint8_t table[256])
{
    for (int i = 0; i < 256; ++i) table[i] = LevelTableByte(LevelCurveValue(curve, i / 255.0));
}

void ApplyLevelTable(uint8_t* out, const uint8_t* in, uint64_t count, const uint8_t table[256], int threads)
{
    if (threads < 2) {
        MapRange(out, in, 0, count, table);
        return;
    }
    RunWorkerTasks(2, 2, [&](int, int k) {
        // Both halves compute their shared border alike, so an odd count leaves no gap: 5 voxels
        // split into 0..2 and 2..5, ends excluded.
        const uint64_t half = static_cast<uint64_t>(k);
        MapRange(out, in, half * count / 2, (half + 1) * count / 2, table);
    });
}
