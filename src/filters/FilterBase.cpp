/*
 * Implements what all filter list entries share: naming, finding the slot's current frame,
 * translating target names, and the life of the control row and the advanced dialog. An entry gets
 * its identity from InitName; OpenGUI then creates the row if needed and registers its panel, and
 * CloseGUI drops it. RunAdvancedSetting takes text snapshots around a modal dialog and turns the
 * difference into an undo step or takes it back. The time line is told to lay out its rows again
 * whenever a row opens or closes.
 */
#include "filters/FilterBase.h"

#include <array>

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include "core/AnimationContext.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/UserPresenter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterPanelHost.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTargetGUI.h"
#include "widgets/MultiNumericalInputsPanel.h"

// Leaves the kind and both names unset; InitName has to follow before the entry can be identified.
FilterBase_cls::FilterBase_cls(FilterParamList_cls* owner) : list(owner) {}

FilterBase_cls::~FilterBase_cls() = default;

// Must not run from this class's constructor, since GetData is still pure virtual there. Without a
// list the suffix is "0" and the full name is not checked for duplicates.
void FilterBase_cls::InitName(FilterParamList_cls* owner, const wxString& displayName, int32_t kindId)
{
    list = owner;
    kind = kindId;
    modifiesVoxels = KindModifiesVoxels(kindId);
    idSuffix = list ? list->MakeUniqueId(kindId) : wxString(wxT("0"));
    fullName = displayName + idSuffix;
    FilterData_cls* data = GetData();
    // A renamed entry may bear the full name a new one gets; two entries of
    // one name would share a time-line row and a clipping target.
    if (data && data->GetName() == wxT("NONE")) data->SetName(list ? list->MakeNameUnique(fullName, this) : fullName);
}

int32_t FilterBase_cls::GetSlotIndex() const { return list ? list->GetSlotIndex() : 0; }

// The sequence controller has the first say; the list's own position serves only while there is
// none, and an entry without a list gets 0.
double FilterBase_cls::GetFramePosition() const
{
    if (DF3SeqCtrl_cls* controller = GetDF3SeqCtrl()) return controller->GetFramePosition(GetSlotIndex(), -1);
    return list ? list->GetDataPosition() : 0.0;
}

int32_t FilterBase_cls::GetFrameIndex() const
{
    if (DF3SeqCtrl_cls* controller = GetDF3SeqCtrl()) return controller->GetFrameIndex(GetSlotIndex(), -1);
    DF3Seq_cls* sequence = list ? list->GetSequence() : nullptr;
    return sequence ? sequence->GetFrameIndex(-1) : 0;
}

FrameDataKey FilterBase_cls::GetShownDataKey() const
{
    const DF3Seq_cls* sequence = list ? list->GetSequence() : nullptr;
    return {sequence ? sequence->GetDataGeneration() : 0, GetFrameIndex()};
}

wxString FilterBase_cls::GetTargetName()
{
    if (!GetFilterKindInfo(kind).targetChoice) return wxString();
    // A row whose panel is not built is passed over, and the stored target is turned into a label
    // instead.
    auto* targetRow = dynamic_cast<FilterWithTargetGUI_cls*>(row.get());
    if (targetRow && targetRow->GetPanel()) return targetRow->GetTarget();
    return TargetNameToLabel(GetStoredTarget());
}

namespace {
// These are stored spellings and translation keys in one: changing a word would stop both
// conversions from recognising it in targets already stored.
const std::array<const wchar_t*, 9> kTargetWords = {L"Solid",      L"Empty",  L"Volume",     L"Isosurface",
                                                    L"FixPosition", L"Global", L"Object",     L"Streamline",
                                                    L"VelocityField"};
} // namespace

// Replaces words inside the text rather than the whole text, so a suffix survives: "Volume12"
// keeps its 12 whatever "Volume" is translated to.
wxString FilterBase_cls::TargetNameToLabel(const wxString& text)
{
    wxString label = text;
    for (const wchar_t* word : kTargetWords) {
        const wxString translated = wxGetTranslation(word);
        if (translated != word) label.Replace(word, translated, true);
    }
    return label;
}

wxString FilterBase_cls::TargetLabelToName(const wxString& text)
{
    wxString name = text;
    for (const wchar_t* word : kTargetWords) {
        const wxString translated = wxGetTranslation(word);
        if (translated != word) name.Replace(translated, word, true);
    }
    return name;
}

void FilterBase_cls::SetSelected(bool selected, bool clearOthers, bool quiet)
{
    if (!row) return;
    row->SetSelectedFlag(selected);
    row->HighlightButtons(selected);
    FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine;
    if (selected && !quiet && timeLine) {
        timeLine->ClearRowSelection();
        timeLine->SelectFilterRow(GetFilterName(), clearOthers);
    }
}

void FilterBase_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    if (row) row->BuildRow(sizer, panels, index);
}

void FilterBase_cls::OpenGUI(FilterPanelHost_cls* panels, int32_t index)
{
    if (!panels) return;
    if (!row) row = MakeFilterRow(*this);
    if (!row) return;
    if (wxWindow* open = row->GetPanel(); open && panels->HasPanel(open)) {
        GetUserPresenter().ShowMessage(open, wxT("Exist"), wxT("!!"), wxOK);
        return;
    }
    rowSizer = panels->GetRowSizer();
    wxWindow* parent = panels->GetRowParent();
    // Rows stand in list order; an index past the rows appends.
    if (index > static_cast<int32_t>(rowSizer->GetItemCount())) index = -1;
    // Every path from here must reach Thaw, or the parent stays frozen; a row that built no panel
    // therefore runs on to the end too.
    parent->Freeze();
    CreateGUI(rowSizer, panels, index);
    wxWindow* panel = row->GetPanel();
    if (panel) {
        panels->AddPanel(this, panel);
        if (MultiNumericalInputsPanel_cls* inputs = row->GetInputs()) inputs->ShowPanel(true);
    }
    rowSizer->Layout();
    parent->Thaw();
    if (panel && refreshAfterOpen) PostRefresh();
    if (FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine) timeLine->RelayoutFilterRows();
}

void FilterBase_cls::CloseGUI()
{
    // No focus hand-over here: the commands close rows while they run, and a
    // text committed now would record an edit inside the running command.
    // DeleteEntry gave the row the focus before it pushed the command.
    row.reset();
    // The row is already gone here, so from now on GetTargetName answers from the stored target.
    if (FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine) timeLine->RelayoutFilterRows();
}

void FilterBase_cls::PostRefresh() { PostCommandToMain(6103); }

void FilterBase_cls::OpenSettings()
{
    switch (kind) {
    case kKindFog:
    case kKindLevelAndGamma:
    case kKindDataRotate:
    case kKindObject:
    case kKindStreamLine:
    case kKindVelocityField: RunAdvancedSetting(true); break;
    case kKindVolume:
    case kKindFixPosition: RunAdvancedSetting(false); break;
    default: break;
    }
}

int FilterBase_cls::RunAdvancedSetting(bool refresh)
{
    wxWindow* parent = row ? row->GetPanel() : nullptr;
    ShowAdvancedSetting(parent);
    // The base ShowAdvancedSetting creates nothing, so a kind without a dialog leaves here, before
    // any refresh.
    if (!advancedDialog) return 0;
    wxDialog* dialog = advancedDialog;
    // Comes before the snapshots, so whatever this update writes counts as the starting state and
    // not as the user's edit.
    if (auto* inputs = dynamic_cast<MultiNumericalInputsBase_cls*>(dialog)) inputs->UpdateAllControls(true);
    const wxString before = GetData()->items.ToText();
    const SharedDialogValues sharedBefore = TakeSharedDialogValues();
    const int answer = dialog->ShowModal();
    // The pointer tells the next call whether a dialog was built; left set, it would lead to a
    // deleted one.
    advancedDialog = nullptr;
    delete dialog;
    // The dialog's controls write the record and the shared values at once:
    // OK keeps what they wrote as one undo step, Cancel puts both back.
    const wxString after = GetData()->items.ToText();
    const SharedDialogValues sharedAfter = TakeSharedDialogValues();
    // The texts stand in for the values, as two std::function objects cannot be compared with each
    // other.
    const bool sharedChanged = sharedAfter.text != sharedBefore.text;
    if (answer == wxID_OK) {
        if (list) {
            SharedValuesEdit shared;
            if (sharedChanged) shared = {sharedBefore.restore, sharedAfter.restore};
            PushRecordEdit(GetCommandHistory(), *list, fullName, before, after, shared);
        }
    } else {
        if (sharedChanged) sharedBefore.restore();
        if (after != before) {
            // The '\0' escape character switches off wxSplit's backslash handling, so values
            // containing backslashes come back unchanged.
            for (const wxString& line : wxSplit(before, wxT('\n'), wxT('\0')))
                GetData()->items.ParseLine(line.ToStdWstring());
            if (row) {
                row->UpdateAllControls(true);
                row->UpdateControls();
            }
        }
    }
    // Follows Cancel as well as OK, once the record and shared values have their final state.
    if (refresh) PostRefresh();
    return answer;
}

void FilterBase_cls::ClearCaches()
{
    for (auto& cache : caches) cache.clear();
}
