/*
 * Holds the process-wide state of the filter framework: the global flags, the shared object
 * pointers and the parameter tables per kind and slot. InitFilterGlobals fills the pointers first,
 * then touches the tables, installs the list factory and replaces the default lists of existing
 * slots. Parameters are reached through Table, which checks kind and slot for the other table
 * methods.
 */
#include "filters/FilterGlobals.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/SlotServices.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"

std::atomic<uint8_t> FilterBusyFlag{0};
double MeanTrackingOffset[3] = {0.0, 0.0, 0.0};
bool FreshAddFlag = false;
bool ProjectLoadPending = false;
bool ProjectLoadFinished = false;
bool DataReloadFlag = false;
uint64_t DataReloadCount = 0;

void RaiseDataReload()
{
    // Two requests before the flag is cleared leave it true but raise the count by 2, so a reader
    // can tell them apart.
    DataReloadFlag = true;
    ++DataReloadCount;
}
double BoxHalfExtents[3] = {1.0, 1.0, 1.0};

FilterGlobals& GetFilterGlobals()
{
    // Built on the first call, so the order in which static objects are initialized does not
    // matter.
    static FilterGlobals globals;
    return globals;
}

void InstallFilterListFactory()
{
    SetSlotFilterListFactory(
        [](DF3Seq_cls& slot) -> std::unique_ptr<SlotFilterList_cls> { return std::make_unique<FilterParamList_cls>(&slot); });
}

void InitFilterGlobals(const ConfItemBOOL_cls* sseFilter, DF3SeqCtrl_cls* dataController, PovRay_cls* povRay,
                       TreeBoxRule_cls* boxRule, PreviewProperty_cls* previewSettings)
{
    FilterGlobals& globals = GetFilterGlobals();
    globals.sseFilter = sseFilter;
    globals.dataController = dataController;
    globals.povRay = povRay;
    globals.boxRule = boxRule;
    globals.previewSettings = previewSettings;
    if (dataController) {
        // A window that does not implement the interface leaves the stored time line as it was.
        if (auto* timeLine = dynamic_cast<FilterTimeLine_cls*>(dataController->GetTimeLineGUI()))
            globals.timeLine = timeLine;
    }
    for (int32_t slot = 0; slot < SlotParameterTable::kSlotCount; ++slot)
        for (int32_t table = 0; table < kParameterKindCount; ++table)
            SlotParameterTable::ReserveStatic(GetParameterKindInfo(table).kind, slot);
    globals.frameNumbers.resize(FilterGlobals::kStreamFrameCount);
    // Entry i holds i, so the address of an element can stand for its frame number.
    for (int32_t i = 0; i < FilterGlobals::kStreamFrameCount; ++i) globals.frameNumbers[static_cast<size_t>(i)] = i;

    InstallFilterListFactory();
    // Slots built before the factory was installed still hold the default
    // list, which has no entries to lose.
    if (dataController) {
        for (int32_t i = 0; i < DF3SeqCtrl_cls::kSlotCount; ++i) {
            DF3Seq_cls& slot = dataController->GetSlot(i);
            // Lists of the right type are kept, so a repeated call does not discard their entries.
            if (!dynamic_cast<FilterParamList_cls*>(slot.filterList.get()))
                slot.filterList = std::make_unique<FilterParamList_cls>(&slot);
        }
    }
}

bool IsSSEFilterOn()
{
    const ConfItemBOOL_cls* sseFilter = GetFilterGlobals().sseFilter;
    return sseFilter && sseFilter->flag;
}

void SetFilterTimeLine(FilterTimeLine_cls* timeLine) { GetFilterGlobals().timeLine = timeLine; }

void BeginFilterLoad() { ++GetFilterGlobals().loadCounter; }

void EndFilterLoad()
{
    int32_t& counter = GetFilterGlobals().loadCounter;
    // Nested loads report once: after two begins, the first end leaves 1 and only the second
    // reaches 0. An unmatched end stays at 0.
    counter = std::max(counter - 1, 0);
    if (counter == 0) ReportSkippedFilterKinds();
}

// ---- parameter tables

namespace {
using TableSet = std::array<std::array<std::deque<Parameter_cls>, SlotParameterTable::kSlotCount>, kParameterKindCount>;

TableSet& Tables()
{
    static TableSet tables;
    return tables;
}
} // namespace

// Null for a kind without a table or a slot outside 0..3; callers turn that into -1, null or 0.
std::deque<Parameter_cls>* SlotParameterTable::Table(int32_t kind, int32_t slot)
{
    const int32_t table = ParameterTableIndex(kind);
    if (table < 0 || slot < 0 || slot >= kSlotCount) return nullptr;
    return &Tables()[static_cast<size_t>(table)][static_cast<size_t>(slot)];
}

int32_t SlotParameterTable::Append(int32_t kind, int32_t slot, const Parameter_cls& parameter)
{
    std::deque<Parameter_cls>* table = Table(kind, slot);
    if (!table) return -1;
    table->emplace_back(parameter);
    // The first parameter of an empty table gets index 0. Settings keep this index, so elements
    // must not be removed or reordered.
    return static_cast<int32_t>(table->size()) - 1;
}

Parameter_cls* SlotParameterTable::At(int32_t kind, int32_t slot, int32_t index)
{
    std::deque<Parameter_cls>* table = Table(kind, slot);
    if (!table || index < 0 || static_cast<size_t>(index) >= table->size()) return nullptr;
    return &(*table)[static_cast<size_t>(index)];
}

int32_t SlotParameterTable::Size(int32_t kind, int32_t slot)
{
    std::deque<Parameter_cls>* table = Table(kind, slot);
    return table ? static_cast<int32_t>(table->size()) : 0;
}

// The first lookup with a valid kind and slot constructs the whole table set; the result is not
// needed.
void SlotParameterTable::ReserveStatic(int32_t kind, int32_t slot) { Table(kind, slot); }
