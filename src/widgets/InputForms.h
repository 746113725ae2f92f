#pragma once
// Factories of the generated settings forms: a dialog and a panel that lay
// out an input list.
//
// The owner keeps a pointer to its form; the factory is given that
// pointer's address (the owner's slot), builds the form with it, stores the
// new form there and sets its button flags. The form clears the slot when
// the toolkit destroys it, so the owner can tell that its form is gone.
//
// The factories are templates over the form class, so they take the form's
// own constructor:
//   Dialog(slot, parent, id, title, position, size, art name, window name)
//   Panel(slot, parent, id, position, size, style, window name)
// and its SetButtonFlags(flags). The dialog gets id -1, the default place,
// no art name and the window name "dialogBox"; the panel id -1, the default
// place, a simple border and the window name "window".
#include <cstdint>

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

template <class Dialog>
Dialog* CreateInputsDialog(Dialog** ownerSlot, wxWindow* parent, const wxString& title, int32_t buttonFlags)
{
    auto* dialog = new Dialog(ownerSlot, parent, wxID_ANY, title, wxDefaultPosition, wxSize(-1, -1), wxString(),
                              wxString("dialogBox"));
    *ownerSlot = dialog;
    dialog->SetButtonFlags(buttonFlags);
    return dialog;
}

template <class Panel>
Panel* CreateInputsPanel(Panel** ownerSlot, wxWindow* parent, int32_t buttonFlags)
{
    auto* panel = new Panel(ownerSlot, parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1), wxBORDER_SIMPLE,
                            wxString("window"));
    *ownerSlot = panel;
    panel->SetButtonFlags(buttonFlags);
    return panel;
}
