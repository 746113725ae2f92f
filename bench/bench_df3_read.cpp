// Reading a 256^3 DF3 file into a frame (header, volume allocation, blocking
// body read; no copies, textures or histogram) against one fread of the same
// file into a buffer that is reused from run to run, as the frame's volume is
// (freed blocks are kept and handed out again). Both run on a warm page cache
// and alternate, so a shared machine's load weighs on both alike.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

constexpr int kRuns = 41;

void ReadOurs(const wxString& name)
{
    DF3Frame_cls frame;
    frame.SetSource(name, name, 0);
    if (!frame.ReadHeader(nullptr) || !frame.AllocVolume() || !frame.ReadBodyStep(true, nullptr)) std::abort();
    benchmark::DoNotOptimize(frame.volume.get());
}

void ReadReference(const std::filesystem::path& path, std::vector<char>& buffer)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) std::abort();
    buffer.resize(static_cast<size_t>(std::filesystem::file_size(path)));
    if (std::fread(buffer.data(), 1, buffer.size(), file) != buffer.size()) std::abort();
    std::fclose(file);
    benchmark::DoNotOptimize(buffer.data());
}

} // namespace

int main()
{
    for (int bits : {8, 16}) {
        const auto path = WriteVolume(bits);
        const wxString name = wxString::FromUTF8(path.string());
        std::vector<char> buffer;
        const auto [ours, ref] =
            vxbench::PairedMedianSeconds(kRuns, [&] { ReadOurs(name); }, [&] { ReadReference(path, buffer); });
        vxbench::Report(bits == 8 ? "df3_read_8bit" : "df3_read_16bit", ours, ref,
                        {{"size", std::to_string(kSize) + "^3"},
                         {"ref", "fread-reused-buffer"},
                         {"goal", bits == 8 ? "1.25" : "2.0"},
                         {"runs", std::to_string(kRuns)}});
        std::filesystem::remove(path);
    }
    return 0;
}
