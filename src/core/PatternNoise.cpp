/*
 * Evaluates procedural noise and the patterns made from it out of fixed lookup tables shared
 * across the process. Public evaluators fetch those tables through NoiseTablesReady, which fills
 * them on first use, and hand them to internal functions that only read them. A point is split
 * into a lattice cell and fractions, the cell's corners are hashed to table entries, and the
 * corner values are blended with smoothed weights. Turbulence, agate and granite sum that noise
 * over rising frequencies, while the hexagon pattern is plain cell arithmetic and needs no tables.
 */
#include "core/PatternNoise.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

using patternvec::Lerp;
using patternvec::SCurve;

// The table builders' generator: 32-bit wrap-around, 15 bits out.
class TableRandom {
public:
    constexpr explicit TableRandom(uint32_t seed) : state(seed) {}
    constexpr int Draw()
    {
        // Unsigned arithmetic makes the overflow wrap by definition. The mask below drops the sign
        // bits of the shift, so a draw is 0..32767; from seed 0 the first state is 12345 and the
        // first draw 0.
        state = state * 1812433253u + 12345u;
        return static_cast<int>((static_cast<int32_t>(state) >> 16) & 0x7FFF);
    }

private:
    uint32_t state;
};

constexpr std::array<double, kNoiseRandomSize> MakeRandomTable()
{
    std::array<double, kNoiseRandomSize> v{};
    constexpr double head[8] = {-1.0, 0.604974, -0.937102, 0.414115, 0.576226, -0.0161593, 0.432334, 0.103685};
    constexpr double tail[4] = {0.500481, -0.420127, -0.427878, 0.566186};
    for (int i = 0; i < 8; ++i) v[i] = head[i];
    TableRandom random(2);
    // Fills indices 8..262: a draw of 0 gives -1 and 32767 gives 0.998749.
    for (int i = 8; i < kNoiseRandomSize - 4; ++i) v[i] = -1.0 + 1.998749 * random.Draw() / 32767.0;
    for (int i = 0; i < 4; ++i) v[kNoiseRandomSize - 4 + i] = tail[i];
    return v;
}

// Computed at compile time, so this table needs no once-flag and is readable before either builder
// has run.
constexpr std::array<double, kNoiseRandomSize> kRandomTable = MakeRandomTable();

struct NoiseTables {
    uint16_t hash[kNoiseHashSize];
    double gradient[kNoiseGradientSize][3];
    int permutation[kNoiseGradientSize];
};

// Written only by the two builders, each under its own once-flag; the evaluators see it through a
// const reference.
NoiseTables noiseTables;
std::once_flag hashBuilt;
std::once_flag gradientBuilt;
// These flags serve only AreNoiseTablesBuilt; the evaluators rely on the once-flags instead.
std::atomic<bool> hashReady{false};
std::atomic<bool> gradientReady{false};

void BuildHashTable()
{
    uint16_t* h = noiseTables.hash;
    for (int i = 0; i < 4096; ++i) h[i] = static_cast<uint16_t>(i);
    TableRandom random(0);
    // Each swap stays within the first 4096 slots, so they remain a permutation. The copy must
    // follow the shuffle, or the two halves would differ.
    for (int i = 4095; i >= 0; --i) {
        const int j = random.Draw() % 4096;
        std::swap(h[i], h[j]);
    }
    std::copy(h, h + 4096, h + 4096);
    // Set last, so a thread that reads true finds the table filled.
    hashReady = true;
}

void BuildGradientTable()
{
    // Gradients and permutation share this one generator, so an extra or missing draw in the first
    // loop would change the permutation too.
    TableRandom random(1);
    for (int i = 0; i < 2048; ++i) {
        double v[3];
        double lengthSquared = 0.0;
        // Redraws until the point lies inside the unit ball, which keeps cube corners from being
        // favoured. The lower bound avoids dividing by a length near zero.
        do {
            for (double& c : v) c = ((random.Draw() % 4096) - 2048) / 2048.0;
            lengthSquared = patternvec::LengthSquared(v);
        } while (lengthSquared > 1.0 || lengthSquared < 1.0e-5);
        const double length = std::sqrt(lengthSquared);
        for (int c = 0; c < 3; ++c) noiseTables.gradient[i][c] = v[c] / length;
    }
    int* p = noiseTables.permutation;
    for (int i = 0; i < 2048; ++i) p[i] = i;
    p[2048] = 0;
    // Only even slots are visited. The first pass moves a drawn entry into slot 2048 and leaves
    // the 0 from there in its place; later passes cannot reach slot 2048, since j ends at 2047.
    for (int i = 2048; i > 0; i -= 2) {
        const int j = random.Draw() % 2048;
        std::swap(p[i], p[j]);
    }
    // Must run upwards: i = 0 overwrites slot 2048 with entry 0, and i = 2048 then reads that slot
    // to fill 4096. The last write is 2048 + 2049 = 4097, the end of both arrays.
    for (int i = 0; i < 2050; ++i) {
        p[2048 + i] = p[i];
        patternvec::Copy(noiseTables.gradient[2048 + i], noiseTables.gradient[i]);
    }
    gradientReady = true;
}

// Called at the top of every public evaluator: the builders' once-flags
// make a call before start-up (a test, a tool) as safe as one after it.
const NoiseTables& NoiseTablesReady()
{
    // The first call runs both builders while concurrent callers wait for the initialization to
    // finish; later calls only test the static's guard.
    static const bool ready = (InitNoiseHashTable(), InitGradientTable(), true);
    (void)ready;
    return noiseTables;
}

constexpr double kLatticeLimit = 1.0e9;

// A coordinate the 32-bit lattice cannot hold counts as 0.
inline double LatticeSafe(double v) { return (std::isfinite(v) && std::fabs(v) <= kLatticeLimit) ? v : 0.0; }

struct LatticeAxis {
    int hash;        // 0..4095
    double fraction; // v - floor
};

inline int32_t LatticeFloor(double v)
{
    // Truncation goes towards zero, hence the shift for negatives: -2.3 becomes -3.2999999999 and
    // gives -3, while -2.0 still gives -2. Less than about 1e-10 below an integer, the result is
    // that integer and the fraction is a tiny negative number.
    return v >= 0.0 ? static_cast<int32_t>(v) : static_cast<int32_t>(v - 0.9999999999);
}

inline LatticeAxis LatticeAxisOf(double v)
{
    const int32_t whole = LatticeFloor(v);
    // The mask also wraps negative sums into 0..4095. For v = -2.3, whole is -3, the hash is 9997
    // & 4095 = 1805 and the fraction 0.7. The lattice repeats every 4096 cells.
    return {static_cast<int>((whole + 10000) & 4095), v - whole};
}

struct LatticeCell {
    explicit LatticeCell(const double p[3])
        : axis{LatticeAxisOf(LatticeSafe(p[0])), LatticeAxisOf(LatticeSafe(p[1])), LatticeAxisOf(LatticeSafe(p[2]))}
    {
    }
    LatticeAxis axis[3];
};

inline int CornerIndex(const uint16_t* h, const LatticeCell& cell, int x, int y, int z)
{
    // Hash plus corner offset is at most 4096, and XOR with a 12-bit entry stays below 8192, so
    // each lookup fits the doubled table. The final mask leaves room for the reads past the index
    // in kRandomTable.
    return h[h[h[cell.axis[0].hash + x] ^ (cell.axis[1].hash + y)] ^ (cell.axis[2].hash + z)] & 255;
}

double GradientNoise(const NoiseTables& t, const double p[3])
{
    int b0[3], b1[3];
    double r0[3], r1[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The offset's fraction keeps whole-number coordinates off the lattice corners, where the
        // gradient products would all be 0. With the coordinate limited to 1e9, the sum still fits
        // an int.
        const double tt = LatticeSafe(p[axis]) + 10000000.023157213;
        const int ci = static_cast<int>(std::floor(tt));
        b0[axis] = ci & 2047;
        b1[axis] = (ci + 1) & 2047;
        r0[axis] = tt - ci;
        r1[axis] = r0[axis] - 1.0;
    }
    const int* perm = t.permutation;
    // Hashes x first, then y, then z inside the layers. Each index adds two values of at most
    // 2047, so 4094 is the highest entry read and no sum needs wrapping.
    const int i = perm[b0[0]];
    const int j = perm[b1[0]];
    const int b00 = perm[i + b0[1]];
    const int b10 = perm[j + b0[1]];
    const int b01 = perm[i + b1[1]];
    const int b11 = perm[j + b1[1]];
    const double sx = SCurve(r0[0]);
    const double sy = SCurve(r0[1]);
    const double sz = SCurve(r0[2]);
    const auto at = [&t](int index, double x, double y, double z) {
        const double* g = t.gradient[index];
        return g[0] * x + g[1] * y + g[2] * z;
    };
    // Blends the four corners of one z plane along x, then y; the two planes are blended along z
    // at the end.
    const auto layer = [&](int bz, double rz) {
        const double e0 = Lerp(sx, at(b00 + bz, r0[0], r0[1], rz), at(b10 + bz, r1[0], r0[1], rz));
        const double e1 = Lerp(sx, at(b01 + bz, r0[0], r1[1], rz), at(b11 + bz, r1[0], r1[1], rz));
        return Lerp(sy, e0, e1);
    };
    const double layer0 = layer(b0[2], r0[2]);
    const double layer1 = layer(b1[2], r1[2]);
    return Lerp(sz, layer0, layer1);
}

double SolidNoise(const NoiseTables& t, const double p[3], int generator)
{
    double n;
    // Only 2 and 3 are special: any other generator number takes the lattice path with the plain
    // 0.5 shift.
    if (generator == 3) {
        n = 0.5 * (1.59 * GradientNoise(t, p) + 0.985);
    } else {
        const LatticeCell cell(p);
        const double f[3] = {cell.axis[0].fraction, cell.axis[1].fraction, cell.axis[2].fraction};
        const double s[3] = {SCurve(f[0]), SCurve(f[1]), SCurve(f[2])};
        const double* v = kRandomTable.data();
        static constexpr int kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                               {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        double sum = 0.0;
        for (const auto& corner : kCorners) {
            double weight = 1.0;
            // The eight weights sum to 1; corner (1, 0, 1) gets sx * (1 - sy) * sz.
            for (int axis = 0; axis < 3; ++axis) weight *= corner[axis] ? s[axis] : 1.0 - s[axis];
            const int m = CornerIndex(t.hash, cell, corner[0], corner[1], corner[2]);
            sum += weight * (v[m + 1] * (f[0] - corner[0]) + v[m + 2] * (f[1] - corner[1]) +
                             v[m + 3] * (f[2] - corner[2]));
        }
        n = generator == 2 ? (sum + 1.05242) * 0.48985582 : sum + 0.5;
    }
    // Written as a negated test so that NaN also ends up as 0.
    if (!(n >= 0.0)) return 0.0;
    return n > 1.0 ? 1.0 : n;
}

void VectorNoise(const NoiseTables& t, const double p[3], double out[3])
{
    const LatticeCell cell(p);
    const double f[3] = {cell.axis[0].fraction, cell.axis[1].fraction, cell.axis[2].fraction};
    const double s[3] = {SCurve(f[0]), SCurve(f[1]), SCurve(f[2])};
    const double* v = kRandomTable.data();
    static constexpr int kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}};
    out[0] = out[1] = out[2] = 0.0;
    for (const auto& corner : kCorners) {
        double weight = 1.0;
        for (int axis = 0; axis < 3; ++axis) weight *= corner[axis] ? s[axis] : 1.0 - s[axis];
        // Component c reads entries m + 4c + 1 to m + 4c + 3. With m at most 255 the highest is
        // 266, the last one in the table.
        const int m = CornerIndex(t.hash, cell, corner[0], corner[1], corner[2]);
        const double dx = f[0] - corner[0];
        const double dy = f[1] - corner[1];
        const double dz = f[2] - corner[2];
        for (int c = 0; c < 3; ++c)
            out[c] += weight * (v[m + 4 * c + 1] * dx + v[m + 4 * c + 2] * dy + v[m + 4 * c + 3] * dz);
    }
}

double Turbulence(const NoiseTables& t, const double p[3], const PatternTurbulenceRecord& record, int generator)
{
    // Generators above 1 have their noise stretched to 2n - 0.5. Only the first octave is clamped
    // afterwards, so later ones may add negative amounts and the total can leave 0..1.
    const bool doubled = generator > 1;
    double value = SolidNoise(t, p, generator);
    if (doubled) value = std::clamp(2.0 * value - 0.5, 0.0, 1.0);
    double l = record.lambda;
    double o = record.omega;
    // The first octave is already in value, so an octave count of 1 or less adds nothing. With
    // lambda 2 and omega 0.5, octave 2 samples at 2p with weight 0.5 and octave 6 at 32p with
    // weight 1/32.
    for (int i = 2; i <= record.octaves; ++i) {
        double q[3];
        patternvec::Scaled(q, p, l);
        const double n = SolidNoise(t, q, generator);
        value += o * (doubled ? 2.0 * n - 0.5 : n);
        if (i < record.octaves) {
            l *= record.lambda;
            o *= record.omega;
        }
    }
    return value;
}

} // namespace

void InitNoiseHashTable() { std::call_once(hashBuilt, BuildHashTable); }
void InitGradientTable() { std::call_once(gradientBuilt, BuildGradientTable); }
bool AreNoiseTablesBuilt() { return hashReady && gradientReady; }

const uint16_t* GetNoiseHashTable() { return NoiseTablesReady().hash; }
const double* GetNoiseRandomTable() { return kRandomTable.data(); }
const double (*GetNoiseGradientTable())[3] { return NoiseTablesReady().gradient; }
const int* GetNoisePermutationTable() { return NoiseTablesReady().permutation; }

int32_t PatternLatticeFloor(double v) { return LatticeFloor(LatticeSafe(v)); }

double PatternNoise(const double p[3], int generator) { return SolidNoise(NoiseTablesReady(), p, generator); }

double PatternPerlinNoise(const double p[3]) { return GradientNoise(NoiseTablesReady(), p); }

void PatternVectorNoise(const double p[3], double out[3]) { VectorNoise(NoiseTablesReady(), p, out); }

double PatternTurbulence(const double p[3], const PatternTurbulenceRecord& record, int generator)
{
    return Turbulence(NoiseTablesReady(), p, record, generator);
}

// out must not overlap p: it is written by the first octave, and p is read again for each later
// one.
void PatternVectorTurbulence(const double p[3], const PatternTurbulenceRecord& record, double out[3])
{
    const NoiseTables& t = NoiseTablesReady();
    VectorNoise(t, p, out);
    double l = record.lambda;
    double o = record.omega;
    for (int i = 2; i <= record.octaves; ++i) {
        double q[3], n[3];
        patternvec::Scaled(q, p, l);
        VectorNoise(t, q, n);
        for (int c = 0; c < 3; ++c) out[c] += o * n[c];
        if (i < record.octaves) {
            l *= record.lambda;
            o *= record.omega;
        }
    }
}

double PatternCycloidal(double x)
{
    if (x >= 0.0) return std::sin((x - std::floor(x)) * 6.283);
    // Mirrors the positive branch: 0.25 gives about 1 and -0.25 about -1.
    return -std::sin((-x - std::floor(-x)) * 6.283);
}

double PatternAgate(const double p[3], const PatternTurbulenceRecord& record, int generator)
{
    // Of the record's turbulence vector only x is used, and it scales the summed noise, not the
    // point.
    const double turbulence = record.turbulence[0] * Turbulence(NoiseTablesReady(), p, record, generator);
    const double n = 0.5 * (PatternCycloidal(1.3 * turbulence + 1.1 * p[2]) + 1.0);
    // A non-finite z gives no cycloid value at all; it counts as below 0.
    if (!(n >= 0.0)) return 0.0;
    return std::pow(std::min(0.996, n), 0.77);
}

double PatternGranite(const double p[3], int generator)
{
    const NoiseTables& t = NoiseTablesReady();
    double sum = 0.0;
    double f = 1.0;
    for (int i = 0; i < 6; ++i) {
        double q[3];
        patternvec::Scaled(q, p, 4.0 * f);
        const double n = SolidNoise(t, q, generator);
        // Both forms measure the distance from mid-grey and stop at 0.5. For n = 0.6 generator 1
        // gives 0.1 and the others 0.2; for n = 0.9 they give 0.4 and the capped 0.5.
        const double v = generator == 1 ? std::fabs(0.5 - n) : std::min(std::fabs(1.0 - 2.0 * n), 0.5);
        sum += v / f;
        f *= 2.0;
    }
    return sum;
}

namespace {

double HexagonCell(int k)
{
    switch (k) {
    case 0: case 5: return 0.01;
    case 1: case 2: return 0.5;
    default: return 0.99;
    }
}

// Splits a cell along a diagonal, falling for even k and rising for odd. The low-x side takes
// HexagonCell(k) and the high-x side the value three rows on, so the band joins the plain columns
// on both sides.
double HexagonBand(int k, double xf, double zf)
{
    if (xf < 0.0) xf += 1.0;
    if (zf < 0.0) zf += 1.0;
    const bool rising = xf >= zf;
    const bool falling = xf >= 1.0 - zf;
    switch (k) {
    case 0: return falling ? 0.99 : 0.01;
    case 1: return rising ? 0.99 : 0.5;
    case 2: return falling ? 0.01 : 0.5;
    case 3: return rising ? 0.01 : 0.99;
    case 4: return falling ? 0.5 : 0.99;
    default: return rising ? 0.5 : 0.01;
    }
}

int Mod6(int64_t v)
{
    // The remainder keeps the sign of v, so -1 gives -1 and is moved to 5.
    const int r = static_cast<int>(v % 6);
    return r < 0 ? r + 6 : r;
}

} // namespace

double PatternHexagon(const double p[3])
{
    // The absolute value mirrors the pattern at x = 0 and keeps xWhole % 6 from going negative; z
    // has no such mirror and goes through Mod6.
    const double xs = LatticeSafe(std::fabs(2.0 * p[0]));
    const double zs = LatticeSafe(p[2] / 0.866025404);
    const int64_t xWhole = static_cast<int64_t>(std::floor(xs));
    const int64_t zWhole = static_cast<int64_t>(std::floor(zs));
    const int xm = static_cast<int>(xWhole % 6);
    const double xf = std::fmod(xs, 1.0);
    const double zf = std::fmod(zs, 1.0);
    const int kz = Mod6(zWhole);
    const int kz3 = Mod6(zWhole + 3);
    // Columns 0 and 5 use the row as it is, 2 and 3 the row shifted by three, and 1 and 4 are the
    // slanted transitions. For x = 0.7, z = 0.8, xs is 1.4 and zs about 0.924: column 1, row 0,
    // beyond the falling diagonal, so 0.99.
    switch (xm) {
    case 0: case 5: return HexagonCell(kz);
    case 2: case 3: return HexagonCell(kz3);
    case 1: return HexagonBand(kz, xf, zf);
    default: return HexagonBand(kz3, xf, zf);
    }
}
