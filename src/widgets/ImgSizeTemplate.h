#pragma once
// Output image sizes offered in a choice list wherever the program asks for
// the size of rendered or saved pictures. Entry 0, "Custom", stands for a size
// the user types; entries 1..13 are fixed sizes. A dialog fills its choice
// with the labels, takes a preset's size when one is picked, and selects the
// matching preset (or Custom) when a width and height are typed.
//
// An index outside 0..13 (as a settings file may hold) counts as the nearest
// end of the table: below 0 Custom, above 13 the last preset.
#include <cstdint>

#include <wx/string.h>

class ImgSizeTemplate_cls {
public:
    static constexpr int32_t kCount = 14;

    ImgSizeTemplate_cls();

    // Custom, unless a preset has exactly this width and height (the last
    // such preset in table order wins).
    void SelectBySize(int32_t width, int32_t height);
    // True for Custom, which writes nothing; a preset writes its size and
    // answers false.
    bool GetSize(int32_t index, int32_t& width, int32_t& height) const;
    // "Custom" in the user's language, else e.g. "1920x1080".
    wxString GetLabel(int32_t index) const;
    // The index within 0..13.
    static int32_t ClampIndex(int32_t index);

    int32_t current = 0;
    int32_t widths[kCount];
    int32_t heights[kCount];
};
