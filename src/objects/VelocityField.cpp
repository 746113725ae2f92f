/*
 * Holds the settings of the arrow grid, the list entry that owns them, and the checks that turn
 * three component volumes into input for the grid walk. The entry copies or creates a settings
 * record, brings it into range and links its material. At each draw PrepareGrid gathers the
 * component blocks, has GridRefusal judge them, reports the outcome if it is new, and then fills
 * the sizes, strides, clip box and arrow numbers. The kind becomes known to the filter list
 * through RegisterVelocityFieldKind, which supplies the block reader and the row factory.
 */
#include "objects/VelocityField.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <wx/intl.h>

#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureGUI.h"
#include "filters/TexPropertyCtrl.h"
#include "objects/VelocityFieldGUI.h"
#include "objects/VelocitySources.h"
#include "povray/PovSceneLink.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace {

// Why the components (each of its size, null when it has no voxels yet)
// give no grid; empty when they give one.
wxString GridRefusal(const uint8_t* const blocks[3], const uint32_t sizes[3][3])
{
    // Component 0 is the reference. Sizes are compared before the blocks, so a size mismatch is
    // the reason given even when a block is also missing.
    for (int c = 1; c < 3; ++c)
        for (int axis = 0; axis < 3; ++axis)
            if (sizes[c][axis] != sizes[0][axis]) return _("Velocity field: the velocity components differ in size");
    for (int c = 0; c < 3; ++c)
        if (!blocks[c]) return _("Velocity field: a velocity component has no data yet");
    // Two voxels make the single cell that trilinear sampling needs. The upper bound keeps each
    // size well inside int32_t, which the later casts rely on.
    for (int axis = 0; axis < 3; ++axis)
        if (sizes[0][axis] < 2 || sizes[0][axis] > static_cast<uint32_t>(INT32_MAX / 2))
            return _("Velocity field: a velocity component needs 2 or more voxels on each axis");
    // The layer stride is stored as int32_t, so nx * ny must fit. The product is taken in 64 bits:
    // 50000 x 50000 gives 2500000000, which is over the limit and refused.
    if (static_cast<int64_t>(sizes[0][0]) * sizes[0][1] > INT32_MAX)
        return _("Velocity field: a velocity component needs 2 or more voxels on each axis");
    return wxString();
}

} // namespace

// ---- settings

PovVelFieldData_cls::PovVelFieldData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindVelocityField)
{
    // Called from a constructor, this runs this class's version even for a derived object.
    RegisterItems();
    items.useDefaults = false;
    if (useDefaults) {
        const double defaults[2] = {1.0, 1.0};
        ReserveParameter(defaults);
    }
}

// The keys are the text stored in files, so their spelling has to stay as it is for existing files
// to keep their settings.
void PovVelFieldData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&compX, wxT("PovVelocityFiledX="), wxT("0"));
    items.Add(&compY, wxT("PovVelocityFiledY="), wxT("1"));
    items.Add(&compZ, wxT("PovVelocityFiledZ="), wxT("2"));
    items.Add(&arrowWidth, wxT("PovVelFieldArrowWidth="), wxT("1"));
    items.Add(&arrowHeadSize, wxT("PovVelFieldArrowHeadSize="), wxT("1"));
    items.Add(&arrowLength, wxT("PovVelFieldArrowLength="), wxT("0.2"));
    items.Add(&arrowNumber, wxT("PovVelFieldArrowNumber="), wxT("10 10 10"));
}

wxString PovVelFieldData_cls::WriteParameter()
{
    return material.WriteConfig() + FilterWithParameterData_cls::WriteParameter();
}

void PovVelFieldData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    // The material looks at each line first; the base then gets the same line together with the
    // stream.
    material.ReadConfig(line);
    FilterWithParameterData_cls::ReadParameter(stream, line);
}

void PovVelFieldData_cls::ClampValues()
{
    ClampSlots();
    // Each within what its slider takes (its field takes a tenth or a
    // hundredth of that); no number takes the default: "nan" or "inf" in a
    // scene stops POV-Ray.
    HoldInRange(arrowWidth.value, 0.0, kMostArrowWidth, 1.0);
    HoldInRange(arrowHeadSize.value, 0.0, kMostArrowHead, 1.0);
    HoldInRange(arrowLength.value, 0.0, kMostArrowLength, 0.2);
    for (int axis = 0; axis < 3; ++axis) arrowNumber.values[axis] = GetArrowCount(axis);
}

// Limits on reading and leaves the stored value alone, so a number changed after ClampValues still
// gives a usable count. 100 reads as 40 and -5 as 0, which means no arrows. The grid therefore has
// at most 40 * 40 * 40 = 64000 points.
int32_t PovVelFieldData_cls::GetArrowCount(int axis) const
{
    return std::clamp(arrowNumber.values[axis], 0, kMaxArrowsPerAxis);
}

FilterBase_cls* PovVelFieldData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The new entry copies this record into one of its own, so the two do not share settings.
    return list.Insert(index, std::make_unique<PovVelField_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovVelFieldData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                           int32_t index) const
{
    return std::make_unique<ComPovVelFieldParamAdd_cls>(&list, index, this);
}

// ---- entry

PovVelField_cls::PovVelField_cls(FilterParamList_cls* owner, const PovVelFieldData_cls* given)
    : FilterWithParameter_cls(owner)
{
    // A fresh parameter is reserved only when there is no record to copy.
    auto record = std::make_unique<PovVelFieldData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    record->ClampValues();
    // Linked after the assignment above, which also assigns the material.
    record->material.LinkAlphaParameter(this, 0);
    // The record is moved away here; later code has to reach it through FieldData.
    SetSettings(std::move(record));
    InitName(owner, GetFilterDisplayName(kKindVelocityField), kKindVelocityField);
}

PovVelField_cls::~PovVelField_cls()
{
    TexPropertyCtrl_cls* controller = GetFilterTexPropertyCtrl();
    // The controller points at a material that goes away with the settings, so it must let go
    // first. One showing another entry's material is left alone. Settings are tested before
    // FieldData, which dereferences them.
    if (controller && settings && controller->GetTarget() == &FieldData().material)
        controller->SetTarget(nullptr, _("No Item is Linked"), nullptr);
}

void PovVelField_cls::ReserveStatic(int32_t slot) { FilterWithParameterData_cls::ReserveStatic(kKindVelocityField, slot); }

void PovVelField_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
}

void PovVelField_cls::RefreshGUI()
{
    // Null when there is no row or the row has no texture controls; there is nothing to refresh
    // then. The mode list is refilled before the controls are updated, so the current mode can be
    // selected in the new list.
    if (auto* textured = dynamic_cast<FilterWithTextureGUI_cls*>(GetRow())) {
        textured->FillColorModeChoice();
        textured->UpdateAllControls(true);
    }
}

void PovVelField_cls::ReportGrid(const wxString& why, const VelocityGridKey& grid)
{
    // Every draw prepares the grid, so only a grid of other components, or
    // another outcome, is told: the text then says what this grid gives,
    // whatever the main window showed meanwhile.
    if (why == gridMessage && grid == lastGrid) return;
    gridMessage = why;
    lastGrid = grid;
    // Component 0 speaks for all three, because the text with sizes is used only once GridRefusal
    // has found them equal.
    const uint32_t* size = grid.sizes[0];
    SetStatusLater(why.empty() ? wxString::Format(_("Velocity field: arrows over %u x %u x %u voxels"), size[0],
                                                  size[1], size[2])
                               : why,
                   0);
}

bool PovVelField_cls::PrepareGrid(VelocityGridInput& in)
{
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    if (!controller) {
        // An empty key stands for having no slots, so repeated draws in that state report it once.
        ReportGrid(_("Velocity field: no data slots"), VelocityGridKey{});
        return false;
    }
    const VelocitySources sources = GatherVelocitySources(controller, FieldData());
    return PrepareGrid(in, sources.blocks, sources.sizes);
}

bool PovVelField_cls::PrepareGrid(VelocityGridInput& in, const uint8_t* const blocks[3], const uint32_t sizes[3][3])
{
    // The key is built before the verdict, so a refused grid is remembered too and not reported
    // again at each paint.
    VelocityGridKey grid;
    for (int c = 0; c < 3; ++c) {
        grid.slots[c] = FieldData().GetSlot(c);
        grid.present[c] = blocks[c] != nullptr;
        std::copy(sizes[c], sizes[c] + 3, grid.sizes[c]);
    }
    const wxString why = GridRefusal(blocks, sizes);
    ReportGrid(why, grid);
    // A refusal leaves both the input and the stored sizes and strides as they were, so callers
    // must test the result before using either.
    if (!why.empty()) return false;
    const int64_t layer = static_cast<int64_t>(sizes[0][0]) * sizes[0][1];
    nx = static_cast<int32_t>(sizes[0][0]);
    ny = static_cast<int32_t>(sizes[0][1]);
    nz = static_cast<int32_t>(sizes[0][2]);
    // A volume of 100 x 80 x 60 gets a row stride of 100 and a layer stride of 8000. The narrowing
    // of layer loses nothing, as GridRefusal has bounded it.
    rowLength = nx;
    sliceSize = static_cast<int32_t>(layer);

    PovVelFieldData_cls& data = FieldData();
    for (int c = 0; c < 3; ++c) in.components[c] = blocks[c];
    in.size[0] = nx;
    in.size[1] = ny;
    in.size[2] = nz;
    for (int axis = 0; axis < 3; ++axis) {
        in.min[axis] = 0.0;
        in.max[axis] = 1.0;
        in.count[axis] = data.GetArrowCount(axis);
        in.halfExtent[axis] = BoxHalfExtents[axis];
    }
    // Narrows the unit box set in the loop above, so it has to come after it.
    GetClipRange(in.min, in.max, GetFilterName());
    // Checked again at use, since the value may have changed after ClampValues. A NaN length would
    // make each tip non-finite and the walk would drop all arrows.
    in.length = std::isfinite(data.arrowLength.value) ? data.arrowLength.value : 0.2f;
    return true;
}

void PovVelField_cls::SpeedColour(float speed, uint32_t mode, float rgb[3]) const
{
    // Mode 1 picks map 0, mode 2 map 1, and so on; mode 0 would ask for map -1, so callers handle
    // it before coming here. Without a table the colour is mid grey.
    CustomColor_cls* maps = GetColorMapTable().GetCustomColours();
    for (int c = 0; c < 3; ++c)
        rgb[c] = maps ? static_cast<float>(maps->GetChannelValue(speed, c, true, static_cast<int>(mode) - 1)) : 0.5f;
}

void RegisterVelocityFieldKind()
{
    // The record is bound to the list's slot and reserves its parameter,
    // which the block's parameter lines then fill.
    RegisterFilterBlockReader(kKindVelocityField, [](FilterParamList_cls& list) {
        return std::make_unique<PovVelFieldData_cls>(&list, true);
    });
    // The factory chooses the row by the entry's actual type, not by its kind number.
    RegisterFilterRowFactory(kKindVelocityField, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // A stand-in entry of the kind (tests) gets the header row.
        if (auto* field = dynamic_cast<PovVelField_cls*>(&entry)) return std::make_unique<PovVelFieldGUI_cls>(field);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
}
