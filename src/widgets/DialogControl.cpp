#include "widgets/DialogControl.h"

#include <wx/dialog.h>

void DialogControl_cls::ShowGUI(wxWindow* parent)
{
    if (!gui) CreateGUI(parent);
    if (!gui) return;
    if (gui->IsShown()) {
        gui->Raise();
        return;
    }
    UpdateGUI(1);
    gui->Show();
}

void DialogControl_cls::SaveRectOfGUI()
{
    if (gui) savedRect = gui->GetRect();
}
