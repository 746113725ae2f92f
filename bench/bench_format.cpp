// Locale-independent number formatting against plain snprintf in the "C" locale.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "core/CFormat.h"

int main()
{
    constexpr int kCount = 200000;
    std::string sink;
    // `sink` outlives the runs, so the warm-up call grows it and the timed calls mostly append
    // into memory it already holds.
    const double ours = vxbench::MedianSeconds(5, [&] {
        sink.clear();
        for (int i = 0; i < kCount; ++i) sink += FormatC("%f ", i * 0.001);
        benchmark::DoNotOptimize(sink.data());
    });
    const double ref = vxbench::MedianSeconds(5, [&] {
        sink.clear();
        // Room to spare: the largest value, 199.999, prints as "199.999000 ", 11 characters, so
        // `n` is always the length really written.
        char buffer[64];
        for (int i = 0; i < kCount; ++i) {
            const int n = std::snprintf(buffer, sizeof buffer, "%f ", i * 0.001);
            sink.append(buffer, static_cast<size_t>(n));
        }
        benchmark::DoNotOptimize(sink.data());
    });
    vxbench::Report("format_f", ours, ref, {{"numbers", std::to_string(kCount)}});
    return 0;
}
