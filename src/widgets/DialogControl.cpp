/*
 * Shows, focuses and measures a dialog through one pointer, gui, which both show paths try to fill
 * by calling CreateGUI while it is null.
 */
#include "widgets/DialogControl.h"

#include "widgets/wxDialogEXKey.h"

void DialogControl_cls::ShowGUI(wxWindow* parent)
{
    if (!gui) CreateGUI(parent);
    // CreateGUI returns nothing, so the pointer it registers is the only sign that a dialog
    // exists.
    if (!gui) return;
    if (gui->IsShownOnScreen()) {
        gui->SetFocus();
        return;
    }
    UpdateGUI(true);
    gui->Show(true);
}

bool DialogControl_cls::ShowGUIModal(wxWindow* parent)
{
    if (!gui) CreateGUI(parent);
    if (!gui) return false;
    if (gui->IsShownOnScreen()) {
        gui->SetFocus();
        return false;
    }
    UpdateGUI(true);
    return gui->ShowModal() == wxID_OK;
}

bool DialogControl_cls::IsGUIShown() const { return gui && gui->IsShownOnScreen(); }

void DialogControl_cls::SetSavedRect(const wxRect& rect)
{
    savedRect[0] = rect.x;
    savedRect[1] = rect.y;
    savedRect[2] = rect.width;
    savedRect[3] = rect.height;
}

void DialogControl_cls::SaveRectOfGUI()
{
    if (gui) SetSavedRect(gui->GetRect());
}
