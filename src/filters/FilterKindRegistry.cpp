/*
 * Keeps three optional callables for each filter kind: one makes the settings record a block is
 * read into, one makes a panel row, and one writes scene-wide lines. The Register functions
 * replace a callable, and the Make and Write functions look it up by kind and do without it when
 * it is empty. The table and the set of skipped kinds are function-local statics shared by all
 * callers and used without a lock. Skipped kinds gather through NoteSkippedFilterKind until
 * ReportSkippedFilterKinds names and forgets them.
 */
#include "filters/FilterKindRegistry.h"

#include <array>
#include <set>

#include <wx/intl.h>

#include "core/MessageBox.h"
#include "core/TextCodec.h"
#include "filters/BlurGauss.h"
#include "filters/BoxCopy.h"
#include "filters/FilterBase.h"
#include "filters/FilterCenterOfMass.h"
#include "filters/FilterClipping.h"
#include "filters/FilterFixPosition.h"
#include "filters/FilterGUI.h"
#include "filters/FilterKinds.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"

namespace {

struct KindHooks {
    FilterRecordFactory reader;
    FilterRowFactory row;
    FilterGlobalWriter globalWriter;
};

using Registry = std::array<KindHooks, kFilterKindCount>;

Registry& Hooks()
{
    // Built on the first call, so a registration made from another file's static initialiser finds
    // the table ready whatever the initialisation order. Callables not set here stay empty until
    // one is registered.
    static Registry registry = [] {
        Registry built;
        built[kKindVolume].reader = [](FilterParamList_cls&) { return std::make_unique<PovVolumeData_cls>(); };
        built[kKindVolume].globalWriter = [] { return PovVolume_cls::WriteGlobalConfig(); };
        built[kKindFog].reader = [](FilterParamList_cls&) { return std::make_unique<PovFogData_cls>(); };
        built[kKindBlurGauss].reader = [](FilterParamList_cls&) { return std::make_unique<BlurGaussData_cls>(); };
        built[kKindClipping].reader = [](FilterParamList_cls& list) {
            return std::make_unique<FilterClippingData_cls>(&list, true);
        };
        built[kKindFixPosition].reader = [](FilterParamList_cls& list) {
            return std::make_unique<FilterFixPositionData_cls>(&list, true);
        };
        built[kKindCenterOfMass].reader = [](FilterParamList_cls&) {
            return std::make_unique<FilterCenterOfMassData_cls>();
        };
        built[kKindBoxCopy].reader = [](FilterParamList_cls&) { return std::make_unique<BoxCopyData_cls>(); };
        return built;
    }();
    return registry;
}

// An id outside the table, such as -1 or 19, gives null. Registering for such an id therefore does
// nothing, and asking for its record or row answers null.
KindHooks* HooksOf(int32_t kind) { return IsFilterKind(kind) ? &Hooks()[static_cast<size_t>(kind)] : nullptr; }

std::set<int32_t>& SkippedKinds()
{
    static std::set<int32_t> kinds;
    return kinds;
}

} // namespace

void RegisterFilterBlockReader(int32_t kind, FilterRecordFactory factory)
{
    if (KindHooks* hooks = HooksOf(kind)) hooks->reader = std::move(factory);
}

void RegisterFilterRowFactory(int32_t kind, FilterRowFactory factory)
{
    if (KindHooks* hooks = HooksOf(kind)) hooks->row = std::move(factory);
}

void RegisterFilterGlobalWriter(int32_t kind, FilterGlobalWriter writer)
{
    if (KindHooks* hooks = HooksOf(kind)) hooks->globalWriter = std::move(writer);
}

std::unique_ptr<FilterData_cls> MakeFilterRecord(int32_t kind, FilterParamList_cls& list)
{
    KindHooks* hooks = HooksOf(kind);
    return hooks && hooks->reader ? hooks->reader(list) : nullptr;
}

std::unique_ptr<FilterGUI_cls> MakeFilterRow(FilterBase_cls& entry)
{
    KindHooks* hooks = HooksOf(entry.GetKind());
    return hooks && hooks->row ? hooks->row(entry) : nullptr;
}

wxString WriteFilterGlobalLines()
{
    wxString text;
    for (KindHooks& hooks : Hooks())
        if (hooks.globalWriter) text += hooks.globalWriter();
    return text;
}

int32_t FindFilterTagKind(const wxString& line)
{
    // Cheap refusal first: every tag starts with two dashes.
    if (line.Find(wxT("--")) == wxNOT_FOUND) return kNoKind;
    // The check above accepts dashes anywhere in the line, so the comparison with each tag
    // decides. A line "--Fog" fails against kind 0 and returns 1.
    for (int32_t kind = 0; kind < kFilterKindCount; ++kind)
        if (IsTagLine(line, GetFilterTypeTag(kind))) return kind;
    return kNoKind;
}

void NoteSkippedFilterKind(int32_t kind)
{
    if (IsFilterKind(kind)) SkippedKinds().insert(kind);
}

void ReportSkippedFilterKinds()
{
    // The set drops repeats and sorts by kind id: noting 12, 3 and 12 lists Clipping first and
    // Object second, each once.
    std::set<int32_t>& kinds = SkippedKinds();
    if (kinds.empty()) return;
    wxString names;
    for (int32_t kind : kinds) {
        if (!names.empty()) names += wxT(", ");
        names += GetFilterDisplayName(kind);
    }
    // Emptied before the message opens, while the names are already copied into the text, so a
    // report entered again meanwhile does not repeat them.
    kinds.clear();
    ShowMessageBox(nullptr,
                   wxGetTranslation(wxT("These filter entries cannot be used by this version and were left out: ")) +
                       names + wxT("\n") +
                       wxGetTranslation(wxT("Saving the project now would drop them.")),
                   wxGetTranslation(wxT("Filter")));
}
