/*
 * Holds the settings record of the three-view and the list entry that turns a voxel block into up
 * to three face images with normals. The record supplies the choices and, through GetValues, the
 * six parameter values. UpdateData compares these, the block's sizes and the data's identity with
 * what it saw last time, has ComputeFace redo the faces that are due, and only then remembers the
 * new state. The relief enters the normals, so a change of it makes the faces due as well.
 */
#include "objects/PovThreeView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "core/Parameter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureGUI.h"
#include "filters/TexPropertyCtrl.h"
#include "objects/PovThreeViewGUI.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace {

constexpr double kViewStartingValues[PovThreeViewData_cls::kDimension] = {0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
// Serves two purposes: the smallest relief either way from 0, and the clip level used in place of
// 0 while clipping is on.
constexpr double kLeastViewRelief = 0.004;
// A fresh entry from the menu is lit mostly by ambient light, so its faces
// read as the map's colours from every side.
constexpr float kFreshDiffuse = 0.2f;
constexpr float kFreshAmbient = 0.8f;

} // namespace

// ---- settings

PovThreeViewData_cls::PovThreeViewData_cls(FilterParamList_cls* owner, bool takeEntry)
    : FilterWithParameterData_cls(owner, kKindThreeView)
{
    // The call from the constructor runs this class's own version, which also registers the items
    // of both bases.
    RegisterItems();
    items.useDefaults = false;
    itemList.useDefaults = false;
    if (takeEntry) ReserveParameter(kViewStartingValues);
}

void PovThreeViewData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&shade, wxT("ThreeViewShade="), wxT("1"));
    items.Add(&transNull, wxT("ThreeViewTransNull="), wxT("0"));
    items.Add(&smooth, wxT("ThreeViewSmooth="), wxT("1"));
    items.Add(&showMinus, wxT("ThreeViewShow0="), wxT("0 0 0"));
    items.Add(&showPlus, wxT("ThreeViewShow1="), wxT("1 1 1"));
    items.Add(&mode, wxT("ThreeViewMode="), wxT("1"));
    items.Add(&offset, wxT("ThreeViewOffset="), wxT("0 0 0"));
    items.Add(&multiply, wxT("ThreeViewMultiply="), wxT("0"));
    items.Add(&drawFrame, wxT("ThreeViewDrawFrame="), wxT("0"));
    items.Add(&addFiller, wxT("ThreeViewAddFiller="), wxT("1"));
    // Copied before the texture base registers its items, so that both lists go by the same
    // setting by then.
    itemList.useDefaults = items.useDefaults;
    FilterWithTextureData_cls::RegisterItems();
}

void PovThreeViewData_cls::ClampChoices()
{
    // Only the upper end needs a test, as the value is unsigned.
    if (mode.value > kThreeViewCrossSection) mode.value = kThreeViewMaximum;
    // The row's sliders take offsets of 0..1; no number would reach every
    // vertex and the scene.
    for (int axis = 0; axis < 3; ++axis) HoldInRange(offset.values[axis], 0.0, 1.0, 0.0);
}

wxString PovThreeViewData_cls::WriteParameter()
{
    // "TexAlpha=" mirrors the opacity, which lives in the parameter: as its
    // keys give it now, also before anything evaluated a curve just read.
    Parameter_cls* parameter = GetParameter();
    if (parameter && parameter->GetDimension() >= kDimension) {
        // EvaluateInto fills as many values as the parameter has, which may be more than six, so
        // the buffer takes its size from the parameter and not from kDimension.
        std::vector<double> now(static_cast<size_t>(parameter->GetDimension()));
        parameter->EvaluateInto(GetCurrentTime(), now.data());
        alpha.value = static_cast<float>(now[kAlphaChannel]);
    }
    return WriteConfig() + FilterWithParameterData_cls::WriteParameter();
}

void PovThreeViewData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    ReadConfig(line);
    FilterWithParameterData_cls::ReadParameter(stream, line);
}

FilterBase_cls* PovThreeViewData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The new entry copies this record's settings into a record of its own; this one stays with
    // its caller.
    return list.Insert(index, std::make_unique<PovThreeView_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovThreeViewData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                           int32_t index) const
{
    return std::make_unique<ComThreeViewParamAdd_cls>(&list, index, this);
}

const double* PovThreeViewData_cls::GetValues()
{
    // The dimension test lets callers index all six channels without a check of their own. Where
    // the answer is null, the callers here count each value as 0.
    Parameter_cls* parameter = GetParameter();
    return parameter && parameter->GetDimension() >= kDimension ? parameter->GetValue() : nullptr;
}

// ---- entry

PovThreeView_cls::PovThreeView_cls(FilterParamList_cls* owner, const PovThreeViewData_cls* given)
    : PovCrossSectionCommon_cls(owner)
{
    // A parameter is reserved only when no settings are given; otherwise the assignment below
    // brings in the one to share.
    auto record = std::make_unique<PovThreeViewData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    record->ClampChoices();
    // Must come before the first ViewData(), which dereferences the settings stored here.
    SetSettings(std::move(record));
    if (FreshAddFlag) {
        PovThreeViewData_cls& data = ViewData();
        data.diffuse.value = kFreshDiffuse;
        data.ambient.value = kFreshAmbient;
        CustomColor_cls* maps = GetColorMapTable().GetCustomColours();
        if (maps && maps->GetCount() > 0) data.colorType.value = 1;
    }
    ViewData().LinkAlphaParameter(this, PovThreeViewData_cls::kAlphaChannel);
    InitName(owner, GetFilterDisplayName(kKindThreeView), kKindThreeView);
    SetRow(std::make_unique<PovThreeViewGUI_cls>(this));
}

PovThreeView_cls::~PovThreeView_cls()
{
    // The property controller is shared and may still point at this entry's record, which goes
    // away with the entry. It is released only if it holds this very record, so another entry's
    // link stays.
    TexPropertyCtrl_cls* controller = GetFilterTexPropertyCtrl();
    if (controller && controller->GetTarget() == &ViewData())
        controller->SetTarget(nullptr, _("No Item is Linked"), nullptr);
}

void PovThreeView_cls::ReserveStatic(int32_t slot) { FilterWithParameterData_cls::ReserveStatic(kKindThreeView, slot); }

void PovThreeView_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
    PostRefresh();
}

wxString PovThreeView_cls::GetSignature()
{
    return IsValid() ? wxString(wxT("ThreeView::1")) : wxString(wxT("ThreeView::0::"));
}

double PovThreeView_cls::HeightScale()
{
    const double* values = ViewData().GetValues();
    const double relief = values ? values[PovThreeViewData_cls::kEmbossChannel] : 0.0;
    // NaN would reach every vertex; it counts as the least relief too.
    if (!(relief <= -kLeastViewRelief || relief >= kLeastViewRelief)) return kLeastViewRelief;
    // The sign survives outside the limit: -0.5 stays -0.5, while -0.003 has already become +0.004
    // above.
    return relief;
}

double PovThreeView_cls::ClipValue()
{
    if (!ViewData().transNull.flag) return 0.0;
    const double* values = ViewData().GetValues();
    const double level = values ? values[PovThreeViewData_cls::kClipChannel] : 0.0;
    // A result of 0 stands for clipping switched off, so a level of exactly 0 with clipping on
    // must give something else.
    return level == 0.0 ? kLeastViewRelief : level;
}

bool PovThreeView_cls::IsDirty()
{
    if (!IsValid()) return false;
    PovThreeViewData_cls& data = ViewData();
    // Compares the limited relief, so a move from 0.001 to 0.002 is no change: both give 0.004.
    // Opacity, clip level and offsets are not compared at all, because ComputeFace does not use
    // them.
    if (HeightScale() != lastHeightScale) return true;
    if (static_cast<int64_t>(data.mode.value) != lastMode) return true;
    const double* values = data.GetValues();
    for (int axis = 0; axis < 3; ++axis)
        if ((values ? values[axis] : 0.0) != lastLayers[axis]) return true;
    // Only an axis going from hidden to shown counts. Hiding one needs no work.
    for (int axis = 0; axis < 3; ++axis)
        if (!lastInUse[axis] && (data.showMinus.flags[axis] || data.showPlus.flags[axis])) return true;
    return false;
}

int PovThreeView_cls::UpdateData(const uint8_t* voxels, const uint32_t dims[3])
{
    // Returns before anything is remembered, so a change that arrives together with an unusable
    // block is still noticed at the next good one.
    if (!voxels || !dims || dims[0] == 0 || dims[1] == 0 || dims[2] == 0) return 0;
    PovThreeViewData_cls& data = ViewData();
    // Settings can change after construction, so they are held in range again before IsDirty
    // compares the mode and ComputeFace uses it.
    data.ClampChoices();
    // The sizes are those of the block handed over: another frame may differ.
    const int32_t size[3] = {static_cast<int32_t>(std::min<uint32_t>(dims[0], INT32_MAX)),
                             static_cast<int32_t>(std::min<uint32_t>(dims[1], INT32_MAX)),
                             static_cast<int32_t>(std::min<uint32_t>(dims[2], INT32_MAX))};
    // The sizes were capped at INT32_MAX so that the casts cannot turn negative. nx, ny and nz
    // still hold those of the last update here.
    const bool resized = size[0] != nx || size[1] != ny || size[2] != nz;
    const bool dirty = IsDirty();
    const bool listChanged = list && list->IsChanged(GetFrameIndex(), GetFramePosition(), this);
    const bool reload = DataReloadFlag && reloadSeen != DataReloadCount;
    // Taken over even while DataReloadFlag is off, so a count that went by then does not trigger a
    // reload later.
    reloadSeen = DataReloadCount;
    const FrameDataKey key = GetShownDataKey();
    const bool otherData = key != lastKey;
    lastKey = key;
    // Each test is stored before they are joined, so reloadSeen and lastKey move on even when an
    // earlier test has already said yes.
    const bool changed = resized || dirty || listChanged || reload || otherData;
    // Set before the loop because ComputeFace takes the sizes from these members.
    nx = size[0];
    ny = size[1];
    nz = size[2];

    const double* values = data.GetValues();
    int computed = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const bool shown = data.showMinus.flags[axis] || data.showPlus.flags[axis];
        const double layer = values ? values[axis] : 0.0;
        // IsDirty answers false for an entry that is not valid, so a moved layer and a face never
        // computed (columns still -1) are tested here as well.
        if (!shown || !(changed || layer != lastLayers[axis] || faces[axis].columns < 0)) continue;
        ComputeFace(axis, voxels);
        ++computed;
    }
    // Remembered only after the loop, which still needs the old layers for its comparison.
    lastHeightScale = HeightScale();
    lastMode = static_cast<int64_t>(data.mode.value);
    // Hidden axes are recorded too, although their images were not redone. For a valid entry, the
    // false in lastInUse makes IsDirty ask for the update once such an axis is shown.
    for (int axis = 0; axis < 3; ++axis) {
        lastLayers[axis] = values ? values[axis] : 0.0;
        lastInUse[axis] = data.showMinus.flags[axis] || data.showPlus.flags[axis];
    }
    return computed;
}

void PovThreeView_cls::ComputeFace(int axis, const uint8_t* voxels)
{
    ThreeViewFace& face = faces[axis];
    const int32_t size[3] = {nx, ny, nz};
    int32_t columns = 0, rows = 0;
    ThreeViewFaceShape(axis, size, columns, rows);
    for (double& side : storedSize[axis]) side = 1.0;
    // The rows are allocated anew only when the shape changes; otherwise the computation writes
    // into the existing ones.
    if (columns != face.columns || rows != face.rows) {
        const auto shape = [&](auto& image) {
            image.clear();
            image.resize(static_cast<size_t>(rows));
            for (auto& row : image) row.resize(static_cast<size_t>(columns));
        };
        shape(face.image);
        shape(face.normalU);
        shape(face.normalV);
        shape(face.normalH);
        face.columns = columns;
        face.rows = rows;
    }
    ++computeCount[axis];
    // The layer control follows the size along this axis. Without a row, or with a row of another
    // type, the cast gives null and the step is skipped.
    if (auto* row = dynamic_cast<PovThreeViewGUI_cls*>(GetRow())) row->SetLayerRange(axis, size[axis]);
    const double* values = ViewData().GetValues();
    ComputeThreeViewFace(voxels, size, axis, ViewData().mode.value, values ? values[axis] : 0.0, face.image);
    // Fewer than two pixels either way: no slope, nothing to draw or write.
    if (columns < 2 || rows < 2) return;
    CalcNormals(face.image, face.normalU, face.normalV, face.normalH, columns, rows, HeightScale(), axis != 1);
}

bool PovThreeView_cls::UpdateMapping(FilterWithTextureData_cls* textureData, const double offsetIn[3],
                                     const double scale[3])
{
    if (!textureData) return false;
    const bool changed = SetMappingParamsOf(*textureData, list ? list->GetDataPosition() : 0.0, offsetIn, scale);
    // A mapping type other than 1 is committed even when the parameters stayed the same; the
    // answer still tells only whether the parameters changed.
    if (changed || textureData->mappingType.value != 1) CommitMappingParams(textureData);
    return changed;
}

bool PovThreeView_cls::GetPovFaceFlags(bool minus[3], bool plus[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        minus[axis] = ViewData().showMinus.flags[axis];
        plus[axis] = ViewData().showPlus.flags[axis];
    }
    return true;
}

void PovThreeView_cls::AppendDrawState(std::string& out, int32_t)
{
    Parameter_cls* parameter = GetParameter();
    const double* values = ViewData().GetValues();
    // The compute counts stand in for the images: a face computed again changes this text even if
    // sizes and settings are the same.
    out += FormatC("3view %d %d %d %d %d %d %d %d", IsValid() ? 1 : 0, parameter && parameter->IsVisible() ? 1 : 0,
                   nx, ny, nz, computeCount[0], computeCount[1], computeCount[2]);
    // Seventeen significant digits tell any two different doubles apart, so even the smallest
    // change of a value shows in the text.
    for (int k = 0; k < PovThreeViewData_cls::kDimension; ++k) out += FormatC(" %.17g", values ? values[k] : 0.0);
    out += ';';
    out += ViewData().items.ToText().utf8_string();
    out += ViewData().WriteConfig().utf8_string();
}

void PovThreeView_cls::RefreshGUI()
{
    if (auto* row = dynamic_cast<FilterWithTextureGUI_cls*>(GetRow())) row->FillColorModeChoice();
}

// ---- registration

void RegisterThreeViewKind()
{
    // The record is bound to the list's slot and reserves its parameter,
    // which the block's parameter lines then fill.
    RegisterFilterBlockReader(kKindThreeView, [](FilterParamList_cls& list) {
        return std::make_unique<PovThreeViewData_cls>(&list, true);
    });
    // Makes the same row type as the entry's constructor does, so the two have to change together.
    RegisterFilterRowFactory(kKindThreeView, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // A stand-in entry of the kind (tests) gets the header row.
        if (auto* view = dynamic_cast<PovThreeView_cls*>(&entry)) return std::make_unique<PovThreeViewGUI_cls>(view);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
}
