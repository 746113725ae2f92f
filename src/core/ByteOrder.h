#pragma once
// Byte-order change of one value read from or written to a big-endian file
// (the 16- and 32-bit voxels and the header of DF3 files).
#include <algorithm>
#include <cstddef>

// Reverses the order of the n bytes at buffer.
inline void ReverseBytes(void* buffer, std::size_t n)
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    std::reverse(bytes, bytes + n);
}
