#pragma once
// The dialog form of a generated settings window: an input list laid out in
// rows above a bar of bottom buttons chosen by the button flags, shown modally
// or modelessly.
//
// Flags (bits 0-1): 1 " Assign", "Update" and "Hide"; 2 "Cancel" "OK";
// 3 "OK" "Cancel"; 0 no bar. 4 adds "Help", 8 "Advanced" (only with a bar).
// Cancel refreshes the controls from the variables (flags 2 and 3) but keeps
// what choices, sliders, check boxes and committed fields already wrote.
// When a control differs from its variable as the focus moves, the Assign
// button reads "*Assign" and the title gets a "*" in front.
//
// The destructor clears the owner's slot. GUI thread only.
#include <cstdint>

#include <wx/string.h>

#include "widgets/MultiNumericalInputsBase.h"
#include "widgets/wxDialogEXKey.h"

class wxScrollEvent;

class MultiNumericalInputs_cls : public wxDialogEXKey, public MultiNumericalInputsBase_cls {
public:
    // The icon name is not used: the dialog gets no art.
    MultiNumericalInputs_cls(MultiNumericalInputs_cls** ownerSlot, wxWindow* parent, wxWindowID id,
                             const wxString& title, const wxPoint& position, const wxSize& size,
                             const wxString& iconName, const wxString& name);
    ~MultiNumericalInputs_cls() override;

    void ConnectButtonEvents(wxWindow* window, int id) override;
    void ConnectComboEvents(wxWindow* window, int id) override;
    void ConnectCheckBoxEvents(wxWindow* window, int id) override;
    void ConnectScrollEvents(wxWindow* window, int id) override;
    void ConnectMouseEvents(wxWindow* window, int id) override;

    wxWindow* FormWindow() override { return this; }
    void* SlotObject() override { return ownerSlot ? static_cast<void*>(*ownerSlot) : nullptr; }

    // Builds the controls once into the main sizer and fits the dialog.
    void Realize();
    // Modal: the dialog's result (5100 OK, 5101 Cancel). Else shows or hides,
    // refreshes every control and answers 0.
    int ShowInputs(bool show, bool modal, bool build);
    // Kind-7 callbacks, then the modal loop; answers its result.
    int ShowModalNotify();

    MultiNumericalInputs_cls** ownerSlot = nullptr;
    wxString title;

    void OnCancel(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event) override;
    void OnAssign(wxCommandEvent& event) override;
    void OnUpdate(wxCommandEvent& event) override;
    void OnHelp(wxCommandEvent& event) override;
    void OnAdvanced(wxCommandEvent& event) override;

private:
    void OnSize(wxSizeEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnScrollThumbTrack(wxScrollEvent& event);
    void OnScrollChanged(wxScrollEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnMouseIgnored(wxMouseEvent& event);
    void PostSizeToParent();

    wxDECLARE_EVENT_TABLE();
};
