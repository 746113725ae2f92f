/*
 * Turns bottom-up RGB buffers into image files and gathers the names of those that failed.
 * SaveSideImage passes a buffer to the installed writer, or to the calling-thread one when none is
 * installed, and that one encodes it through WriteSideImageFile. Failures collect in two lists,
 * images refused at hand-over and images whose writing failed; WaitForSideImages joins and empties
 * both, so it must follow the last SaveSideImage of a batch.
 */
#include "core/SideImageWriter.h"

#include <algorithm>
#include <string>
#include <utility>

#include <wx/image.h>
#include <wx/mstream.h>

#include "core/ReplaceFile.h"
#include "core/SnapshotQuality.h"

namespace {

// Writes on the calling thread; the result is known at once and only kept
// for the exporter's wait.
class CallingThreadWriter : public SideImageWriter_cls {
public:
    bool SaveBuffer(int32_t width, int32_t height, const std::filesystem::path& file,
                    std::vector<uint8_t> rgb) override
    {
        // A failed write still answers true: the name goes into this list, and a false would make
        // SaveSideImage record the same file a second time.
        if (!WriteSideImageFile(width, height, file, rgb)) failed.push_back(file);
        return true;
    }
    std::vector<std::filesystem::path> WaitForBuffers() override
    {
        std::vector<std::filesystem::path> result;
        result.swap(failed);
        return result;
    }

private:
    std::vector<std::filesystem::path> failed;
};

CallingThreadWriter callingThreadWriter;
SideImageWriter_cls* installed = nullptr;
std::vector<std::filesystem::path> refused;

} // namespace

SideImageWriter_cls& GetSideImageWriter() { return installed ? *installed : callingThreadWriter; }

void InstallSideImageWriter(SideImageWriter_cls* writer) { installed = writer; }

bool WriteSideImageFile(int32_t width, int32_t height, const std::filesystem::path& file,
                        const std::vector<uint8_t>& rgb)
{
    if (width <= 0 || height <= 0) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // A longer buffer is accepted and its tail ignored; 2 x 2 pixels need 12 bytes.
    if (rgb.size() < rowBytes * static_cast<size_t>(height)) return false;
    std::string extension = file.extension().string();
    // extension() keeps the leading dot, which handler lookup does not expect: ".PNG" becomes
    // "png".
    if (!extension.empty()) extension.erase(0, 1);
    wxImageHandler* handler = wxImage::FindHandler(wxString::FromUTF8(extension).Lower(), wxBITMAP_TYPE_ANY);
    if (!handler) return false;

    wxImage image(width, height, false);
    if (!image.IsOk()) return false;
    unsigned char* pixels = image.GetData();
    // With height 3, target row 0 takes source row 2. Every byte gets overwritten, which is why
    // the image was created without clearing.
    for (int32_t row = 0; row < height; ++row)
        std::copy_n(rgb.data() + rowBytes * static_cast<size_t>(height - 1 - row), rowBytes,
                    pixels + rowBytes * static_cast<size_t>(row));
    image.SetOption(wxIMAGE_OPTION_QUALITY, snapshotJpegQuality.load());
    // Encoded in memory first: the file is replaced only by a complete image.
    wxMemoryOutputStream encoded;
    if (!image.SaveFile(encoded, handler->GetType())) return false;
    std::string bytes(encoded.GetSize(), '\0');
    encoded.CopyTo(bytes.data(), bytes.size());
    return ReplaceFileContents(file, bytes);
}

void SaveSideImage(int32_t width, int32_t height, const std::filesystem::path& file, std::vector<uint8_t> rgb)
{
    if (!GetSideImageWriter().SaveBuffer(width, height, file, std::move(rgb))) refused.push_back(file);
}

std::vector<std::filesystem::path> WaitForSideImages()
{
    std::vector<std::filesystem::path> failed;
    // Swapping empties the shared list, so a refusal is reported by one wait only.
    failed.swap(refused);
    for (std::filesystem::path& file : GetSideImageWriter().WaitForBuffers()) failed.push_back(std::move(file));
    return failed;
}
