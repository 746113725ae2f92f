#pragma once
// Welding of one block's triangle soup into indexed lists. Two vertices are
// the same only when their three coordinates are equal as floats.
//
// Light weld: a vertex is shared only with one of the last nine distinct
// vertices of the block, in soup order (the first of them that matches).
// Middle weld: each light vertex is shared with the most recent earlier
// middle vertex of equal position, unless a vertex lying more than three
// layers (3/nz) below it comes after that one; blocks are marched with
// rising z, so this keeps the reach of the weld to a few slices.
#include <cstdint>
#include <vector>

class ThreadOptimizeA {
public:
    // count: floats in each raw buffer (a multiple of 9).
    static void Run(const float* rawVertices, const float* rawNormals, std::int64_t count,
                    std::vector<float>& lightVertices, std::vector<float>& lightNormals,
                    std::vector<std::int32_t>& lightIndices);
    // Goes on welding a soup whose first `soupVertices` vertices the lists
    // hold already: the lists become those of the whole soup.
    static void Append(const float* rawVertices, const float* rawNormals, std::int64_t count,
                       std::int64_t soupVertices, std::vector<float>& lightVertices,
                       std::vector<float>& lightNormals, std::vector<std::int32_t>& lightIndices);
};

class ThreadOptimizeFull {
public:
    // Hashed: same index lists as the backward search, without its cost on
    // flat surfaces where a whole window of vertices shares one z.
    static void Run(const std::vector<float>& lightVertices, const std::vector<float>& lightNormals,
                    const std::vector<std::int32_t>& lightIndices, double nz, std::vector<float>& middleVertices,
                    std::vector<float>& middleNormals, std::vector<std::int32_t>& middleIndices);
};
