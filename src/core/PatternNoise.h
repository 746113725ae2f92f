#pragma once
// Solid noise, gradient noise, turbulence and the procedural patterns behind
// the OpenGL preview of POV-Ray materials, after POV-Ray 3.7's definitions of
// the same names, so a preview resembles the render.
//
// Tables. Four tables drive everything:
//   H  8192 16-bit entries, a permutation of 0..4095 and a copy of it, so a
//      hash of a hash plus one never needs a wrap-around;
//   V  267 doubles in [-1, 0.998749], the corner weights of the solid noise;
//   G  4098 unit gradients, 2048 drawn and a copy of the first 2050;
//   P  4098 ints, 2048 shuffled and a copy of the first 2050.
// H, G and P are drawn by one small generator (s = s * 1812433253 + 12345 on
// 32 bits, r = (s >> 16) & 0x7FFF) from the fixed seeds 0 (H) and 1 (G, P),
// so every run gets the same tables. The shuffle of P takes the slot past its
// end into the swaps, so P[0..2047] is not quite a permutation (one value is
// missing, one doubled); that is how the noise is defined and kept.
//
// V keeps POV-Ray's first eight and last four values in place; the 255
// between are drawn by the same generator from seed 2 (-1 + 1.998749 r/32767),
// inside the same range. No table is taken from any program's source. The
// noise patterns therefore have POV-Ray's character and range but not its
// values point for point, and somewhat less contrast: the spread of bozo is
// about 0.09 here against 0.12 in POV-Ray.
//
// The builders (InitNoiseHashTable, InitGradientTable) run once per process
// however often they are called; every evaluating function builds the tables
// itself first if start-up has not, so tests and tools need no set-up. After
// that the tables never change and every function is pure: any thread may call
// any of them at once. Nothing allocates; everything is double precision.
//
// Lattice cells: the integer part of a coordinate v is trunc(v) for v >= 0 and
// trunc(v - 0.9999999999) below, its hash (that + 10000) & 4095. A coordinate
// that is not finite or lies beyond +-1e9 (a tiny pattern scale) would make
// that integer conversion undefined; such a coordinate counts as 0 in the
// solid, vector and gradient noise and in the hexagon, so the point gives the
// value it has there.
//
// Generators of the solid noise: 1 gives sum + 0.5, 2 rescales the sum
// ((sum + 1.05242) * 0.48985582) and 3 is the gradient noise moved into 0..1;
// the result is always held in [0, 1].
//
// No GL or wx header: the preview objects, their tests and the benchmark use
// these alone.
#include <cstdint>

// The warp record of a pattern. The preview always uses kind 1
// (turbulence), turbulence (1, 1, 1), 6 octaves, lambda 2 and omega 0.5.
struct PatternTurbulenceRecord {
    int16_t warpKind = 1;
    double turbulence[3] = {1.0, 1.0, 1.0}; // agate reads x as its turbulence scale
    int octaves = 6;
    float lambda = 2.0f; // frequency factor per octave
    float omega = 0.5f;  // amplitude factor per octave
};

inline constexpr int kNoiseHashSize = 8192;
inline constexpr int kNoiseRandomSize = 267;
inline constexpr int kNoiseGradientSize = 4098;

void InitNoiseHashTable();
void InitGradientTable();
// Both builders have run (at start-up, or on a first evaluation before it).
bool AreNoiseTablesBuilt();

// Read-only views of the tables (built on first use), for tests.
const uint16_t* GetNoiseHashTable();
const double* GetNoiseRandomTable();
const double (*GetNoiseGradientTable())[3];
const int* GetNoisePermutationTable();

// The integer part of a lattice coordinate (see above); `v` must be finite
// and within +-1e9.
int32_t PatternLatticeFloor(double v);

// In [0, 1].
double PatternNoise(const double p[3], int generator);
// Ken Perlin's gradient noise on tables of 2048, roughly in [-1, 1].
double PatternPerlinNoise(const double p[3]);
// Three noise components (not clamped), from the same lattice as PatternNoise.
void PatternVectorNoise(const double p[3], double out[3]);
double PatternTurbulence(const double p[3], const PatternTurbulenceRecord& record, int generator);
void PatternVectorTurbulence(const double p[3], const PatternTurbulenceRecord& record, double out[3]);
// sin(frac(x) * 6.283), odd in x: in [-1, 1].
double PatternCycloidal(double x);
// In [0, 0.996^0.77].
double PatternAgate(const double p[3], const PatternTurbulenceRecord& record, int generator);
// In [0, 0.984375] (0.5 * (1 + 1/2 + ... + 1/32)).
double PatternGranite(const double p[3], int generator);
// Hexagons in the x-z plane: one of 0.01, 0.5 and 0.99.
double PatternHexagon(const double p[3]);

// Small vector helpers of the pattern code.
namespace patternvec {

inline void Copy(double out[3], const double in[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}
inline double LengthSquared(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
inline void ScaleInPlace(double v[3], double factor)
{
    v[0] *= factor;
    v[1] *= factor;
    v[2] *= factor;
}
inline void Scaled(double out[3], const double in[3], double factor)
{
    out[0] = in[0] * factor;
    out[1] = in[1] * factor;
    out[2] = in[2] * factor;
}
inline double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Lerp(double t, double a, double b) { return a + t * (b - a); }
inline double SCurve(double t) { return t * t * (3.0 - 2.0 * t); }

} // namespace patternvec
