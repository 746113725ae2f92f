/*
 * Keeps the screen resolution, four fonts and the font file table in one shared state, and offers
 * measuring and rectangle helpers beside it. Loading fills the state and the getters only read it,
 * so loading has to come first: until then the fonts are default-constructed, the file table is
 * empty and the resolution is 96. The millimetre scale does not use the stored resolution but
 * measures the screen again.
 */
#include "widgets/GlobalFonts.h"

#include <algorithm>
#include <array>
#include <vector>

#include <wx/dcscreen.h>
#include <wx/window.h>

#include "widgets/FontFileTable.h"

namespace {

constexpr int32_t kDefaultPpi = 96;

struct FontState {
    int32_t ppi = kDefaultPpi;
    std::array<wxFont, 4> fonts;
    std::vector<FontFileEntry> files;
};

// The state is built at the first call, so no wxFont is constructed during static initialisation.
FontState& Fonts()
{
    static FontState state;
    return state;
}

int32_t MeasureScreenPpi()
{
    wxScreenDC dc;
    return dc.GetPPI().x;
}

} // namespace

void LoadGlobalFonts()
{
    LoadGlobalFonts(MeasureScreenPpi(), wxS("Resource/FontList.txt"));
}

void LoadGlobalFonts(int32_t ppi, const wxString& fontListPath)
{
    FontState& state = Fonts();
    // A screen that reports no resolution must not divide by zero.
    state.ppi = ppi > 0 ? ppi : kDefaultPpi;
    // Points are pixels * 72 / ppi, and 12 * 72 is 864: 96 ppi gives 9 points, 144 gives 6. Above
    // 864 ppi the quotient would be 0, hence the minimum of 1.
    const int small = std::max(864 / state.ppi, 1);
    const int large = std::max(1152 / state.ppi, 1);
    const int sizes[4] = {small, large, small, large};
    for (int i = 0; i < 4; ++i)
        state.fonts[i] = wxFont(sizes[i], wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                wxEmptyString, wxFONTENCODING_DEFAULT);
    state.files = ReadFontFileList(fontListPath);
}

wxFont& GetGlobalFont(int index)
{
    return Fonts().fonts[std::clamp(index, 0, 3)];
}

int32_t GetScreenPpi()
{
    return Fonts().ppi;
}

int32_t GetTextWidth(int index, const wxString& text)
{
    wxScreenDC dc;
    dc.SetFont(GetGlobalFont(index));
    return dc.GetTextExtent(text).x;
}

int32_t GetRowHeight()
{
    return Fonts().ppi > 96 ? 21 : 17;
}

float GetMMPerPixel()
{
    const int32_t ppi = MeasureScreenPpi();
    return 25.4f / static_cast<float>(ppi > 0 ? ppi : kDefaultPpi);
}

wxString FindFontFile(const wxString& face, bool bold, bool italic)
{
    return FindFontFileIn(Fonts().files, face, bold, italic);
}

wxRect ClampRectToArea(const wxRect& rect, const wxRect& workArea)
{
    int x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    const int areaRight = workArea.GetRight();
    const int areaBottom = workArea.GetBottom();

    int overflow = x + width - 1 - areaRight;
    // The shift stops at x = 0, and a rectangle already at or left of 0 is not moved.
    if (overflow > 0) x -= std::clamp(overflow, 0, std::max(x, 0));
    overflow = y + height - 1 - areaBottom;
    if (overflow > 0) y -= std::clamp(overflow, 0, std::max(y, 0));

    // Measures again what the shift could not cure. With a right edge of 99, x = 0 and width 120
    // overflow by 20, which gives x = 20 and width 80, ending at 99.
    overflow = x + width - 1 - areaRight;
    if (overflow > 0) {
        // Taking the overflow off both sides would make the width negative here, so the rectangle
        // collapses to its middle.
        if (width < 2 * overflow) {
            x += width / 2;
            width = 0;
        } else {
            x += overflow;
            width -= 2 * overflow;
        }
    }
    overflow = y + height - 1 - areaBottom;
    if (overflow > 0) {
        if (height < 2 * overflow) {
            y += height / 2;
            height = 0;
        } else {
            y += overflow;
            height -= 2 * overflow;
        }
    }
    return wxRect(x, y, width, height);
}

wxRect ClampRectToDisplay(const wxRect& rect)
{
    return ClampRectToArea(rect, wxGetClientDisplayRect());
}

void KeepWindowOnScreen(wxWindow* window)
{
    if (!window) return;
    const wxRect clamped = ClampRectToDisplay(window->GetRect());
    window->Move(clamped.x, clamped.y);
}
