/*
 * Fills rows column by column and relays right-button releases: both row methods announce the
 * write through NoteControlWrite before they touch the control, and OnRightUp posts the event to
 * the parent's handler.
 */
#include "widgets/wxListCtrlEX.h"

#include "core/PaintGuard.h"
#include "widgets/WidgetCommon.h"

wxBEGIN_EVENT_TABLE(wxListCtrlEX, wxListCtrl)
    EVT_RIGHT_UP(wxListCtrlEX::OnRightUp)
wxEND_EVENT_TABLE()

wxListCtrlEX::wxListCtrlEX(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                           long style)
    : wxListCtrl(parent, id, position, size, style, wxDefaultValidator, wxS("listCtrl"))
{
}

void wxListCtrlEX::InsertRow(long row, const wxArrayString& texts)
{
    NoteControlWrite("list row");
    if (row == -1) {
        row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (row == -1) row = GetItemCount();
    }
    wxListItem item;
    item.SetId(row);
    item.SetData(static_cast<long>(0));
    item.SetText(texts.empty() ? wxString() : texts[0]);
    const long inserted = InsertItem(item);
    // A refused insertion gives a negative index, and the row's remaining texts are dropped.
    if (inserted < 0) return;
    // Column 0 went in with the item, so the loop starts at 1 and runs on the returned index.
    for (size_t column = 1; column < texts.size(); ++column)
        SetItem(inserted, static_cast<int>(column), texts[column]);
}

void wxListCtrlEX::SetRow(long row, const wxArrayString& texts)
{
    NoteControlWrite("list row");
    for (size_t column = 0; column < texts.size(); ++column)
        SetItem(row, static_cast<int>(column), texts[column]);
}

void wxListCtrlEX::OnRightUp(wxMouseEvent& event)
{
    PostToHandler(GetParent(), event);
}
