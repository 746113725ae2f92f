// The recorded edits, the selection and the renaming of a filter list.
//
// Every structural edit is pushed as a do/undo pair and run with a redo, so
// the history is the only way the list changes under the user's hand; a value
// a row control has already written is recorded by PushValueEdit instead.
#include <wx/intl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/TextCodec.h"
#include "core/UserPresenter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureGUI.h"

void FilterParamList_cls::DeleteEntry(FilterBase_cls* entry)
{
    const int32_t index = IndexOf(entry);
    if (index < 0) return;
    if (FilterGUI_cls* row = entry->GetRow())
        if (wxWindow* panel = row->GetPanel()) panel->SetFocus();
    // The copy the undo keeps must name the target the row shows now.
    entry->StoreTargetName();
    std::unique_ptr<ComFilterParamBase_cls> addBack = entry->GetData()->MakeAddCommand(*this, index);
    // Without a way back the deletion would not be one undoable step.
    if (!addBack) return;
    addBack->SetFormerId(entry->GetKind(), entry->GetIdSuffix());
    CommandHistory_cls& history = GetCommandHistory();
    auto remove = std::make_unique<ComFilterParamRemove_cls>(this, index, addBack->GetMemo());
    history.Push(std::move(remove), std::move(addBack));
    history.Redo();
}

void FilterParamList_cls::DeleteSelected()
{
    FilterBase_cls* selected = GetSelected();
    if (!selected) return;
    DeleteEntry(selected);
    if (GetFilterGlobals().loadCounter <= 0) RefillTargetChoices();
    RelayoutOwner();
}

void FilterParamList_cls::MoveBy(int32_t offset)
{
    const int32_t from = GetSelectedIndex();
    const int32_t to = from + offset;
    if (from < 0 || (offset != -1 && offset != 1) || to < 0 || to >= GetCount()) return;
    CommandHistory_cls& history = GetCommandHistory();
    history.Push(std::make_unique<ComFilterParamSwap_cls>(this, from, offset),
                 std::make_unique<ComFilterParamSwap_cls>(this, to, -offset));
    history.Redo();
}

namespace {
template <typename Setter> void SetSelectedConf(FilterParamList_cls& list, const wxString& fullName, bool updateKind,
                                        Setter&& set)
{
    FilterBase_cls* entry = list.FindByName(fullName);
    FilterGUI_cls* row = entry ? entry->GetRow() : nullptr;
    if (!row) return;
    set(*row);
    row->UpdateAllControls(false);
    if (updateKind) row->UpdateControls();
}
} // namespace

void FilterParamList_cls::SetConfBool(const wxString& fullName, int32_t item, bool value)
{
    SetSelectedConf(*this, fullName, true, [&](FilterGUI_cls& row) { row.SetItemBool(item, value); });
}

void FilterParamList_cls::SetConfInt(const wxString& fullName, int32_t item, int32_t value)
{
    SetSelectedConf(*this, fullName, true, [&](FilterGUI_cls& row) { row.SetItemInt(item, value); });
}

void FilterParamList_cls::SetConfFloat(const wxString& fullName, int32_t item, float value)
{
    SetSelectedConf(*this, fullName, false, [&](FilterGUI_cls& row) { row.SetItemFloat(item, value); });
}

void FilterParamList_cls::SetConfString(const wxString& fullName, int32_t item, const wxString& value)
{
    SetSelectedConf(*this, fullName, false, [&](FilterGUI_cls& row) { row.SetItemString(item, value); });
    // The preview and the scene read the text itself (a text object's
    // blocks, a mesh file), not a control.
    if (FilterBase_cls* entry = FindByName(fullName)) entry->PostRefresh();
}

void FilterParamList_cls::SelectEntry(FilterGUI_cls* row, bool keepOthers)
{
    FilterBase_cls* entry = row ? row->GetEntry() : nullptr;
    if (!entry || IndexOf(entry) < 0) return;
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    if (controller) {
        controller->DeselectAllFilters();
        controller->SetActiveSlotIndex(slotIndex);
    } else {
        DeselectByName(wxT("all"));
    }
    entry->SetSelected(true, !keepOthers, false);
    if (auto* textured = dynamic_cast<FilterWithTextureGUI_cls*>(row); textured && entry->hasTexture)
        textured->OpenTextureProperty(false);
    // The tool panels show the selected entry's settings.
    PostCommandToMain(6108);
}

void FilterParamList_cls::SelectLast()
{
    if (GetCount() > 0) SelectEntry(entries.back()->GetRow(), false);
}

void FilterParamList_cls::SelectByName(const wxString& fullName, bool clearOthers, bool quiet)
{
    FilterBase_cls* chosen = FindByName(fullName);
    if (!chosen) return;
    for (auto& entry : entries)
        if (entry.get() != chosen) entry->SetSelected(false, clearOthers, quiet);
    chosen->SetSelected(true, clearOthers, quiet);
}

void FilterParamList_cls::DeselectByName(const wxString& name)
{
    const bool all = name == wxT("all");
    for (auto& entry : entries)
        if (all || entry->GetFullName() == name) entry->SetSelected(false, false, true);
}

FilterBase_cls* FilterParamList_cls::GetSelected()
{
    for (auto& entry : entries)
        if (entry->IsSelected()) return entry.get();
    return nullptr;
}

int32_t FilterParamList_cls::GetSelectedIndex() { return IndexOf(GetSelected()); }

FilterGUI_cls* FilterParamList_cls::FindGUIByPanel(wxWindow* panel)
{
    if (!panel) return nullptr;
    for (auto& entry : entries) {
        FilterGUI_cls* row = entry->GetRow();
        if (row && row->GetPanel() == panel) return row;
    }
    return nullptr;
}

void FilterParamList_cls::OnGUIButton(wxWindow* control, int32_t k)
{
    if (!control || k < 0 || k >= FilterGUI_cls::kButtonSlots) return;
    for (auto& entry : entries) {
        FilterGUI_cls* row = entry->GetRow();
        if (!row || row->GetButton(k) != control) continue;
        // The handler may delete its own entry: nothing of the loop is used after it.
        switch (k) {
        case 0: row->OnButton0(); break;
        case 1: row->OnButton1(); break;
        case 2: row->OnButton2(); break;
        case 3: row->OnButton3(); break;
        default: row->OnButton4(); break;
        }
        return;
    }
}

void FilterParamList_cls::RenameEntry(FilterBase_cls* entry, const wxString& answer)
{
    // A name with a line break or another control character would not read
    // back from a project as this name: it is refused as an empty one is.
    if (!entry || IndexOf(entry) < 0 || answer.empty() || HasControlCharacter(answer)) return;
    const wxString oldName = entry->GetFilterName();
    // Its own time-line row bears the old name; that is no clash.
    if (answer == oldName) return;
    const wxString newName = MakeNameUnique(answer, entry);
    entry->GetData()->SetName(newName);
    RefillTargetChoices();
    if (FilterGUI_cls* row = entry->GetRow()) row->SetHeaderLabel(newName);
    if (FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine; timeLine && entry->HasParameter())
        timeLine->RelabelFilterRow(oldName, newName);
    // The entry removes its row by this label when it goes.
    if (auto* bound = dynamic_cast<FilterWithParameter_cls*>(entry); bound && !bound->GetTimeLineLabel().empty())
        bound->SetTimeLineLabel(newName);
}

void FilterParamList_cls::RenameSelected()
{
    FilterBase_cls* entry = GetSelected();
    if (!entry) return;
    const wxString current = entry->GetFilterName();
    const wxString prompt = wxGetTranslation(wxT("Change from 1")) + current + wxGetTranslation(wxT("Change from 2"));
    FilterGUI_cls* row = entry->GetRow();
    wxWindow* parent = row ? row->GetPanel() : nullptr;
    const wxPoint at = wxGetMousePosition() - wxPoint(120, 24);
    wxTextEntryDialog dialog(parent, prompt, wxGetTranslation(wxT("Rename")), current, wxOK | wxCANCEL, at);
    if (dialog.ShowModal() != wxID_OK) return;
    // RenameEntry ignores an entry that left the list while the dialog was up.
    RenameEntry(entry, dialog.GetValue());
}
