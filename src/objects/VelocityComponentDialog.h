#pragma once
// The "VxVyVz Setting" dialog of a velocity entry's row: three choices
// ("Comp X", "Comp Y", "Comp Z") among the four data slots.
//
// The dialog is built once per row panel, on first use, with the panel as its
// parent, and kept hidden between uses, so it reopens where it was. It is
// held by a weak reference: the panel (and the dialog with it) may go before
// or after this object, and a row opened again builds a new one on its new
// panel instead of using a destroyed dialog. OK stores the three slots as one
// undo step (nothing when they did not change); Cancel leaves them.
// GUI thread only.
#include <cstdint>

#include <wx/string.h>
#include <wx/weakref.h>

#include "core/CommandHistory.h"
#include "widgets/MultiNumericalInputs.h"

class FilterParamList_cls;
class PovVelocityDataCommon_cls;
class wxWindow;

class PovVelocityGUICommon_cls {
public:
    PovVelocityGUICommon_cls() = default;
    // Closes a dialog still open, so it never writes into this object again.
    ~PovVelocityGUICommon_cls();
    PovVelocityGUICommon_cls(const PovVelocityGUICommon_cls&) = delete;
    PovVelocityGUICommon_cls& operator=(const PovVelocityGUICommon_cls&) = delete;

    // The settings the dialog edits, and where the undo step finds them again:
    // the entry of that full name in the list.
    void SetTarget(PovVelocityDataCommon_cls* data, FilterParamList_cls* list, const wxString& entryName);

    // Builds the dialog on the parent, hidden.
    void ShowComponentDialog(wxWindow* parent);
    // The row's button: builds the dialog when there is none (on the row
    // panel), refreshes it from the settings and shows it modally. Answers
    // the dialog's result.
    int OpenComponentDialog(wxWindow* rowPanel);

    MultiNumericalInputs_cls* GetDialog() const { return dialog.get(); }
    const int32_t* GetRect() const { return rect; }

private:
    PovVelocityDataCommon_cls* data = nullptr;
    FilterParamList_cls* list = nullptr;
    wxString entryName;
    wxWeakRef<MultiNumericalInputs_cls> dialog;
    // The choices the dialog is bound to.
    int32_t choices[3] = {0, 1, 2};
    int32_t rect[4] = {0, 0, 0, 0};
};

// Sets the component slots of the named entry of the list; finds the entry
// when it runs, and does nothing when it is gone.
class ComVelocitySlotsChange_cls : public CommandItem_cls {
public:
    ComVelocitySlotsChange_cls(FilterParamList_cls* list, const wxString& entryName, const uint32_t slots[3]);
    bool Execute(bool undo) override;

private:
    FilterParamList_cls* list;
    wxString entryName;
    uint32_t slots[3];
};
