#pragma once
// The modal "Import" dialog: ten check boxes over the import switches
// (every switch but the base alpha, which follows its preset alone), then
// "Import" and "Cancel".
//
// A box writes its switch the moment it is clicked, so the choice made stands
// until the next import registers its preset again, whichever button closed
// the dialog; only "Import" lets the import go on.
//
// One dialog serves the program's import list; it is made on the first
// import, as a child of the window the import asks from, and goes with it.
// GUI thread only.
#include "widgets/wxDialogEXKey.h"

class ImportList_cls;
class MultiNumericalInputsPanel_cls;

class ImportListGUI_cls : public wxDialogEXKey {
public:
    ImportListGUI_cls(ImportList_cls& list, wxWindow* parent);
    ~ImportListGUI_cls() override;

    ImportList_cls& GetList() const { return list; }
    MultiNumericalInputsPanel_cls* GetPanel() const { return panel; }
    // Every box from its switch.
    void UpdateControls(bool force);

    void OnImport(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

private:
    ImportList_cls& list;
    MultiNumericalInputsPanel_cls* panel = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Makes the dialog the import list's confirmation.
void InstallImportListDialog();

// The dialog once made (null before the first import and after its window went).
ImportListGUI_cls* GetImportListDialog();
