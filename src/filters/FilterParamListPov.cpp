// The filter list's share of a POV-Ray scene: which entries each gatherer
// visits, in list order, and which writer it calls with which values. The
// texts themselves are the entries' own (Volume, Fog and the object kinds).
#include <wx/intl.h>

#include "core/DF3Seq.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"
#include "render/ColorMapTable.h"
#include "render/PreviewProperty.h"

namespace {

// The one position of NextFogForTarget, shared by all lists.
FilterParamList_cls* fogWalkList = nullptr;
// Index of the entry to look at next, so already one past the entry last returned. It has a
// meaning only for the list held in fogWalkList.
int32_t fogWalkNext = 0;

// Both the kind and the class have to match: an entry that bears the volume kind but is of another
// class gives null, and the gatherers pass over it.
PovVolume_cls* AsVolume(const std::unique_ptr<FilterBase_cls>& entry)
{
    return entry->GetKind() == kKindVolume ? dynamic_cast<PovVolume_cls*>(entry.get()) : nullptr;
}

// The result is a reference, either into the given vector or to the static fallback, so it must
// not be kept longer than the vector. With two files, index 1 gives the second one, while 2 and -1
// both give the fallback.
const wxString& FileAt(const std::vector<wxString>& files, int32_t index)
{
    static const wxString kNone;
    return index >= 0 && static_cast<size_t>(index) < files.size() ? files[static_cast<size_t>(index)] : kNone;
}

} // namespace

// Each volume adds two macros, or four when its colours come from another slot's data. The macros
// come in pairs: the first has the flag false, no complement and pattern 0, the second has the
// flag true, the volume's complement and the preview's pattern (0 without a preview).
std::string FilterParamList_cls::GetPovColorMaps()
{
    const ColorMapTable_cls& table = GetColorMapTable();
    const PreviewProperty_cls* preview = GetPreviewProperty();
    const int pattern = preview ? static_cast<int>(preview->shadingPattern.value) : 0;
    static constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};

    std::string text;
    for (auto& entry : entries) {
        PovVolume_cls* volume = AsVolume(entry);
        if (!volume) continue;
        const PovVolumeData_cls& data = volume->GetVolumeData();
        const int32_t map = data.color.value;
        const int32_t colouring = data.dataForColoring.value;
        const float complement = data.complementaryAbsorption.value;
        bool weighted = true;
        // Levels of the slot whose data the colours come from.
        int32_t levelSlot = slotIndex;
        // The setting is 0 for the volume's own slot and otherwise a slot number counted from 1,
        // so 3 takes the levels of slot index 2. In that case a white weighted pair is written
        // first, and the coloured pair below follows unweighted.
        if (colouring != 0) {
            text += table.GetPovColorMapMacro(slotIndex, map, false, 0.0f, kWhite, true, 0);
            text += table.GetPovColorMapMacro(slotIndex, map, true, complement, kWhite, true, pattern);
            weighted = false;
            levelSlot = colouring - 1;
        }
        // Only map 0 hands over the volume's single colour; for another map the null pointer
        // leaves the colours to the table.
        const float* fixed = map == 0 ? data.monoColor.values : nullptr;
        text += table.GetPovColorMapMacro(slotIndex, map, false, 0.0f, fixed, weighted, 0, levelSlot);
        text += table.GetPovColorMapMacro(slotIndex, map, true, complement, fixed, weighted, pattern, levelSlot);
    }
    return text;
}

std::string FilterParamList_cls::GetPovMediaText()
{
    std::string text;
    for (auto& entry : entries) {
        if (entry->GetKind() != kKindFog) continue;
        if (auto* fog = dynamic_cast<PovFog_cls*>(entry.get()))
            text += fog->WriteMediaPov(PovVolume_cls::WriteMediaSampling("\t", 0.0f));
    }
    return text;
}

std::string FilterParamList_cls::GetPovObjectsText(const PovNodeValues& node, const std::vector<wxString>& files)
{
    std::string text;
    for (auto& entry : entries)
        if (entry->GetKind() == kKindObject) text += entry->WritePovDeclarations(node, FileAt(files, slotIndex));
    return text;
}

std::string FilterParamList_cls::GetPovDensityFunctions(const std::string& suffix, const std::vector<wxString>& files,
                                                        bool blend, float fraction)
{
    std::string text;
    for (auto& entry : entries)
        if (PovVolume_cls* volume = AsVolume(entry)) text += volume->WriteDensityFunctions(suffix, files, blend, fraction);
    return text;
}

void FilterParamList_cls::GetPovDensityProfile(std::string& out, const std::vector<wxString>& files,
                                               const PovNodeValues& node, bool blend, float fraction)
{
    std::string text;
    for (auto& entry : entries)
        if (PovVolume_cls* volume = AsVolume(entry)) text += volume->WriteDensityProfile(files, node, blend, fraction);
    // The caller's text is extended once, after all volumes have been written, so what it already
    // held stays in front.
    out += text;
}

// Writes the slot's heading, then its volumes, then its objects. The caller's text and interior
// lines are both appended to, so several lists can be gathered into the same pair. args.node must
// point to values, since it is dereferenced even when the list is empty.
void FilterParamList_cls::GetPovDensityBox(std::string& out, const PovSlotBoxArgs& args,
                                           std::vector<std::string>& interiorLines)
{
    out += "// Data" + std::to_string(slotIndex) + "\n";

    // The arguments are const and belong to the caller, so the slot's own factors and clip range
    // go into a copy.
    PovSlotBoxArgs own = args;
    for (int axis = 0; axis < 3; ++axis) {
        const uint32_t size = sequence ? sequence->GetDim(axis) : 0;
        // This is (size - 1) / size: 64 voxels give 0.984375 and a single voxel gives 0. An axis
        // without data keeps 1.0, which also avoids the division by zero.
        own.axisFactor[axis] = size == 0 ? 1.0 : 1.0 - 1.0 / static_cast<double>(size);
        // GetClipRange narrows the box it is handed, so the whole unit box has to be in place
        // before that call.
        own.clipMin[axis] = 0.0;
        own.clipMax[axis] = 1.0;
    }
    // One pass over this list's clipping: the writers get the range the
    // views show.
    GetClipRange(_("Volume"), own.clipMin, own.clipMax, true, wxString(), nullptr);

    const PovNodeValues& node = *args.node;
    for (auto& entry : entries) {
        PovVolume_cls* volume = AsVolume(entry);
        if (!volume) continue;
        // An invalid volume is still passed to its writer; only the interior line below depends on
        // validity.
        out += volume->WritePov(node.suffix, args.voxelScale, node.detailLevel, node.depth, args.baseAlpha, node);
        if (volume->IsValid())
            interiorLines.push_back("\tINTERIOR_" + volume->GetIdSuffix().utf8_string() + node.suffix + "()\n");
    }
    for (auto& entry : entries) {
        // What the views do not draw, the scene does not show either.
        if (entry->HoldsProductOfOtherData()) continue;
        // Only these kinds have a box text. Volumes were written by the loop above, and fogs and
        // diff objects have gatherers of their own.
        switch (entry->GetKind()) {
        case kKindIsosurface:
        case kKindCrossSection:
        case kKindObject:
        case kKindThreeView:
        case kKindStreamLine:
        case kKindVelocityField: entry->WritePovBoxText(out, own); break;
        default: break;
        }
    }
}

std::string FilterParamList_cls::GetPovDiffObjectsText(const std::string& transform)
{
    std::string text;
    for (auto& entry : entries)
        if (entry->GetKind() == kKindDiffObject) text += entry->WritePovDiffObject(transform);
    return text;
}

// Walks the valid fogs of one target, one per call. With matches at entries 1 and 4 of 6, the
// calls give entry 1, entry 4 and then null, and null again until a restart. A call on another
// list abandons the walk, so two lists cannot be walked in turns, and a new target without a
// restart goes on from the old position.
FilterBase_cls* FilterParamList_cls::NextFogForTarget(const wxString& target, bool restart)
{
    if (restart || fogWalkList != this) {
        fogWalkList = this;
        fogWalkNext = 0;
    }
    while (fogWalkNext < GetCount()) {
        // The position moves on before the test, so a returned entry is not found again by the
        // next call.
        FilterBase_cls* entry = entries[static_cast<size_t>(fogWalkNext++)].get();
        if (entry->GetKind() == kKindFog && entry->IsValid() && entry->GetTargetName() == target) return entry;
    }
    return nullptr;
}

// The list keeps ownership; a pointer taken here is good only while its entry exists.
std::vector<FilterBase_cls*> FilterParamList_cls::GetEntriesInOrder()
{
    std::vector<FilterBase_cls*> all;
    all.reserve(entries.size());
    for (auto& entry : entries) all.push_back(entry.get());
    return all;
}

// Goes by the kind alone, unlike AsVolume, so the caller gets a base pointer and must not assume
// the class.
FilterBase_cls* FilterParamList_cls::FindVolumeById(const wxString& id)
{
    for (auto& entry : entries)
        if (entry->GetKind() == kKindVolume && entry->GetIdSuffix() == id) return entry.get();
    return nullptr;
}
