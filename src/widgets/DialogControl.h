#pragma once
// Controller of one tool window: the object that outlives its dialog.
//
// A controller owns the data a dialog edits and creates the dialog only when
// the user first asks for it (CreateGUI builds it under the parent on the
// saved rectangle, hands it the rectangle store with SetRectStore and
// registers it with SetGUI). Afterwards the dialog is only shown and hidden:
// closing it writes its rectangle back into the store, so a dialog created
// again, for instance after its parent was rebuilt, opens where the user
// left it.
//
// Showing a dialog that is already on screen only gives it the keyboard
// focus: its controls are not refreshed and it is not raised. Otherwise the
// controls are refreshed with force and the dialog is shown, modelessly by
// ShowGUI, modally by ShowGUIModal.
//
// The controller does not delete the dialog: the dialog is a child of the
// parent it was created under, and whoever owns the controller decides when
// the window goes (the toolkit may already have destroyed it with its
// parent). GUI thread only.
#include <cstdint>

#include <wx/gdicmn.h>

class wxDialogEXKey;
class wxWindow;

class DialogControl_cls {
public:
    DialogControl_cls() = default;
    DialogControl_cls(const DialogControl_cls&) = delete;
    DialogControl_cls& operator=(const DialogControl_cls&) = delete;
    virtual ~DialogControl_cls() = default;

    virtual void CreateGUI(wxWindow* parent) = 0;
    // Refreshes the dialog's controls from the model; force rewrites every
    // control, also those whose value seems unchanged.
    virtual void UpdateGUI(bool force) = 0;
    virtual void ShowGUI(wxWindow* parent);

    // True when the dialog ended with OK (5100); false at once when it was
    // already on screen (it gets the focus) or could not be created.
    bool ShowGUIModal(wxWindow* parent);
    bool IsGUIShown() const;

    void SetGUI(wxDialogEXKey* dialog) { gui = dialog; }
    wxDialogEXKey* GetGUI() const { return gui; }

    // Where the dialog opens; (-1, -1, -1, -1) lets the toolkit choose.
    wxRect GetSavedRect() const { return wxRect(savedRect[0], savedRect[1], savedRect[2], savedRect[3]); }
    void SetSavedRect(const wxRect& rect);
    // The four ints (x, y, width, height) the dialog writes back on closing.
    int32_t* GetRectStore() { return savedRect; }
    // Remembers where the dialog stands now (nothing without a dialog).
    void SaveRectOfGUI();

protected:
    wxDialogEXKey* gui = nullptr;
    int32_t savedRect[4] = {-1, -1, -1, -1};
};
