// Reading a stack of 128 PNG slices of 256 x 256 into a frame (header, volume
// allocation, blocking body read) with one reader and with three reader
// threads, against decoding the same files one after another with wxImage
// alone (no copy into a volume). Decoding dominates, so one reader should
// cost about the reference and three readers should take about a third.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/init.h>

#include "BenchReport.h"
#include "core/DF3Frame.h"
#include "core/ImageReaderThreadCount.h"

namespace {

constexpr int kSize = 256;
constexpr int kSlices = 128;

// Stands in for the program's settings while a read is timed: the single count answers both
// questions, so 1 reports multi-threaded reading as off and 3 reports it as on.
class Preferences : public ImageReaderThreadSource {
public:
    explicit Preferences(int threads) : count(threads) {}
    bool IsMultiThreadImgRead() const override { return count > 1; }
    long long GetThreadNumImgRead() const override { return count; }
    void SetThreadNumImgRead(long long value) override { count = value; }
    long long count;
};

wxString SliceName(const std::filesystem::path& dir, int number)
{
    // The offset of 1000 keeps every number four digits long, slice1000.png to slice1127.png, so
    // sorting by name and by number give the same order.
    return wxString::FromUTF8((dir / ("slice" + std::to_string(1000 + number) + ".png")).string());
}

std::filesystem::path WriteStack()
{
    // The process id keeps two concurrent runs from writing into, or removing, each other's stack.
    const auto dir = std::filesystem::temp_directory_path() / ("voxlume-bench-stack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    wxImage image(kSize, kSize, false);
    for (int z = 0; z < kSlices; ++z) {
        unsigned char* rgb = image.GetData();
        // Bytes wrap at 256 and depend on z, so neighbouring slices differ: byte 512 of slice 1 is
        // (3584 + 13 + 1) & 0xFF = 14, and of slice 0 it is 1.
        for (int i = 0; i < kSize * kSize * 3; ++i) rgb[i] = static_cast<unsigned char>((i * 7 + z * 13 + (i >> 9)) & 0xFF);
        if (!image.SaveFile(SliceName(dir, z), wxBITMAP_TYPE_PNG)) std::abort();
    }
    return dir;
}

double ReadOurs(const std::filesystem::path& dir, int threads)
{
    Preferences preferences(threads);
    // The source is a pointer to a local object, so it has to be reset before this function
    // returns.
    SetImageReaderThreadSource(&preferences);
    const wxString first = SliceName(dir, 0);
    const double seconds = vxbench::MedianSeconds(5, [&] {
        DF3Frame_cls frame;
        frame.SetSource(first, first, 0);
        if (!frame.ReadHeader(nullptr) || !frame.AllocVolume() || !frame.ReadBodyStep(true, nullptr)) std::abort();
        // Only the first slice was named, so this makes sure the whole stack was read and not a
        // single picture timed.
        if (frame.GetDim(2) != kSlices) std::abort();
        benchmark::DoNotOptimize(frame.volume.get());
    });
    SetImageReaderThreadSource(nullptr);
    return seconds;
}

double ReadReference(const std::filesystem::path& dir)
{
    return vxbench::MedianSeconds(5, [&] {
        for (int z = 0; z < kSlices; ++z) {
            wxImage image;
            if (!image.LoadFile(SliceName(dir, z), wxBITMAP_TYPE_PNG)) std::abort();
            benchmark::DoNotOptimize(image.GetData());
        }
    });
}

} // namespace

int main()
{
    wxInitializer initializer;
    // The PNG handler must be registered before WriteStack saves its first slice.
    wxInitAllImageHandlers();
    const auto dir = WriteStack();
    // Measured once; both thread counts are reported against this same figure.
    const double reference = ReadReference(dir);
    for (int threads : {1, 3}) {
        const double ours = ReadOurs(dir, threads);
        vxbench::Report("image_stack_read_" + std::to_string(threads) + "thread", ours, reference,
                        {{"slices", std::to_string(kSlices)},
                         {"size", std::to_string(kSize) + "x" + std::to_string(kSize)},
                         {"threads", std::to_string(threads)},
                         {"ref", "wxImage_LoadFile_loop"}});
    }
    std::filesystem::remove_all(dir);
    return 0;
}
