#pragma once
// A row of 20-pixel cells with one 16 x 16 icon each; a left press picks a
// cell. The owner hears of it as from a choice box: a combo-selected command
// event with the selector's id, posted to the parent window itself. Before
// it picks, the press commits the field being typed in (FieldCommit.h): the
// typing belongs to the item shown until then. The
// selector does not repaint on a pick; the owner's refresh or SetSelection
// does.
//
// Icons: with one image every cell shows it; with exactly one image per cell
// cell i shows image i; any other count shows none. Right of the cells the
// text "selection/count" is drawn (the selection printed unsigned, so -1
// shows as 4294967295).
//
// The client size is taken at the first paint and kept, as the input panels
// never resize the selector.
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/panel.h>

#include "widgets/WidgetCommon.h"

class wxDC;

class IconSelector_cls : public wxPanel, public WidgetEX_cls, public TabCtrl_cls {
public:
    static constexpr int kCellSize = 20;

    IconSelector_cls(wxWindow* parent, wxWindowID id, int32_t selection, int32_t cellCount,
                     const std::vector<wxBitmap>& bitmaps, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    wxWindow* GetWindow() override { return this; }

    // Replaces the images; the cell count stays.
    void SetIcons(const std::vector<wxBitmap>& bitmaps);
    void SetSelection(int32_t index);
    // Lists that grow and shrink change the number of cells.
    void SetCellCount(int32_t count);
    int32_t GetSelection() const { return selection_; }
    int32_t GetCellCount() const { return cellCount_; }
    int GetImageCount() const { return images_.GetImageCount(); }

    // "selection/count" as drawn right of the cells.
    wxString CaptionText() const;

    // What a paint draws; takes the client size the first time.
    void Render(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    wxImageList images_;
    int32_t selection_ = 0;
    int32_t cellCount_ = 0;
    int32_t textHeight_ = 14;
    int32_t width_ = 0;
    int32_t height_ = -1;

    wxDECLARE_EVENT_TABLE();
};
