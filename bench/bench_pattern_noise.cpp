// The pattern noise of the material previews against GLM's classic Perlin
// noise (glm::perlin of <glm/gtc/noise.hpp>, Debian's libglm-dev), both in
// double precision over the same 64^3 points, spread over 40 lattice cells a
// side:
//   perlin      PatternPerlinNoise against glm::perlin;
//   bozo        PatternNoise with generator 2 (the solid noise a preview
//               vertex asks for) against glm::perlin;
//   turbulence  PatternTurbulence with the preview's six octaves against six
//               octaves of glm::perlin summed the same way;
//   agate_grid  a preview object's per-vertex work: ToPatternSpace with
//               turbulence 0.3 and the agate pattern on a 256 x 256 grid,
//               against six octaves of glm::perlin per vertex.
// Medians of seven alternating runs.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "core/PatternNoise.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TextureMapping.h"

#if __has_include(<glm/gtc/noise.hpp>)
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/gtc/noise.hpp>
#include <glm/vec3.hpp>
// This macro picks one of the two main functions below, so the program still builds where the GLM
// header is not installed.
#define VOXLUME_HAVE_GLM 1
#endif

#ifdef VOXLUME_HAVE_GLM

namespace {

// Gives the mapping base class the two overrides needed to create an object. UpdateMapping does
// nothing here, as the benchmark calls ToPatternSpace and GetPatternValue itself for each vertex.
class AgateGrid : public TextureMapping_cls {
public:
    bool UpdateMapping(FilterWithTextureData_cls*, const double*, const double*) override { return false; }
    bool UsesTexCoords() override { return true; }
};

// Sums six octaves: the first has weight 1, then the loop doubles the frequency and halves the
// weight five times, ending at frequency 32 with weight 1/32. The weights add up to 1.96875 and
// the sum is not normalised.
double GlmOctaves(const glm::dvec3& p)
{
    double value = glm::perlin(p);
    double l = 2.0, o = 0.5;
    for (int i = 2; i <= 6; ++i) {
        value += o * glm::perlin(p * l);
        l *= 2.0;
        o *= 0.5;
    }
    return value;
}

} // namespace

int main()
{
    // Both tables are set up before any timing, so their cost stays out of the medians.
    InitNoiseHashTable();
    InitGradientTable();
    constexpr int kSide = 64;
    std::vector<glm::dvec3> points;
    points.reserve(size_t(kSide) * kSide * kSide);
    // The step is 40/64 = 0.625, so x runs from -3.1 to 36.275 and the set covers negative
    // coordinates too. The offsets keep every coordinate off the whole numbers, where gradient
    // noise is zero.
    for (int z = 0; z < kSide; ++z)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) points.emplace_back(x * 0.625 - 3.1, y * 0.625 + 7.3, z * 0.625 - 11.9);
    const std::string count = std::to_string(points.size());
    const PatternTurbulenceRecord warp;
    // Collects every sum outside the timed lambdas, so the compiler cannot drop the noise calls as
    // unused.
    double sink = 0.0;

    // Taking the callable as auto gives each case its own instantiation, so the call can be
    // inlined instead of going through a function pointer.
    const auto reportPointCase = [&](const char* name, auto ours) {
        const auto [oursSeconds, refSeconds] = vxbench::PairedMedianSeconds(
            7,
            [&] {
                double sum = 0.0;
                for (const glm::dvec3& p : points) {
                    // The pattern functions take a plain array, so this copy is part of our
                    // measured time.
                    const double point[3] = {p.x, p.y, p.z};
                    sum += ours(point);
                }
                benchmark::DoNotOptimize(sink += sum);
            },
            [&] {
                double sum = 0.0;
                for (const glm::dvec3& p : points) sum += glm::perlin(p);
                benchmark::DoNotOptimize(sink += sum);
            });
        vxbench::Report(name, oursSeconds, refSeconds, {{"points", count}, {"reference", "glm::perlin"}});
    };
    reportPointCase("pattern_perlin", [](const double* p) { return PatternPerlinNoise(p); });
    reportPointCase("pattern_bozo", [](const double* p) { return PatternNoise(p, 2); });

    {
        // The default-built warp record decides our octave count, while GlmOctaves and the
        // reported "6" are fixed. A change to one must be carried to the others.
        const auto [oursSeconds, refSeconds] = vxbench::PairedMedianSeconds(
            7,
            [&] {
                double sum = 0.0;
                for (const glm::dvec3& p : points) {
                    const double point[3] = {p.x, p.y, p.z};
                    sum += PatternTurbulence(point, warp, 2);
                }
                benchmark::DoNotOptimize(sink += sum);
            },
            [&] {
                double sum = 0.0;
                for (const glm::dvec3& p : points) sum += GlmOctaves(p);
                benchmark::DoNotOptimize(sink += sum);
            });
        vxbench::Report("pattern_turbulence", oursSeconds, refSeconds,
                        {{"points", count}, {"octaves", "6"}, {"reference", "glm::perlin x6"}});
    }

    {
        constexpr int kGrid = 256;
        AgateGrid grid;
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        const double offset[3] = {0.0, 0.0, 0.0}, scale[3] = {1.0, 1.0, 1.0}, angles[4] = {10.0, 20.0, 30.0, 40.0};
        grid.SetMappingParams(0.0, 1, TextureMapping_cls::kAgate, 2, 0, origin, 0.5f, 0.3f, offset, scale, angles);
        std::vector<float> values(size_t(kGrid) * kGrid);
        const auto [oursSeconds, refSeconds] = vxbench::PairedMedianSeconds(
            7,
            [&] {
                for (int j = 0; j < kGrid; ++j)
                    for (int i = 0; i < kGrid; ++i) {
                        // i / 64 is exact in float (0 to 3.984375), so both sides sample the same
                        // vertices although the reference works in double.
                        const float vertex[3] = {i / 64.0f, j / 64.0f, 0.25f};
                        float pattern[3];
                        grid.ToPatternSpace(vertex, pattern);
                        values[size_t(j) * kGrid + i] = grid.GetPatternValue(pattern);
                    }
                // Handing over the buffer's address makes the stored values count as used, so the
                // loops are not optimised away.
                benchmark::DoNotOptimize(values.data());
            },
            [&] {
                for (int j = 0; j < kGrid; ++j)
                    for (int i = 0; i < kGrid; ++i)
                        values[size_t(j) * kGrid + i] =
                            static_cast<float>(GlmOctaves(glm::dvec3(i / 64.0, j / 64.0, 0.25)));
                benchmark::DoNotOptimize(values.data());
            });
        vxbench::Report("pattern_agate_grid", oursSeconds, refSeconds,
                        {{"vertices", std::to_string(kGrid * kGrid)}, {"reference", "glm::perlin x6"}});
    }
    return 0;
}

#else

int main()
{
    // The non-zero status keeps a run without the reference from passing as a result.
    std::fprintf(stderr, "bench_pattern_noise: the reference needs libglm-dev (scripts/install-deps.sh --bench)\n");
    return 1;
}

#endif
