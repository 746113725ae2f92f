#pragma once
// The panel form of a generated settings window: an input list laid out in
// rows inside a panel that a tool window or the main window places in its own
// sizer. Without buttons (flags 0) every control acts at once.
//
// Unlike the dialog it reports mouse events on itself and its labels
// (kind 1; the labels pass their presses to the panel, whose catch-all mouse
// entry reports them once), presses passed on by a caller's window (kind 9), check-box clicks
// (kinds 4 and 8) and changes of its shown state (kind 3), and passes keys on
// to its top-level window, where the shortcuts live; Delete and F2 also go to
// its parent, the panel of rows that deletes and renames the row's entry.
//
// The destructor clears the owner's slot. GUI thread only.
#include <cstdint>

#include <wx/panel.h>

#include "widgets/FocusKeys.h"
#include "widgets/MultiNumericalInputsBase.h"

class wxScrollEvent;

class MultiNumericalInputsPanel_cls : public wxPanel, public MultiNumericalInputsBase_cls, public KeyTaker_cls {
public:
    MultiNumericalInputsPanel_cls(MultiNumericalInputsPanel_cls** ownerSlot, wxWindow* parent, wxWindowID id,
                                  const wxPoint& position, const wxSize& size, long style, const wxString& name);
    ~MultiNumericalInputsPanel_cls() override;

    void ConnectButtonEvents(wxWindow* window, int id) override;
    void ConnectComboEvents(wxWindow* window, int id) override;
    void ConnectCheckBoxEvents(wxWindow* window, int id) override;
    void ConnectScrollEvents(wxWindow* window, int id) override;
    void ConnectMouseEvents(wxWindow* window, int id) override;

    wxWindow* FormWindow() override { return this; }
    void* SlotObject() override { return ownerSlot ? static_cast<void*>(*ownerSlot) : nullptr; }

    // Builds the controls once into the main sizer.
    void Build();
    // Build, show or hide, add to the parent's sizer at the index (-1 appends)
    // when one is given, refresh every control and lay the parent out.
    void Realize(wxSizer* parentSizer = nullptr, bool show = true, int32_t index = -1);
    // Kind-3 callbacks only when the shown state changes.
    void ShowPanel(bool show);
    void ShowItems(int32_t start, int32_t count, bool show);
    void EnableItems(int32_t start, int32_t count, bool enable);
    // "LIGHT BLUE" on every highlightable button; when on, the panel takes the focus.
    void HighlightButtons(bool on);
    void SetMinWidth(int32_t width);
    int32_t GetMaxWidth(int32_t width) const;
    // Lays the controls out in the panel's size, but never below the size
    // they need: a panel laid out in less room (before its parent gave it
    // its size, or in a column narrower than its rows) shows what fits of
    // whole controls. Squeezed below their least size, GTK would draw them
    // as slivers (a check box without its box, a spin button without its
    // buttons) and log each.
    bool Layout() override;

    MultiNumericalInputsPanel_cls** ownerSlot = nullptr;

    void OnHide(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event) override;
    void OnAssign(wxCommandEvent& event) override;
    void OnUpdate(wxCommandEvent& event) override;
    void OnHelp(wxCommandEvent& event) override;
    void OnAdvanced(wxCommandEvent& event) override {}
    // Delete and F2, which act on the row's entry.
    bool TakesKey(const wxKeyEvent& event) const override;

private:
    void OnSize(wxSizeEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnControlMouse(wxMouseEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnScrollThumbTrack(wxScrollEvent& event);
    void OnScrollChanged(wxScrollEvent& event);
    void OnCheckBox(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Adds the window with proportion 0 and a 2-pixel border all round; appended
// for index -1, else inserted at the index.
void AddWindowToSizer(wxWindow* window, wxSizer* sizer, int32_t index);
