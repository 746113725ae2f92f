#pragma once
// Tiny slice images and image stacks for tests.
//
//   vxtest::WriteSliceImage(dir / "img0003.png", 5, 3, [](uint32_t x, uint32_t y, int channel) { ... });
//
// The pixel function gives the byte of each channel (0 red, 1 green, 2 blue)
// of pixel (x, y), row 0 at the top. The format follows the extension (png,
// bmp, tif); all three store 8-bit RGB without loss.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/FrameServices.h"
#include "core/ImageReaderThreadCount.h"

namespace vxtest {

using PixelFn = std::function<uint8_t(uint32_t x, uint32_t y, int channel)>;

void WriteSliceImage(const std::filesystem::path& path, uint32_t width, uint32_t height, const PixelFn& pixel);

// One channel of an image file read back, row by row; empty when it cannot be read.
std::string ReadImageChannel(const std::filesystem::path& path, int channel, int* width = nullptr,
                             int* height = nullptr);

// A slot that only knows its first slice number.
class SliceOwner : public FrameOwner_cls {
public:
    explicit SliceOwner(uint32_t firstSlice = 0) : first(firstSlice) {}
    uint32_t GetFirstSliceNumber(int32_t) const override { return first; }
    uint32_t first;
};

// Reader-thread preferences, installed for the object's lifetime.
class ReaderThreadPreferences : public ImageReaderThreadSource {
public:
    ReaderThreadPreferences(bool multi, long long threads);
    ~ReaderThreadPreferences() override;
    bool IsMultiThreadImgRead() const override { return multiThread; }
    long long GetThreadNumImgRead() const override { return threadNum; }
    void SetThreadNumImgRead(long long count) override { threadNum = count; }

    bool multiThread;
    long long threadNum;
};

} // namespace vxtest
