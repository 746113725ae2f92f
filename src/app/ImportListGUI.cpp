/*
 * Shows the import switches as check boxes and turns the user's answer into the go-ahead for an
 * import. InstallImportListDialog registers a callback that makes the dialog on demand, keeps it
 * in importDialog, refreshes its boxes and runs it modally. The boxes work directly on the list's
 * flags, so the callback has only the modal result to return.
 */
#include "app/ImportListGUI.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "app/ImportList.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/NumericalInputItem.h"
#include "widgets/wxButtonEX.h"

namespace {

ImportListGUI_cls* importDialog = nullptr;

} // namespace

wxBEGIN_EVENT_TABLE(ImportListGUI_cls, wxDialogEXKey)
    EVT_BUTTON(wxID_OK, ImportListGUI_cls::OnImport)
    EVT_BUTTON(wxID_CANCEL, ImportListGUI_cls::OnCancel)
wxEND_EVENT_TABLE()

ImportListGUI_cls::ImportListGUI_cls(ImportList_cls& listIn, wxWindow* parent)
    : wxDialogEXKey(parent, wxID_ANY, wxGetTranslation(wxT("Import")), wxDefaultPosition, wxDefaultSize,
                    wxT("wxART_IMPORT"), wxDEFAULT_DIALOG_STYLE, wxT("dialogBox")),
      list(listIn)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* panelRow = new wxBoxSizer(wxHORIZONTAL);
    CreateInputsPanel(&panel, this, 0);
    panel->labelWidth = 140;
    const struct {
        ConfItemBOOL_cls& item;
        const wxChar* label;
    } boxes[] = {
        {list.pathLine, wxT("Path Line")},      {list.stereo, wxT("Stereo")},
        {list.hotSpot, wxT("Hot Spot")},        {list.light, wxT("Light")},
        {list.boxSize, wxT("Box Size")},        {list.sceneInfo, wxT("Scene Info")},
        {list.df3Seq, wxT("DF3Info")},          {list.povray, wxT("PovRay Info")},
        {list.filters, wxT("Filters Info")},    {list.customColor, wxT("Custom Color")},
    };
    // The array of references ends with the constructor, but the panel is given the address of the
    // flag inside the list. The list must therefore outlive the dialog.
    for (const auto& box : boxes) panel->AddItem(NumericalInputItem_cls::kBool, &box.item.flag, box.label);
    panel->Build();
    panelRow->Add(panel, 1, wxEXPAND);
    sizer->Add(panelRow, 0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButtonEX(this, wxID_OK, wxGetTranslation(wxT("Import")), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxT("button")),
                 0, wxALL, 2);
    buttons->Add(new wxButtonEX(this, wxID_CANCEL, wxGetTranslation(wxT("Cancel")), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, wxT("button")),
                 0, wxALL, 2);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizer(sizer);
    sizer->Fit(this);
    UpdateControls(true);
}

ImportListGUI_cls::~ImportListGUI_cls()
{
    // The dialog can go with its parent window as well as through the delete in the callback.
    // Clearing the pointer here makes the next import build a new dialog instead of using a dead
    // one.
    if (importDialog == this) importDialog = nullptr;
}

void ImportListGUI_cls::UpdateControls(bool force)
{
    if (panel) panel->UpdateAllControls(force);
}

void ImportListGUI_cls::OnImport(wxCommandEvent&)
{
    UpdateControls(false);
    CloseDialog(wxID_OK);
}

void ImportListGUI_cls::OnCancel(wxCommandEvent&) { CloseDialog(wxID_CANCEL); }

void InstallImportListDialog()
{
    ImportList_cls::SetConfirmFunction([](ImportList_cls& list, wxWindow* parent) {
        // The list is held by reference and cannot be exchanged, so another list needs another
        // dialog. The destructor sets importDialog to null, which is what lets the next line
        // create it.
        if (importDialog && &importDialog->GetList() != &list) delete importDialog;
        if (!importDialog) importDialog = new ImportListGUI_cls(list, parent);
        // The preset was registered since the last showing.
        importDialog->UpdateControls(true);
        // Any result but wxID_OK makes ImportList_cls::Confirm return false.
        return importDialog->ShowModal() == wxID_OK;
    });
}

ImportListGUI_cls* GetImportListDialog() { return importDialog; }
