/*
 * Lets the user choose a colour for three caller-owned floats and turns the accepted choice into
 * an undo step. The change is found by comparing the entry's settings text before and after the
 * write, so rgb must point into the record that entry.GetData() returns.
 */
#include "filters/FilterColourPick.h"

#include <memory>

#include <wx/colourdata.h>
#include <wx/colordlg.h>
#include <wx/defs.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "filters/FilterBase.h"
#include "filters/FilterCommands.h"
#include "filters/FilterParamList.h"
#include "widgets/ColourDialogEX.h"

bool PickEntryColour(FilterBase_cls& entry, float rgb[3], wxWindow* parent, int x, int y, bool record)
{
    // Owns the fallback dialog until return; the one from GetColourDialogEX is borrowed.
    std::unique_ptr<ColourDialogEX> own;
    ColourDialogEX* dialog = GetColourDialogEX();
    if (!dialog) {
        own = std::make_unique<ColourDialogEX>(parent, *wxBLACK, true);
        dialog = own.get();
    }
    // For example 0.5 gives 127.5, cut to 127.
    dialog->SetColourRGB(static_cast<int>(rgb[0] * 255.0f), static_cast<int>(rgb[1] * 255.0f),
                         static_cast<int>(rgb[2] * 255.0f));
    if (x >= 0 && y >= 0 && dialog->GetDialog()) dialog->GetDialog()->Move(x, y);
    if (dialog->ShowModal() != wxID_OK) return false;
    FilterData_cls* data = entry.GetData();
    // Must be taken before rgb is written, or both texts would be equal.
    const wxString before = data->items.ToText();
    rgb[0] = static_cast<float>(dialog->GetRed()) / 255.0f;
    rgb[1] = static_cast<float>(dialog->GetGreen()) / 255.0f;
    rgb[2] = static_cast<float>(dialog->GetBlue()) / 255.0f;
    const wxString after = data->items.ToText();
    if (before == after) return false;
    if (!record) return true;
    if (FilterParamList_cls* list = entry.GetList())
        PushRecordEdit(GetCommandHistory(), *list, entry.GetFullName(), before, after);
    return true;
}
