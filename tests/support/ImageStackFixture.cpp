/*
 * Fills small RGB images from a pixel function and reads one channel back, so that a test can
 * compare a file with the function that made it. The reader-thread preferences install themselves
 * when built and uninstall when destroyed.
 */
#include "support/ImageStackFixture.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

namespace vxtest {

void WriteSliceImage(const std::filesystem::path& path, uint32_t width, uint32_t height, const PixelFn& pixel)
{
    // The false leaves the pixels uninitialised; the loops below set every byte.
    wxImage image(static_cast<int>(width), static_cast<int>(height), false);
    uint8_t* rgb = image.GetData();
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int channel = 0; channel < 3; ++channel) *rgb++ = pixel(x, y, channel);
    const std::string extension = path.extension().string();
    // The match is case-sensitive, and an extension other than these two is written as TIFF.
    const wxBitmapType type = extension == ".bmp" ? wxBITMAP_TYPE_BMP
                              : extension == ".png" ? wxBITMAP_TYPE_PNG
                                                    : wxBITMAP_TYPE_TIFF;
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path.string()), type)) << path;
}

std::string ReadImageChannel(const std::filesystem::path& path, int channel, int* width, int* height)
{
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(path.string()))) return {};
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    std::string bytes(pixels, '\0');
    // Channels are interleaved: green of pixel 2 is byte 3 * 2 + 1 = 7.
    for (size_t i = 0; i < pixels; ++i) bytes[i] = static_cast<char>(image.GetData()[3 * i + channel]);
    if (width) *width = image.GetWidth();
    if (height) *height = image.GetHeight();
    return bytes;
}

ReaderThreadPreferences::ReaderThreadPreferences(bool multi, long long threads) : multiThread(multi), threadNum(threads)
{
    SetImageReaderThreadSource(this);
}

// Leaves no source installed, not the previous one, so lifetimes must not overlap.
ReaderThreadPreferences::~ReaderThreadPreferences() { SetImageReaderThreadSource(nullptr); }

} // namespace vxtest
