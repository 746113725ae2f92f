/*
 * Converts between picture sizes, their row in a fixed table and their labels. Each object copies
 * the constant table into its own public arrays, and its lookups read those copies.
 */
#include "widgets/ImgSizeTemplate.h"

#include <algorithm>

#include <wx/translation.h>

namespace {

struct Preset {
    int32_t width;
    int32_t height;
};

// In the order of the choice lists, so a preset's index is its row there.
constexpr Preset kPresets[ImgSizeTemplate_cls::kCount] = {
    {-1, -1},     {1024, 768}, {1600, 1200}, {800, 600},   {640, 480},   {320, 240},   {1920, 1080},
    {1366, 768},  {960, 540},  {480, 270},   {1024, 1024}, {2048, 2048}, {4096, 4096}, {512, 512},
};

} // namespace

ImgSizeTemplate_cls::ImgSizeTemplate_cls()
{
    for (int32_t i = 0; i < kCount; ++i) {
        widths[i] = kPresets[i].width;
        heights[i] = kPresets[i].height;
    }
}

void ImgSizeTemplate_cls::SelectBySize(int32_t width, int32_t height)
{
    // Stays 0 when nothing matches. Row 0 holds -1 x -1, so no real size matches it.
    current = 0;
    for (int32_t i = 0; i < kCount; ++i)
        if (widths[i] == width && heights[i] == height) current = i;
}

int32_t ImgSizeTemplate_cls::ClampIndex(int32_t index) { return std::clamp(index, 0, kCount - 1); }

bool ImgSizeTemplate_cls::GetSize(int32_t index, int32_t& width, int32_t& height) const
{
    // Clamping comes first so that the arrays are never read out of range: 99 becomes 13, which is
    // 512 x 512.
    index = ClampIndex(index);
    if (index == 0) return true;
    width = widths[index];
    height = heights[index];
    return false;
}

wxString ImgSizeTemplate_cls::GetLabel(int32_t index) const
{
    index = ClampIndex(index);
    if (index == 0) return wxGetTranslation(wxS("Custom"));
    return wxString::Format(wxS("%dx%d"), widths[index], heights[index]);
}
