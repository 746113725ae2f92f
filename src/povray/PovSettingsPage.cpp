/*
 * Implements what the settings pages have in common: turning items into text and back, and
 * refreshing, sizing and laying out the panel. Panel operations test the pointer first, so
 * settings can be read and written before a panel is built. Relayout finds the dialog through the
 * single global pointer kept here, which is stored but not owned.
 */
#include "povray/PovSettingsPage.h"

#include <wx/window.h>

#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxDialogEXKey.h"

namespace {
PovPagesDialogLink_cls* pagesDialog = nullptr;
}

PovPagesDialogLink_cls* GetPovPagesDialog() { return pagesDialog; }

void SetPovPagesDialog(PovPagesDialogLink_cls* dialog) { pagesDialog = dialog; }

void InitPovPageItems(PovSettingsPage_cls& page) {
    page.items.Clear();
    page.items.useDefaults = true;
}

PovSettingsPage_cls::~PovSettingsPage_cls()
{
    if (panel) panel->ownerSlot = nullptr;
}

void PovSettingsPage_cls::WriteConfig(wxString& text) { text += items.ToText(); }

bool PovSettingsPage_cls::ReadConfig(const wxString& line)
{
    if (!items.ParseLine(line.ToStdWstring())) return false;
    // Runs after every accepted line and covers the whole bounds list, not just the item that was
    // read.
    bounds.Hold();
    return true;
}

void PovSettingsPage_cls::UpdateControls() {
    if (panel)
        panel->UpdateControls(MultiNumericalInputsBase_cls::kAll, MultiNumericalInputsBase_cls::kNoId, false);
}

void PovSettingsPage_cls::BeginUpdate() {
    if (panel)
        panel->Freeze();
}

void PovSettingsPage_cls::EndUpdate() {
    if (!panel)
        return;
    // Layout comes before Thaw, so the rows are repaired once, in their final places.
    panel->Layout();
    panel->Thaw();
}

void PovSettingsPage_cls::Relayout() {
    if (!panel)
        return;
    panel->Freeze();
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    wxWindow* window = dialog ? dialog->GetWindow() : nullptr;
    // A window can only come from a dialog, so testing it covers both pointers.
    if (window) {
        window->Freeze();
        dialog->FitNotebooks();
        window->Layout();
        FitWindowToSizer(window);
        window->Thaw();
    } else {
        // No dialog yet: the page's own parent is all there is to fit.
        panel->Layout();
        if (wxWindow* parent = panel->GetParent())
            parent->Layout();
    }
    panel->Thaw();
}

int32_t PovSettingsPage_cls::GetWidth(int32_t width) const {
    return panel ? panel->GetMaxWidth(width) : width;
}

void PovSettingsPage_cls::SetWidth(int32_t width) {
    if (panel)
        panel->SetMinWidth(width);
}
