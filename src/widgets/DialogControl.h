#pragma once
// Controller of one tool window: the object that outlives its dialog.
//
// A controller owns the data a dialog edits and creates the dialog only when
// the user first asks for it. It keeps the dialog pointer (null until then)
// and the rectangle the dialog is to open on, so a dialog comes back where
// the user left it. Subclasses build their dialog in CreateGUI (on the saved
// rectangle, handing it to SetGUI) and refresh its controls in UpdateGUI.
//
// This is the part every controller needs today; the dialog-base work adds
// the rest (modal use, saving the rectangle with the settings) on top of it
// without changing what is here. The controller does not delete the dialog:
// whoever owns the controller decides when the window goes (the toolkit may
// already have destroyed it with its parent).
//
// GUI thread only.
#include <cstdint>

#include <wx/gdicmn.h>

class wxDialog;
class wxWindow;

class DialogControl_cls {
public:
    DialogControl_cls() = default;
    DialogControl_cls(const DialogControl_cls&) = delete;
    DialogControl_cls& operator=(const DialogControl_cls&) = delete;
    virtual ~DialogControl_cls() = default;

    // Creates the dialog on the saved rectangle and hands it to SetGUI.
    virtual void CreateGUI(wxWindow* parent) {}
    // Refreshes the dialog's controls from their variables; force 1 rewrites
    // every control, also those whose value seems unchanged.
    virtual void UpdateGUI(int32_t force) {}
    // Creates the dialog when there is none; raises it when it is shown;
    // otherwise refreshes it (force 1) and shows it.
    virtual void ShowGUI(wxWindow* parent);

    void SetGUI(wxDialog* dialog) { gui = dialog; }
    wxDialog* GetGUI() const { return gui; }

    // Where the dialog opens; (-1, -1, -1, -1) lets the toolkit choose.
    const wxRect& GetSavedRect() const { return savedRect; }
    void SetSavedRect(const wxRect& rect) { savedRect = rect; }
    // Remembers where the dialog stands now (nothing without a dialog).
    void SaveRectOfGUI();

protected:
    wxDialog* gui = nullptr;
    wxRect savedRect{wxDefaultPosition, wxDefaultSize};
};
