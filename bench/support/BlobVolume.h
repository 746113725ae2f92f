#pragma once
// The test volume of the isosurface benchmarks: smooth metaballs in a cube.
#include <filesystem>
#include <string>
#include <vector>

namespace vxbench {

// size^3 voxels, x fastest. Fourteen blobs at fixed pseudo-random places;
// each adds (1 - d^2/R^2)^2 inside its radius R; the sum, clamped to 1, is
// scaled to 0..255. Places and radii are given for size 256 and scaled with
// the size, so a larger cube holds the same blobs at a finer sampling.
std::vector<unsigned char> BlobVolume(int size);

// The volume as an 8-bit DF3 file in the temporary folder, named after the
// benchmark's tag and the process; the caller removes it.
std::filesystem::path WriteBlobDf3(const std::vector<unsigned char>& voxels, int size, const std::string& tag);

} // namespace vxbench
