/*
 * Builds the synthetic volume from a fixed random sequence and writes voxels out as a DF3 file.
 * The blobs are placed first, then each row of x gathers their contributions in doubles and is
 * rounded to bytes once, so overlapping blobs add up before the clamp.
 */
#include "support/BlobVolume.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>

#include <unistd.h>

namespace vxbench {

std::vector<unsigned char> BlobVolume(int size)
{
    struct Blob {
        double x, y, z, radius;
    };
    std::vector<Blob> blobs;
    unsigned state = 12345;
    auto next = [&state] {
        // The unsigned product wraps, which the generator relies on. Bits 8 to 23 of the state
        // become a value from 0 to 1, both ends included.
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xFFFF) / 65535.0;
    };
    // Laid out in the voxels of a 256 cube and scaled with the size, so every
    // size holds the same shapes (the factor 1 at 256 changes no bit).
    const double scale = size / 256.0;
    for (int i = 0; i < 14; ++i) {
        // Four draws per blob, in the order x, y, z, radius; another order or an extra draw
        // changes the whole volume.
        const double x = 24 + next() * 208;
        const double y = 24 + next() * 208;
        const double z = 24 + next() * 208;
        const double radius = 28 + next() * 30;
        blobs.push_back({x * scale, y * scale, z * scale, radius * scale});
    }
    std::vector<unsigned char> volume(static_cast<std::size_t>(size) * size * size);
    std::vector<double> sum(size);
    for (int z = 0; z < size; ++z) {
        for (int y = 0; y < size; ++y) {
            std::fill(sum.begin(), sum.end(), 0.0);
            for (const Blob& b : blobs) {
                const double dyz = (y - b.y) * (y - b.y) + (z - b.z) * (z - b.z);
                const double r2 = b.radius * b.radius;
                // The row misses the sphere. Skipping it also keeps the square root below real.
                if (dyz >= r2) continue;
                const double half = std::sqrt(r2 - dyz);
                // The row cuts the sphere at b.x - half and b.x + half. Clamping is needed because
                // blobs can cross a face: at size 256 a centre may lie at 24 with a radius of 28
                // or more.
                const int x0 = std::max(0, static_cast<int>(std::ceil(b.x - half)));
                const int x1 = std::min(size - 1, static_cast<int>(std::floor(b.x + half)));
                for (int x = x0; x <= x1; ++x) {
                    const double t = 1.0 - (dyz + (x - b.x) * (x - b.x)) / r2;
                    // At half the radius t is 0.75 and adds 0.5625, which alone gives the byte
                    // 143.
                    if (t > 0) sum[x] += t * t;
                }
            }
            unsigned char* row = volume.data() + (static_cast<std::size_t>(z) * size + y) * size;
            for (int x = 0; x < size; ++x)
                row[x] = static_cast<unsigned char>(std::lround(255.0 * std::min(1.0, sum[x])));
        }
    }
    return volume;
}

std::filesystem::path WriteBlobDf3(const std::vector<unsigned char>& voxels, int size, const std::string& tag)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("voxlume-bench-" + tag + "-" + std::to_string(::getpid()) + ".df3");
    std::ofstream out(path, std::ios::binary);
    // Big-endian 16-bit sizes.
    const char header[6] = {static_cast<char>(size >> 8), static_cast<char>(size & 0xFF),
                            static_cast<char>(size >> 8), static_cast<char>(size & 0xFF),
                            static_cast<char>(size >> 8), static_cast<char>(size & 0xFF)};
    out.write(header, sizeof header);
    out.write(reinterpret_cast<const char*>(voxels.data()), static_cast<std::streamsize>(voxels.size()));
    return path;
}

} // namespace vxbench
