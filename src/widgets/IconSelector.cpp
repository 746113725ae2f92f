/*
 * Draws a strip of icon cells and turns a left press into a new selection and an event for the
 * parent. The two ways to select differ: a press stores the cell and posts the event, while
 * SetSelection stores the index and repaints without an event. Selection, cell count and images
 * are set independently and not checked against each other, so painting copes with combinations
 * that do not match.
 */
#include "widgets/IconSelector.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/weakref.h>

#include "core/CFormat.h"
#include "core/PaintGuard.h"
#include "widgets/FieldCommit.h"

wxBEGIN_EVENT_TABLE(IconSelector_cls, wxPanel)
    EVT_PAINT(IconSelector_cls::OnPaint)
    EVT_MOUSE_EVENTS(IconSelector_cls::OnMouse)
wxEND_EVENT_TABLE()

namespace {
const wxColour kBackground(216, 216, 216);
}

IconSelector_cls::IconSelector_cls(wxWindow* parent, wxWindowID id, int32_t selection, int32_t cellCount,
                                   const std::vector<wxBitmap>& bitmaps, const wxPoint& position,
                                   const wxSize& size)
    : wxPanel(parent, id, position, size, wxBORDER_NONE | wxTAB_TRAVERSAL, wxS("panel")),
      images_(16, 16, true, 1), selection_(selection), cellCount_(cellCount)
{
    SetBackgroundColour(kBackground);
    // Tells wx that the paint handler covers the whole background, as buffered painting requires;
    // Render clears the area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetIcons(bitmaps);
}

void IconSelector_cls::SetIcons(const std::vector<wxBitmap>& bitmaps)
{
    // Images are found by position, so the old ones must go before the new ones are appended.
    images_.RemoveAll();
    for (const wxBitmap& bitmap : bitmaps) images_.Add(bitmap);
}

void IconSelector_cls::SetSelection(int32_t index)
{
    NoteControlWrite("icon selector");
    selection_ = index;
    Refresh();
}

void IconSelector_cls::SetCellCount(int32_t count)
{
    // The selection is left alone; if it now lies past the last cell, no cell is highlighted.
    cellCount_ = count < 0 ? 0 : count;
    Refresh();
}

void IconSelector_cls::OnMouse(wxMouseEvent& event)
{
    if (!event.LeftDown()) return;
    const int x = event.GetX();
    // Needed because integer division rounds toward zero: -5 / 20 is 0 and would pick the first
    // cell. The height of the press is not looked at.
    if (x < 0) return;
    const int cell = x / kCellSize;
    if (cell >= cellCount_) return;
    // A pick moves the owner to another item, whose values the fields then
    // show: a value being typed belongs to the item picked before, and is
    // taken first, as a click into another control takes it. The press
    // takes no focus, so nothing else would.
    const wxWeakRef<wxWindow> self(this);
    CommitFocusedField();
    // By the end of the commit the selector may be gone or have fewer cells, so the cell is
    // checked again. The weak reference comes first, as the other tests read the object itself.
    if (!self || IsBeingDeleted() || cell >= cellCount_) return;
    selection_ = cell;
    wxCommandEvent selected(wxEVT_COMMAND_COMBOBOX_SELECTED, GetId());
    selected.SetEventObject(this);
    selected.SetInt(cell);
    PostToWindow(GetParent(), selected);
}

wxString IconSelector_cls::CaptionText() const
{
    return wxString(FormatC("%u/%d", static_cast<unsigned>(selection_), cellCount_));
}

void IconSelector_cls::OnPaint(wxPaintEvent& event)
{
    event.Skip();
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void IconSelector_cls::Render(wxDC& dc)
{
    // A height of -1 marks that no size has been taken yet.
    if (height_ < 0) {
        const wxSize size = GetClientSize();
        width_ = size.x;
        height_ = size.y;
    }
    const int y0 = (height_ - kCellSize) / 2;
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetPen(*wxTRANSPARENT_PEN);

    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    dc.DrawRectangle(0, y0, cellCount_ * kCellSize, kCellSize);
    const int imageCount = images_.GetImageCount();
    for (int32_t i = 0; i < cellCount_; ++i) {
        if (i == selection_) {
            dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
            dc.DrawRectangle(i * kCellSize, y0, kCellSize, kCellSize);
        }
        // Three images for four cells leave this at -1 and draw no icon, so after a change of the
        // cell count the icons may have to be set again.
        int image = -1;
        if (imageCount == 1) image = 0;
        else if (imageCount == cellCount_) image = i;
        if (image >= 0) images_.Draw(image, dc, i * kCellSize + 2, y0 + 2, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    if (cellCount_ > 0) {
        dc.SetTextForeground(GetForegroundColour());
        // The caption starts 24 pixels before the right edge, or 4 past the last cell if that is
        // further right: at width 200, five cells give 176 and nine give 184.
        dc.DrawText(CaptionText(), std::max(width_ - 24, cellCount_ * kCellSize + 4), (kCellSize - textHeight_) / 2);
    }
}
