// Stream lines through a 128^3 velocity field of a solid swirl about z (so
// no line leaves the box): 40^3 seeds placed as the entry places them over
// a seed box of 0.25..0.75 in x and y, 200 points per line, step factor
// 0.005, on one thread and on all threads.
// References on the same field and seeds:
//  - VTK's vtkStreamTracer (bench/streamline_reference.py): second-order
//    Runge-Kutta, forward, a fixed step, no terminal speed, 198 steps (it
//    ends each line with one point more), so it also gives seeds x 200
//    points (checked); Debian's VTK 9.1 traces on one thread;
//  - a plain one-thread loop of the Heun step as the formulas read.
// Ours must give the plain loop's bytes exactly: any differing bit ends the
// benchmark with a non-zero status.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BenchReport.h"
#include "objects/StreamIntegration.h"
#include "platform/Process.h"

namespace {

// Voxels along each axis of the cubic field. The value 128 written into the field by SwirlField is
// a separate matter: there it is the byte that stands for zero speed.
constexpr int32_t kSize = 128;
constexpr int32_t kSeedsPerAxis = 40;
// Points per line with the seed counted as the first, so the plain loop takes 199 steps for each
// line.
constexpr int32_t kLength = 200;
constexpr float kFactor = 0.005f;
constexpr double kReferenceStep = 0.001;

using Volume = std::vector<uint8_t>;

// A solid rotation about the box's z axis: (-(y - 1/2), x - 1/2, 0), at most
// about 120/255 at the box's side.
void SwirlField(Volume v[3])
{
    const size_t count = size_t(kSize) * kSize * kSize;
    // Filling with 128 means no motion, because PlainVelocity subtracts 128 again. The loops below
    // overwrite only components 0 and 1, so component 2 keeps this value and the field has no
    // motion along z.
    for (int c = 0; c < 3; ++c) v[c].assign(count, 128);
    for (int32_t z = 0; z < kSize; ++z)
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                // x runs fastest, then y, then z. PlainVelocity's strides depend on this order.
                const size_t i = x + size_t(kSize) * (y + size_t(kSize) * z);
                const double px = double(x) / kSize - 0.5, py = double(y) / kSize - 0.5;
                // The results stay inside a byte: y = 0 gives 128 + 120 = 248 and y = 127 gives
                // 9.875, rounded to 10. The next line runs from 8 at x = 0 to 246 at x = 127. A
                // factor much above 240 would wrap at the sides.
                v[0][i] = static_cast<uint8_t>(std::lround(128.0 - 240.0 * py));
                v[1][i] = static_cast<uint8_t>(std::lround(128.0 + 240.0 * px));
            }
}

// Reads the field at p, in box units of 0 to 1, by blending the eight voxels around it. The result
// is the displacement of one step, with the step factor already applied, not a bare speed.
void PlainVelocity(const Volume v[3], const float p[3], float out[3])
{
    const int32_t n = kSize;
    int idx[3];
    float fr[3];
    for (int a = 0; a < 3; ++a) {
        // Box units to voxel units: 0.25 becomes 32.
        const float g = p[a] * n;
        int i = static_cast<int>(g);
        fr[a] = g - i;
        if (i < 0) i = 0;
        // The reads below also take the voxel at index + 1 on each axis, so the last usable cell
        // is 126, which reaches voxel 127.
        if (i >= n - 1) i = n - 2;
        idx[a] = i;
    }
    // Distances in the array to the next row (128) and the next slice (16384).
    const size_t R = size_t(n), P = size_t(n) * n;
    const size_t o = idx[0] + idx[1] * R + idx[2] * P;
    for (int c = 0; c < 3; ++c) {
        const uint8_t* w = v[c].data();
        const float c000 = w[o], c100 = w[o + 1], c010 = w[o + R], c110 = w[o + R + 1];
        const float c001 = w[o + P], c101 = w[o + P + 1], c011 = w[o + P + R], c111 = w[o + P + R + 1];
        // Blends along x, then y, then z, in single precision. Regrouping the terms can change the
        // last bit of the result, and the comparison in main allows no differing bit.
        const float s = (1 - fr[2]) * ((1 - fr[1]) * ((1 - fr[0]) * c000 + fr[0] * c100) +
                                       fr[1] * ((1 - fr[0]) * c010 + fr[0] * c110)) +
                        fr[2] * ((1 - fr[1]) * ((1 - fr[0]) * c001 + fr[0] * c101) +
                                 fr[1] * ((1 - fr[0]) * c011 + fr[0] * c111));
        // At the fastest voxel, 248, this is 120 / 255 * 0.005, about 0.00235 of the box per step.
        out[c] = (s - 128) / 255 * kFactor;
    }
}

// Traces the seeds one after another into lines, which the caller must have sized to seeds x 3 x
// kLength floats. Each point depends on the one before it, so the steps within a line must run in
// order.
void PlainLines(const Volume v[3], const StreamLineArrays& seeds, std::vector<float>& lines)
{
    const int32_t count = seeds.GetSeedCount();
    for (int32_t s = 0; s < count; ++s) {
        // A line takes 600 floats as x, y, z triples, so seed 2 starts at float 1200. The
        // multiplication is done in size_t.
        float* line = &lines[size_t(s) * 3 * kLength];
        line[0] = seeds.seedX[s];
        line[1] = seeds.seedY[s];
        line[2] = seeds.seedZ[s];
        for (int32_t i = 1; i < kLength; ++i) {
            const float* p = line + 3 * (i - 1);
            float a[3], b[3], q[3];
            PlainVelocity(v, p, a);
            // The first stage of the Heun step: a full step with the velocity at p, which gives
            // the trial point q.
            for (int k = 0; k < 3; ++k) q[k] = p[k] + a[k];
            PlainVelocity(v, q, b);
            // The same as p + (a + b) / 2, but built from q. The constant 0.5 is a double, so the
            // sum is formed in double and rounded to float once, on storing; 0.5f or another
            // grouping could change the bytes.
            for (int k = 0; k < 3; ++k) line[3 * i + k] = q[k] + 0.5 * (b[k] - a[k]);
        }
    }
}

struct Reference {
    double seconds = 0;
    long long points = 0;
    long long lines = 0;
};

// Writes the bare elements in the machine's byte order, with no header, so the reader has to know
// type and count. A failed open leaves the stream in its failed state, so the check after the
// write catches that too.
template <typename T> void WriteRaw(const std::filesystem::path& path, const std::vector<T>& values)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
    if (!file) {
        std::perror("bench_streamlines");
        std::exit(1);
    }
}

// Hands field and seeds to the reference script through temporary files and reads its figures from
// the captured output. Failure ends the process, so a returned Reference always comes from a
// parsed REF line.
Reference RunVtk(const Volume v[3], const StreamLineArrays& seeds, int runs)
{
    // The process id keeps the files of benchmarks running at the same time apart.
    const std::string stem = "voxlume-bench-streamlines-" + std::to_string(::getpid());
    const auto temp = std::filesystem::temp_directory_path();
    std::vector<std::filesystem::path> files;
    // The order counts: entries 0 to 2 are the components and entry 3, added next, holds the
    // seeds.
    for (const char* axis : {"x", "y", "z"}) files.push_back(temp / (stem + "-v" + axis + ".raw"));
    files.push_back(temp / (stem + "-seeds.raw"));
    for (int c = 0; c < 3; ++c) WriteRaw(files[c], v[c]);
    std::vector<float> seedPoints;
    for (int32_t s = 0; s < seeds.GetSeedCount(); ++s)
        seedPoints.insert(seedPoints.end(), {seeds.seedX[s], seeds.seedY[s], seeds.seedZ[s]});
    WriteRaw(files[3], seedPoints);

    // The variable replaces the script's path. Without it the script is sought beside this source
    // file, by the path the compiler was given.
    const char* overridePath = std::getenv("VOXLUME_STREAMLINE_REFERENCE");
    const std::filesystem::path script = overridePath ? std::filesystem::path(overridePath)
                                                      : std::filesystem::path(__FILE__).parent_path() /
                                                            "streamline_reference.py";
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    char step[32];
    std::snprintf(step, sizeof step, "%g", kReferenceStep);
    command.arguments = {script.string(),       files[0].string(), files[1].string(),
                         files[2].string(),     std::to_string(kSize), files[3].string(),
                         step,                  std::to_string(kLength - 2), std::to_string(runs)};
    command.output = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    // Removed before the result is looked at, so a failed run leaves no files behind either.
    for (const auto& file : files) std::filesystem::remove(file);
    if (!result.Succeeded()) {
        std::fprintf(stderr, "bench_streamlines: %s failed (%s)\n%s", script.c_str(),
                     result.started ? "non-zero exit" : result.startError.c_str(), result.output.c_str());
        std::exit(1);
    }
    Reference reference;
    std::istringstream lines(result.output);
    std::string tag, name;
    int threads = 0;
    // Takes six fields at a time and skips a group whose tag is not REF. A field that does not
    // parse ends the loop and leads to the error below. The thread count is read only to get past
    // it.
    while (lines >> tag >> name >> threads >> reference.seconds >> reference.points >> reference.lines) {
        if (tag == "REF") return reference;
    }
    std::fprintf(stderr, "bench_streamlines: no REF line from %s:\n%s", script.c_str(), result.output.c_str());
    std::exit(1);
}

std::string Fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

int main()
{
    Volume field[3];
    SwirlField(field);
    StreamLineArrays arrays;
    const int32_t perAxis[3] = {kSeedsPerAxis, kSeedsPerAxis, kSeedsPerAxis};
    if (arrays.Allocate(kLength, perAxis, 40) != StreamLineArrays::kAllocated) return 1;
    const double boxMin[3] = {0.25, 0.25, 0.0}, boxMax[3] = {0.75, 0.75, 1.0};
    const int32_t grid[3] = {kSize, kSize, kSize};
    // Must come before RunVtk and PlainLines, which both read the seed arrays filled here.
    PlaceStreamSeeds(boxMin, boxMax, perAxis, grid, false, arrays.seedX.data(), arrays.seedY.data(),
                     arrays.seedZ.data(), arrays.phase.data());
    const int32_t count = arrays.GetSeedCount();

    StreamField streamField;
    for (int c = 0; c < 3; ++c) {
        // Only a pointer is stored, so field must not be resized or destroyed while Integrate uses
        // it.
        streamField.components[c] = field[c].data();
        streamField.size[c] = kSize;
        streamField.scale[c] = kFactor; // the default box: half extent 1
    }
    streamField.length = kLength;

    // Allocated once, outside the timed bodies, so the plain loop's time holds no allocation.
    std::vector<float> plain(size_t(count) * 3 * kLength);

    const Reference vtk = RunVtk(field, arrays, 3);
    const long long expectedPoints = static_cast<long long>(count) * kLength;
    // 64,000 seeds at 200 points make 12,800,000 points. A mismatch is reported and warned about
    // but leaves the exit status alone.
    const bool vtkSameWork = vtk.points == expectedPoints && vtk.lines == count;

    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 and
    // caps large machines at 16.
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
    bool identical = true;
    std::vector<int> threadCounts = {1};
    if (allThreads > 1) threadCounts.push_back(allThreads);
    for (const int threads : threadCounts) {
        // Alternating with the plain loop, so a load that comes and goes on a
        // shared machine weighs on both alike.
        const auto [ours, plainSeconds] = vxbench::PairedMedianSeconds(
            5, [&] { arrays.Integrate(streamField, threads); }, [&] { PlainLines(field, arrays, plain); });
        const bool same = std::memcmp(arrays.GetLine(0), plain.data(), plain.size() * sizeof(float)) == 0;
        // Remembers a mismatch from either thread count, so both are still reported before main
        // returns 1.
        identical = identical && same;
        const std::string n = std::to_string(threads);
        vxbench::Report("streamlines_64k_t" + n, ours, vtk.seconds,
                        {{"ref_name", "vtkStreamTracer"},
                         {"threads", n},
                         {"seeds", std::to_string(count)},
                         {"points", std::to_string(expectedPoints)},
                         {"ref_points", std::to_string(vtk.points)},
                         {"ref_same_work", vtkSameWork ? "yes" : "no"},
                         {"goal", Fixed(threads == 1 ? 0.1 : 0.15 / threads)}});
        vxbench::Report("streamlines_64k_plain_t" + n, ours, plainSeconds,
                        {{"ref_name", "plain_loop"},
                         {"threads", n},
                         {"identical", same ? "yes" : "no"},
                         {"goal", Fixed(threads == 1 ? 1.05 : 1.5 / threads)}});
    }
    if (!identical) {
        std::fprintf(stderr, "bench_streamlines: our lines differ from the plain loop's\n");
        return 1;
    }
    if (!vtkSameWork) std::fprintf(stderr, "bench_streamlines: the reference traced other work than ours\n");
    return 0;
}
