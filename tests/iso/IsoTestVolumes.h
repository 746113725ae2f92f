#pragma once
// Small volumes the isosurface tests march.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace isotest {

struct Volume {
    int nx, ny, nz;
    std::vector<unsigned char> voxels;
    Volume(int x, int y, int z) : nx(x), ny(y), nz(z), voxels(static_cast<std::size_t>(x) * y * z, 0) {}
    unsigned char& At(int x, int y, int z)
    {
        return voxels[x + static_cast<std::size_t>(nx) * (y + static_cast<std::size_t>(ny) * z)];
    }
};

// A bright ball with a linear ramp of 40 per voxel across its radius, so that
// 127.5 is crossed at the radius.
inline Volume Ball(int n, double cx, double cy, double cz, double radius)
{
    Volume volume(n, n, n);
    for (int z = 0; z < n; ++z) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz));
                volume.At(x, y, z) =
                    static_cast<unsigned char>(std::lround(std::clamp(127.5 + 40.0 * (radius - d), 0.0, 255.0)));
            }
        }
    }
    return volume;
}

} // namespace isotest
