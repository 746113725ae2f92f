#include "app/SequenceOpenerDialog.h"

#include <wx/intl.h>

#include "app/FrameMain.h"
#include "app/SequenceOpener.h"
#include "core/CommandIds.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/NumericalInputItem.h"

namespace {

MultiNumericalInputs_cls* openerDialog = nullptr;
// The opener whose fields the dialog's items point at.
SequenceOpener_cls* boundOpener = nullptr;
int32_t openerRangeGroup = 3;
// What the two numbers are, under them: the second is a stack's first slice
// only where the command opens data.
wxString openerRangeText;

constexpr int32_t kFirstNumberItem = 2;
constexpr int32_t kLastNumberItem = 3;

// Button set 7: OK and Cancel, with "Help".
constexpr int32_t kOpenerButtons = 7;
constexpr int kOpenerWidth = 480;

wxString RangeText(bool slices)
{
    return slices ? wxGetTranslation(wxT("The first file's number; the first slice of each image stack\n"
                                         "opened here (File > Open data file starts at the file chosen)."))
                  : wxGetTranslation(wxT("The first file's number."));
}

void BuildOpenerDialog(SequenceOpener_cls& opener)
{
    // Deleted at once (it is hidden): its destructor empties the slot.
    if (openerDialog && boundOpener != &opener) delete openerDialog;
    if (openerDialog) return;
    CreateInputsDialog(&openerDialog, GetFrameMain(), wxGetTranslation(wxT("Edit path")), kOpenerButtons);
    boundOpener = &opener;
    MultiNumericalInputs_cls& dialog = *openerDialog;
    dialog.AddItem(NumericalInputItem_cls::kString, &opener.path, wxString());
    // A blank typed into a path is a blank, not "select everything".
    dialog.ClearSpaceSelectsAll();
    dialog.AddGroup(&openerRangeGroup, wxGetTranslation(wxT("Initial sequence")));
    dialog.AddItem(NumericalInputItem_cls::kSpin, &opener.firstNumber, wxString());
    dialog.SetRange(0, 65535);
    dialog.AddItem(NumericalInputItem_cls::kSpin, &opener.lastNumber, wxString());
    dialog.SetRange(0, 65535);
    dialog.AddButtonItem(cmd::ReferenceButton, wxGetTranslation(wxT("Reference")));
    // Made with its longer text, so that its row is wide and high enough for either.
    openerRangeText = RangeText(true);
    dialog.AddItem(NumericalInputItem_cls::kLabel, &openerRangeText, wxString());
    dialog.Realize();
    dialog.SetSize(kOpenerWidth, dialog.GetSize().GetHeight());
}

void EnableRange(const SequenceOpener_cls& opener)
{
    if (wxWindow* first = openerDialog->GetItemWindow(kFirstNumberItem)) first->Enable(opener.editFirst);
    if (wxWindow* last = openerDialog->GetItemWindow(kLastNumberItem)) last->Enable(opener.editLast);
}

bool ShowOpenerDialog(SequenceOpener_cls& opener, const wxString& caption)
{
    if (!GetFrameMain()) return false;
    BuildOpenerDialog(opener);
    MultiNumericalInputs_cls& dialog = *openerDialog;
    dialog.helpText = opener.helpText;
    openerRangeText = RangeText(opener.editLast);
    dialog.UpdateAllControls(false);
    EnableRange(opener);
    dialog.SetTitle(wxString::Format(wxT("%s-%s"), caption, wxGetTranslation(wxT("Edit path"))));
    return dialog.ShowModal() == wxID_OK;
}

void RefreshOpenerDialog(SequenceOpener_cls& opener)
{
    if (!openerDialog || boundOpener != &opener) return;
    openerDialog->UpdateAllControls(false);
    openerDialog->Raise();
}

} // namespace

void InstallSequenceOpenerDialog()
{
    SequenceOpener_cls::SetShowFunction(ShowOpenerDialog);
    SequenceOpener_cls::SetRefreshFunction(RefreshOpenerDialog);
}

MultiNumericalInputs_cls* GetSequenceOpenerDialog() { return openerDialog; }
