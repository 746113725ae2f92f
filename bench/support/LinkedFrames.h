#pragma once
// A numbered DF3 sequence whose names are links to one file, so that a
// benchmark reads as many frames as it likes while the disk holds one volume.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace vxbench {

// Writes <dir>/volume.raw (an 8-bit DF3 of the sizes, each slice z filled
// with voxel(index within the slice, z)) and the links <prefix>0000.df3 ...
// to it; answers the first name. Ends the program when the file cannot be made.
inline std::filesystem::path WriteLinkedFrames(const std::filesystem::path& dir, const std::string& prefix,
                                               int count, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ,
                                               const std::function<unsigned char(size_t, uint32_t)>& voxel)
{
    std::filesystem::create_directories(dir);
    const auto real = dir / "volume.raw";
    std::FILE* file = std::fopen(real.c_str(), "wb");
    if (!file) {
        std::perror("WriteLinkedFrames");
        std::exit(1);
    }
    const unsigned char header[6] = {static_cast<unsigned char>(sizeX >> 8), static_cast<unsigned char>(sizeX & 0xFF),
                                     static_cast<unsigned char>(sizeY >> 8), static_cast<unsigned char>(sizeY & 0xFF),
                                     static_cast<unsigned char>(sizeZ >> 8), static_cast<unsigned char>(sizeZ & 0xFF)};
    std::fwrite(header, 1, sizeof header, file);
    std::string slice(size_t{sizeX} * sizeY, '\0');
    for (uint32_t z = 0; z < sizeZ; ++z) {
        for (size_t i = 0; i < slice.size(); ++i) slice[i] = static_cast<char>(voxel(i, z));
        std::fwrite(slice.data(), 1, slice.size(), file);
    }
    std::fclose(file);
    for (int i = 0; i < count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", i);
        std::filesystem::create_symlink(real, dir / (prefix + number + ".df3"));
    }
    return dir / (prefix + "0000.df3");
}

} // namespace vxbench
