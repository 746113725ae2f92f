// Reading a 256^3 DF3 file into a frame (header, volume allocation, blocking
// body read; no copies, textures or histogram) against one fread of the same
// file into a freshly allocated buffer. Both run on a warm page cache.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchReport.h"
#include "core/DF3Frame.h"

namespace {

constexpr uint32_t kSize = 256;

std::filesystem::path WriteVolume(int bits)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("voxlume-bench-" + std::to_string(::getpid()) + "-" + std::to_string(bits) + ".df3");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror("bench_df3_read");
        std::exit(1);
    }
    const unsigned char header[6] = {kSize >> 8, kSize & 0xFF, kSize >> 8, kSize & 0xFF, kSize >> 8, kSize & 0xFF};
    std::fwrite(header, 1, sizeof header, file);
    const size_t width = bits == 16 ? 2 : 1;
    std::string slice(size_t{kSize} * kSize * width, '\0');
    for (uint32_t z = 0; z < kSize; ++z) {
        for (size_t i = 0; i < slice.size(); ++i) slice[i] = static_cast<char>((i * 31 + z * 7) & 0xFF);
        std::fwrite(slice.data(), 1, slice.size(), file);
    }
    std::fclose(file);
    return path;
}

double ReadOurs(const std::filesystem::path& path)
{
    const wxString name = wxString::FromUTF8(path.string());
    return vxbench::MedianSeconds(9, [&] {
        DF3Frame_cls frame;
        frame.SetSource(name, name, 0);
        if (!frame.ReadHeader(nullptr) || !frame.AllocVolume() || !frame.ReadBodyStep(true, nullptr)) std::abort();
        benchmark::DoNotOptimize(frame.volume.get());
    });
}

double ReadReference(const std::filesystem::path& path)
{
    return vxbench::MedianSeconds(9, [&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const auto bytes = static_cast<size_t>(std::filesystem::file_size(path));
        std::unique_ptr<char[]> buffer(new char[bytes]);
        if (std::fread(buffer.get(), 1, bytes, file) != bytes) std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.get());
    });
}

} // namespace

int main()
{
    for (int bits : {8, 16}) {
        const auto path = WriteVolume(bits);
        const double ours = ReadOurs(path);
        const double ref = ReadReference(path);
        vxbench::Report(bits == 8 ? "df3_read_8bit" : "df3_read_16bit", ours, ref,
                        {{"size", std::to_string(kSize) + "^3"}, {"ref", "fread"}});
        std::filesystem::remove(path);
    }
    return 0;
}
