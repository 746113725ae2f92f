#include "filters/FilterBase.h"

#include <array>

#include <wx/intl.h>

#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"

FilterGUI_cls::FilterGUI_cls(FilterBase_cls* owner) : entry(owner), kind(owner ? owner->GetKind() : -1) {}

void FilterGUI_cls::SetItemBool(int32_t item, bool value)
{
    if (item == kValidItem && entry && entry->GetData()) entry->GetData()->SetValid(value);
}

FilterBase_cls::FilterBase_cls(FilterParamList_cls* owner) : list(owner) {}

FilterBase_cls::~FilterBase_cls() = default;

void FilterBase_cls::InitName(FilterParamList_cls* owner, const wxString& displayName, int32_t kindId)
{
    list = owner;
    kind = kindId;
    modifiesVoxels = KindModifiesVoxels(kindId);
    idSuffix = list ? list->MakeUniqueId(kindId) : wxString(wxT("0"));
    fullName = displayName + idSuffix;
    FilterData_cls* data = GetData();
    if (data && data->GetName() == wxT("NONE")) data->SetName(fullName);
}

int32_t FilterBase_cls::GetSlotIndex() const { return list ? list->GetSlotIndex() : 0; }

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

wxString FilterBase_cls::GetTargetName()
{
    if (!GetFilterKindInfo(kind).targetChoice) return wxString();
    if (row && row->GetPanel()) return row->GetTarget();
    return TargetNameToLabel(GetStoredTarget());
}

namespace {
const std::array<const wchar_t*, 9> kTargetWords = {L"Solid",      L"Empty",  L"Volume",     L"Isosurface",
                                                    L"FixPosition", L"Global", L"Object",     L"Streamline",
                                                    L"VelocityField"};
} // namespace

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

void FilterBase_cls::ClearCaches()
{
    for (auto& cache : caches) cache.clear();
}
