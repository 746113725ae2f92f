/*
 * Runs an ordered list of filter entries over a block of voxels and answers questions about those
 * entries for views, export and the panel. ApplyFilters walks the list once: voxel filters pass
 * their results down the list, reader kinds see the voxels as they stand at their place, and
 * Volume entries put them into the output block. List order therefore decides both the result and
 * what each reader sees. Two scratch blocks and their bookkeeping are members reused from pass to
 * pass, so passes on one list must not overlap. The remaining methods are mostly loops that select
 * entries by kind and validity.
 */
#include "filters/FilterParamList.h"

#include <algorithm>
#include <cstring>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/DF3Seq.h"
#include "core/MessageBox.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterPanelHost.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTargetGUI.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"

namespace {

bool IsOneOf(int32_t kind, std::initializer_list<int32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The kinds the list hands the voxels as they stand at their place.
bool IsReaderKind(int32_t kind)
{
    // ApplyFilters calls ReadFrameVoxels for these kinds, and HasFrameReaders uses the same test,
    // so a kind added here is covered by both.
    return IsOneOf(kind, {kKindIsosurface, kKindObject, kKindCrossSection, kKindFixPosition, kKindCenterOfMass,
                          kKindThreeView});
}

PovVolumeData_cls* VolumeDataOf(FilterBase_cls& entry)
{
    return entry.GetKind() == kKindVolume ? dynamic_cast<PovVolumeData_cls*>(entry.GetData()) : nullptr;
}

// Fog targets are compared with this translated word and not with the plain English one, so the
// comparisons below must all go through it.
wxString TranslatedVolume() { return wxGetTranslation(wxT("Volume")); }

} // namespace

// With an owner the slot comes from the sequence as it is; only the index given without an owner
// is clamped, so 7 becomes 3. A list without a sequence works too: its scene frame and data
// position are 0 and blending is off.
FilterParamList_cls::FilterParamList_cls(DF3Seq_cls* owner, int32_t index)
    : slotIndex(owner ? owner->GetSlotIndex() : std::clamp(index, 0, 3)),
      sequence(owner),
      frameSignatures(kFrameSignatureCount)
{
}

FilterParamList_cls::~FilterParamList_cls()
{
    // Entries may still ask their list for its slot while they go.
    entries.clear();
}

void FilterParamList_cls::SetOwner(FilterPanelHost_cls* panel)
{
    // A null panel only clears the pointer, and the entries are not touched. With a panel,
    // SetFilterList comes before the rows are opened, so the panel already knows its list when
    // they arrive.
    ownerPanel = panel;
    if (!panel) return;
    panel->SetFilterList(this);
    // Entries made before the panel existed (the start-up Volume) get their
    // rows now, in list order.
    for (size_t i = 0; i < entries.size(); ++i) {
        FilterGUI_cls* row = entries[i]->GetRow();
        wxWindow* open = row ? row->GetPanel() : nullptr;
        // An entry whose row already stands in this panel is passed over, so attaching the same
        // panel again does not give it a second row.
        if (!open || !panel->HasPanel(open)) entries[i]->OpenGUI(panel, static_cast<int32_t>(i));
    }
    panel->RelayoutRows();
}

FilterBase_cls* FilterParamList_cls::AddVolume(int32_t index, const PovVolumeData_cls* settings)
{
    return Insert(index, std::make_unique<PovVolume_cls>(this, settings));
}

int32_t FilterParamList_cls::CurrentSceneFrame()
{
    return sequence ? sequence->GetSceneTime().GetCurrentFrame() : 0;
}

bool FilterParamList_cls::IsBlendOn() { return sequence && sequence->IsTimeRemapOn(); }

// ---- processing

uint8_t* FilterParamList_cls::Scratch(int32_t which)
{
    // Allocates on first use and keeps the block for later calls. scratchCount must already hold
    // the voxel count of this pass, and the argument must be 0 or 1. A null answer means the
    // memory is missing, and each caller has to carry on without the block.
    VoxelBlock& block = scratch[which];
    if (!block) block = AllocateVoxelBlock(scratchCount);
    if (!block) {
        // Told once a pass; the window's loop must not meet a throw.
        if (!scratchMissing)
            ShowMessageBox(nullptr,
                           _("There is not enough memory for the filters' working blocks; the data pass through "
                             "unchanged."),
                           _("Error!"));
        scratchMissing = true;
        return nullptr;
    }
    // Marks the block as needed in this pass; ApplyFilters frees unmarked blocks when it ends.
    scratchUsed[which] = true;
    return block.get();
}

void FilterParamList_cls::ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY,
                                       uint32_t sizeZ, bool blend, double blendWeight, const uint8_t* next)
{
    const uint32_t dims[3] = {sizeX, sizeY, sizeZ};
    ApplyFilters(output, input, dims, blend, blendWeight, next);
}

void FilterParamList_cls::ApplyFilters(uint8_t* output, const uint8_t* input, const uint32_t dims[3], bool blend,
                                       double alpha, const uint8_t* next)
{
    // Widened before multiplying, because a block of 2048 by 2048 by 2048 has 8589934592 voxels,
    // more than 32 bits hold. A zero in any dimension gives 0 and ends the pass.
    const uint64_t count = static_cast<uint64_t>(dims[0]) * dims[1] * dims[2];
    if (!output || !input || count == 0) return;
    // Blocks of another size are dropped here, since Scratch reuses an existing block without
    // checking its length.
    if (scratchCount != count) {
        scratch[0].reset();
        scratch[1].reset();
        scratchCount = static_cast<size_t>(count);
    }
    scratchUsed[0] = scratchUsed[1] = false;
    scratchMissing = false;
    nextBuffer = 0;

    const uint8_t* current = input;
    // Blending needs a non-zero weight, a next frame and a scratch block; if one is lacking, the
    // filters start from the unblended input. With weight 0.25, voxels 100 and 200 mix to 125, and
    // fractions are cut off.
    if (uint8_t* mixed = blend && alpha != 0.0 && next ? Scratch(0) : nullptr) {
        const float weight = static_cast<float>(alpha);
        for (size_t k = 0; k < scratchCount; ++k)
            mixed[k] = static_cast<uint8_t>(input[k] * (1.0f - weight) + next[k] * weight);
        current = mixed;
        // The mixed voxels stand in block 0 and are the first filter's input, so the first result
        // that needs a scratch block must go to block 1.
        nextBuffer = 1;
    }

    const int32_t sceneFrame = CurrentSceneFrame();
    // A pass over another frame than the one the scene shows (a DF3
    // sequence export) must not replace what the display objects show.
    bool currentFrame = true;
    if (sequence) {
        const DF3Frame_cls& shown = sequence->GetCurrentFrame();
        // The pass counts as another frame only when the shown frame holds a volume of its own and
        // the input is a different block. Without a sequence or a loaded volume it counts as the
        // current one.
        if (shown.hasVolume && shown.volume.get() && shown.volume.get() != input) currentFrame = false;
    }
    const uint8_t* lastResult = nullptr;
    for (size_t i = 0; i < entries.size(); ++i) {
        FilterBase_cls& entry = *entries[i];
        // A filter's result becomes the input of the entries after it. The caller's input block is
        // never written to.
        if (lastResult) current = lastResult;
        const int32_t kind = entry.GetKind();
        // Output is filled only on behalf of Volume entries, so a list without one leaves it as it
        // was. The copy does not ask whether the Volume is valid. It is skipped when the last
        // filter already wrote into output, since memcpy must not copy a block onto itself.
        if (kind == kKindVolume && current != output) std::memcpy(output, current, scratchCount);
        if (IsReaderKind(kind)) entry.ReadFrameVoxels(current, dims, sceneFrame, currentFrame);
        if (!entry.ModifiesVoxels() || !entry.IsValid()) continue;
        // The output block may already be this filter's input (a filter before
        // it wrote there for an earlier Volume entry); then the result takes a
        // scratch block and the next Volume entry copies it.
        uint8_t* destination = nullptr;
        // For Blur, Volume, Level, Volume without blending: Blur writes straight to output, so the
        // first Volume copies nothing. Level then reads from output and must write to scratch
        // block 0, which the second Volume copies into output.
        if (OutputGoesToVolume(static_cast<int32_t>(i)) && current != output) {
            destination = output;
        } else {
            // Without a block to write into, the filter is left out: the
            // voxels pass through it unchanged.
            destination = Scratch(nextBuffer);
            if (!destination) continue;
            // Alternating the blocks keeps a filter from writing over its own input when several
            // follow each other. The switch happens only after a block was obtained, so a failed
            // request leaves the order intact.
            nextBuffer ^= 1;
        }
        entry.ApplyToVoxels(destination, current, dims);
        lastResult = destination;
    }
    // Blocks this pass did not need are freed, while used ones stay allocated for the next pass of
    // the same size.
    for (int32_t which = 0; which < 2; ++which)
        if (!scratchUsed[which]) scratch[which].reset();
}

bool FilterParamList_cls::OutputGoesToVolume(int32_t position)
{
    // The first Volume or voxel-changing entry after the position decides. An invalid filter in
    // between also answers false; that costs only a copy, as the result then goes through a
    // scratch block to the Volume. Positions below 0 search from the start of the list.
    for (size_t i = static_cast<size_t>(std::max(position + 1, 0)); i < entries.size(); ++i) {
        if (entries[i]->GetKind() == kKindVolume) return true;
        if (entries[i]->ModifiesVoxels()) return false;
    }
    return false;
}

int32_t FilterParamList_cls::CountDataPasses()
{
    int32_t passes = 0;
    for (auto& entry : entries)
        if (entry->ModifiesVoxels() && entry->IsValid()) ++passes;
    // Blending the two frames is itself a run over all voxels, so it counts as one more pass: two
    // valid voxel filters with blending on give 3.
    return passes + (IsBlendOn() ? 1 : 0);
}

double FilterParamList_cls::ApplyLevelsToValue(double value, const FilterBase_cls* stop)
{
    // Applies the Level Gamma entries in list order, each taking the previous one's result, and
    // ends before the stop entry. With a null stop, or one not in the list, the whole list is
    // applied.
    for (auto& entry : entries) {
        if (entry.get() == stop) break;
        if (entry->GetKind() == kKindLevelAndGamma) value = entry->MapValue(value);
    }
    return value;
}

bool FilterParamList_cls::IsChanged(int32_t frameIndex, double position, FilterBase_cls* asking)
{
    // The signature is the position followed by the signatures of the entries up to and including
    // the asking one, so position 2.5 begins with "2.5::". Entries further down cannot make the
    // asking entry look changed.
    wxString signature = wxString::FromUTF8(FormatC("%g", position)) + wxT("::");
    bool dirty = false;
    for (auto& entry : entries) {
        signature += entry->GetSignature();
        if (entry.get() == asking) break;
        // Reached only for entries above the asking one, whose own dirty state is thus left out.
        // IsDirty stands first in the expression so that it is called on each of these entries
        // even after an earlier one was dirty.
        if (IsOneOf(entry->GetKind(), {kKindIsosurface, kKindCrossSection, kKindObject, kKindThreeView}))
            dirty = entry->IsDirty() || dirty;
    }
    bool changed;
    // Asking also stores the new signature, so a second call with nothing altered answers false
    // unless an entry is still dirty. Call it once per decision and keep the answer. An asking
    // entry keeps its own signature and ignores frameIndex.
    if (asking) {
        changed = asking->GetLastSignature() != signature;
        asking->SetLastSignature(signature);
    } else {
        // Without an asking entry the signature is kept per frame. Indexes outside the store are
        // clamped, so frames beyond its end share the last place and overwrite each other's
        // signature.
        wxString& stored = frameSignatures[static_cast<size_t>(std::clamp(frameIndex, 0, kFrameSignatureCount - 1))];
        changed = stored != signature;
        stored = signature;
    }
    return changed || dirty;
}

bool FilterParamList_cls::IsChangedUpToVolume(int32_t frameIndex, double position)
{
    // Entries below the first Volume do not count here. If the list has no Volume, the null
    // pointer makes IsChanged look at the whole list and use the store of frameIndex.
    return IsChanged(frameIndex, position, FindFirstOfType(kKindVolume));
}

// ---- queries

FilterBase_cls* FilterParamList_cls::FindFirstOfType(int32_t kind)
{
    for (auto& entry : entries)
        if (entry->GetKind() == kind) return entry.get();
    return nullptr;
}

FilterData_cls* FilterParamList_cls::GetDataOfType(int32_t kind)
{
    FilterBase_cls* entry = FindFirstOfType(kind);
    return entry ? entry->GetData() : nullptr;
}

bool FilterParamList_cls::GetNthOfType(int32_t kind, bool includeInvalid, FilterBase_cls** found, int32_t n)
{
    for (auto& entry : entries) {
        if (entry->GetKind() != kind || (!includeInvalid && !entry->IsValid())) continue;
        // n counts from zero over the entries that pass the test. With three isosurfaces of which
        // the first is invalid, n = 1 finds the third when invalid ones are left out. If there are
        // too few, or n is negative, the answer is false and found stays untouched.
        if (n-- == 0) {
            if (found) *found = entry.get();
            return true;
        }
    }
    return false;
}

bool FilterParamList_cls::HasValidOfType(int32_t kind)
{
    for (auto& entry : entries)
        if (entry->GetKind() == kind && entry->IsValid()) return true;
    return false;
}

bool FilterParamList_cls::HasShownOfType(int32_t kind)
{
    for (auto& entry : entries) {
        if (entry->GetKind() != kind || !entry->IsValid()) continue;
        auto* data = dynamic_cast<FilterWithParameterData_cls*>(entry->GetData());
        Parameter_cls* parameter = data ? data->GetParameter() : nullptr;
        // An entry without a parameter has nothing that could hide it and counts as shown;
        // otherwise one visible parameter is enough.
        if (!parameter || parameter->IsVisible()) return true;
    }
    return false;
}

bool FilterParamList_cls::HasFrameReaders()
{
    // Validity is not asked, which matches ApplyFilters: it hands voxels to invalid reader entries
    // as well.
    for (auto& entry : entries)
        if (IsReaderKind(entry->GetKind())) return true;
    return false;
}

bool FilterParamList_cls::IsVolumeValid() { return HasValidOfType(kKindVolume); }

namespace {
// With several Volume entries the last one in the list wins, whether valid or not; null when there
// is none.
template <typename Entries> PovVolumeData_cls* LastVolumeData(Entries& entries)
{
    PovVolumeData_cls* last = nullptr;
    for (auto& entry : entries)
        if (PovVolumeData_cls* data = VolumeDataOf(*entry)) last = data;
    return last;
}
} // namespace

int32_t FilterParamList_cls::GetVolumeColorMode()
{
    PovVolumeData_cls* data = LastVolumeData(entries);
    // -1 tells the caller that the list has no Volume entry.
    return data ? data->color.value : -1;
}

float FilterParamList_cls::GetVolumeMonoColor(int component)
{
    PovVolumeData_cls* data = LastVolumeData(entries);
    if (!data || component < 0 || component > 2) return 0.0f;
    return data->monoColor.values[component];
}

int32_t FilterParamList_cls::GetVolumeDataForColoring()
{
    PovVolumeData_cls* data = LastVolumeData(entries);
    return data ? data->dataForColoring.value : 0;
}

double FilterParamList_cls::GetVolumeCoefficient(int which)
{
    // Unlike the colour getters above, this answers 0 when no Volume entry is valid, even though
    // settings exist.
    if (!IsVolumeValid()) return 0.0;
    PovVolumeData_cls* data = LastVolumeData(entries);
    if (!data) return 0.0;
    switch (which) {
    case 0: return data->emission.value;
    case 1: return data->absorption.value;
    case 2: return data->scattering.value;
    default: return 0.0;
    }
}

namespace {
// Picks the last valid fog whose target is the volume. The absorption and emission getters below
// use this single fog, while GetVolumeFogLight adds up all such fogs.
template <typename Entries> PovFog_cls* LastValidFogOnVolume(Entries& entries)
{
    PovFog_cls* last = nullptr;
    const wxString volume = TranslatedVolume();
    for (auto& entry : entries) {
        if (entry->GetKind() != kKindFog || !entry->IsValid()) continue;
        auto* fog = dynamic_cast<PovFog_cls*>(entry.get());
        if (fog && fog->GetTargetName() == volume) last = fog;
    }
    return last;
}
} // namespace

double FilterParamList_cls::GetVolumeFogAbsorption()
{
    PovFog_cls* fog = LastValidFogOnVolume(entries);
    return fog ? fog->GetFogData().absorption.value : 0.0;
}

double FilterParamList_cls::GetVolumeFogEmission()
{
    PovFog_cls* fog = LastValidFogOnVolume(entries);
    return fog ? fog->GetFogData().emission.value : 0.0;
}

void FilterParamList_cls::GetVolumeFogLight(float absorbed[3], float emitted[3])
{
    // Both arrays are overwritten, not added to, so they are zero when no fog lies on the volume.
    std::fill(absorbed, absorbed + 3, 0.0f);
    std::fill(emitted, emitted + 3, 0.0f);
    const wxString volume = TranslatedVolume();
    for (auto& entry : entries) {
        if (entry->GetKind() != kKindFog || !entry->IsValid()) continue;
        auto* fog = dynamic_cast<PovFog_cls*>(entry.get());
        if (!fog || fog->GetTargetName() != volume) continue;
        const PovFogData_cls& data = fog->GetFogData();
        for (int c = 0; c < 3; ++c) {
            // Each fog adds its colour times its coefficient. Red 0.5 with absorption 2 and red 1
            // with absorption 1 give an absorbed red of 2.
            absorbed[c] += data.color.values[c] * data.absorption.value;
            emitted[c] += data.color.values[c] * data.emission.value;
        }
    }
}

bool FilterParamList_cls::UsesVolumeMedia()
{
    if (IsVolumeValid()) return true;
    // The target the row shows: a fog added since the project was read has
    // stored none yet, and the view fills the box with it all the same.
    const wxString volume = TranslatedVolume();
    for (auto& entry : entries) {
        if (entry->GetKind() != kKindFog || !entry->IsValid()) continue;
        if (entry->GetTargetName() == volume) return true;
    }
    return false;
}

double FilterParamList_cls::GetFogForTarget(float colour[3], const wxString& target)
{
    for (auto& entry : entries) {
        if (entry->GetKind() != kKindFog || !entry->IsValid()) continue;
        auto* fog = dynamic_cast<PovFog_cls*>(entry.get());
        // The first match in the list wins here, unlike the volume fog getters, which take the
        // last or the sum.
        if (!fog || fog->GetTargetName() != target || fog->GetFogData().globalType.value != 0) continue;
        // This target name is compared untranslated, so callers must pass the plain word.
        if (target == wxT("Global")) {
            fog->GetGLFogColor(colour);
        } else {
            for (int c = 0; c < 3; ++c) colour[c] = fog->GetFogData().color.values[c];
        }
        return fog->GetGLFogDistance();
    }
    // A negative distance means that no fog matched, and colour is then left as the caller set it.
    return -1.0;
}

bool FilterParamList_cls::HasValidIsosurfaceOn(const wxString& target)
{
    for (auto& entry : entries)
        if (entry->GetKind() == kKindIsosurface && entry->IsValid() && entry->GetTargetName() == target) return true;
    return false;
}

double FilterParamList_cls::GetDataPosition()
{
    if (!sequence) return 0.0;
    // Held at the last frame: a data frame of 12.5 in a sequence whose last index is 9 gives 9.
    return std::min(sequence->GetSceneTime().GetDataFrame(-1), static_cast<double>(sequence->GetLastFrameIndex()));
}

std::vector<Parameter_cls*> FilterParamList_cls::CollectParameters()
{
    std::vector<Parameter_cls*> parameters;
    for (auto& entry : entries) {
        // Clipping, Level Gamma, FixPosition and Density Curve are bound to parameters too but are
        // left out of this collection. The result follows list order and skips entries whose
        // parameter is null.
        if (!IsOneOf(entry->GetKind(), {kKindIsosurface, kKindDataRotate, kKindCrossSection, kKindObject,
                                        kKindDiffObject, kKindThreeView, kKindStreamLine, kKindVelocityField}))
            continue;
        auto* data = dynamic_cast<FilterWithParameterData_cls*>(entry->GetData());
        if (Parameter_cls* parameter = data ? data->GetParameter() : nullptr) parameters.push_back(parameter);
    }
    return parameters;
}

// ---- broadcasts

void FilterParamList_cls::EvaluateParameters(double time)
{
    for (auto& entry : entries)
        if (entry->HasParameter()) entry->EvaluateParameter(time);
}

void FilterParamList_cls::ResetIsosurfaces()
{
    for (auto& entry : entries)
        if (entry->GetKind() == kKindIsosurface) entry->ResetMesh();
}

void FilterParamList_cls::RefillTargetChoices()
{
    // Entries without a row are skipped, because the cast of a null row gives null. The flag is
    // tested as well, since the type of the row alone does not settle whether the entry offers a
    // target.
    for (auto& entry : entries)
        if (auto* row = dynamic_cast<FilterWithTargetGUI_cls*>(entry->GetRow()); row && entry->hasTargetChoice)
            row->RefreshTargetChoice();
}

void FilterParamList_cls::RestoreTargetChoices()
{
    for (auto& entry : entries)
        if (IsOneOf(entry->GetKind(), {kKindClipping, kKindFog, kKindIsosurface})) entry->RestoreTargetName();
}

void FilterParamList_cls::RefreshObjectGUIs()
{
    for (auto& entry : entries)
        if (IsOneOf(entry->GetKind(), {kKindVolume, kKindCrossSection, kKindIsosurface, kKindObject, kKindThreeView,
                                       kKindStreamLine, kKindVelocityField}))
            entry->RefreshGUI();
}

void FilterParamList_cls::RefreshColorBars()
{
    for (auto& entry : entries) {
        auto* row = dynamic_cast<FilterWithTextureGUI_cls*>(entry->GetRow());
        // Volume is named apart from the flag because its row in the kind table has no texture
        // entry.
        if (row && (entry->GetKind() == kKindVolume || entry->hasTexture)) row->RefreshColorBar();
    }
}

namespace {

// The entries DrawObjectsGL draws in the data box.
bool DrawnInDataBox(FilterBase_cls& entry)
{
    // Object and DiffObject are missing here because DrawPovObjectsGL draws them, so no entry is
    // drawn by both methods.
    return IsOneOf(entry.GetKind(), {kKindIsosurface, kKindCrossSection, kKindCenterOfMass, kKindThreeView,
                                     kKindStreamLine, kKindVelocityField}) &&
           !entry.HoldsProductOfOtherData();
}

} // namespace

void FilterParamList_cls::DrawObjectsGL(const VolumeDrawArgs& args, ObjectPass pass)
{
    const int32_t sceneFrame = CurrentSceneFrame();
    for (auto& entry : entries) {
        if (!DrawnInDataBox(*entry)) continue;
        // For kAll every entry passes. Otherwise kBlended takes the entries that draw blended and
        // any other pass takes the rest, so one call of each kind draws an entry exactly once and
        // lets blended ones follow the solid ones.
        if (pass != ObjectPass::kAll && entry->DrawsBlendedInViews() != (pass == ObjectPass::kBlended)) continue;
        entry->DrawGL(args, sceneFrame);
    }
}

bool FilterParamList_cls::HasSeeThroughEntries()
{
    for (auto& entry : entries) {
        // Object is added to the data box kinds because it too can draw blended, though through
        // DrawPovObjectsGL.
        if (!entry->IsValid() || !(DrawnInDataBox(*entry) || entry->GetKind() == kKindObject)) continue;
        if (entry->DrawsBlendedInViews()) return true;
    }
    return false;
}

void FilterParamList_cls::AppendDrawState(std::string& out)
{
    const int32_t sceneFrame = CurrentSceneFrame();
    // Every entry is asked, valid or not, in list order. The text is added to what out already
    // holds, so the caller starts with an empty string if it wants this list alone.
    for (auto& entry : entries) entry->AppendDrawState(out, sceneFrame);
}

void FilterParamList_cls::DrawPovObjectsGL(double time, const VolumeDrawArgs& args, bool userObjects,
                                           bool differenceObjects, ObjectPass pass)
{
    for (auto& entry : entries) {
        const int32_t kind = entry->GetKind();
        // Each flag admits one kind: userObjects the Object entries, differenceObjects the
        // DiffObject entries. With both false nothing is drawn.
        if (!(kind == kKindObject && userObjects) && !(kind == kKindDiffObject && differenceObjects)) continue;
        if (pass != ObjectPass::kAll && entry->DrawsBlendedInViews() != (pass == ObjectPass::kBlended)) continue;
        // Each object gets its own copy: a preview may adjust the camera it is handed.
        const FilterCameraRecord camera = GetFilterGlobals().camera;
        entry->DrawPovObjectGL(time, args, camera);
    }
}

void FilterParamList_cls::ClearTextCaches()
{
    for (auto& entry : entries) entry->ClearCaches();
}
