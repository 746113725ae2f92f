#pragma once
// The difference object (filter-list kind 14, tag "--PovDiffObject", shown as
// "DiffObject"): a plane, box, sphere or cylinder placed in the data box and
// cut out of the rendered volume.
//
// Shape. Built at unit size about the origin: 0 Plane the half-space z < 0,
// 1 Box [-0.5, 0.5]^3, 2 Sphere of radius 0.5, 3 Cylinder/Cone along z from
// -0.5 to 0.5 of radius 0.5. "PovDiffObjectShapeParam=" narrows the
// cylinder's top in the views only (a frustum; 0 a cone); POV-Ray always
// gets the cylinder. A type outside 0..3, which only an edited file can
// hold, is read as a Box, and every user of the type treats it so.
//
// Placement. The parameter "PovDiffObject" of 10 channels: X, Y, Z, scaleX,
// scaleY, scaleZ, rotY (about z), rotP (about x), rotR (about y), rotY2
// (about z), starting at position 0, scale 1, no rotation. The shape is
// scaled, turned by rotY2, rotR, rotP and rotY in that order and moved to
// the position, in the views (PovObjectCommon_cls::ApplyObjectTransform)
// and in the scene text alike. The parameter lives in the slot's
// SlotParameterTable; every copy of the settings shares it, so a deletion
// undone brings the object back on the same parameter with its keys.
//
// Scene. Each valid object of every slot is written into the density
// container of each drawing-box node (DF3SeqCtrl_cls::GetPovStrDensityBox),
// inside its "difference" after the container's shape: the shape, its own
// placement, the node's transform lines that take the world into the node's
// data box, and the shift into the container's frame.
//
// Views. The views' stencil layers draw the solid shape nearly transparent
// (black at alpha 0.01) with depth writes on: its far faces bound what is
// drawn of the volume behind it, its near faces what is drawn in front, so
// the volume shows a hole where the shape is. While the placement is under
// the 3D manipulator the wire shape shows with it, unless "Hide Wire".
//
// The entry never changes voxels: its signature is the constant
// "DiffObject::". GUI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "filters/FilterCommands.h"
#include "filters/FilterWithParameter.h"
#include "objects/PovObjectCommon.h"

class PovDiffObjectData_cls : public FilterWithParameterData_cls {
public:
    static constexpr uint32_t kTypeCount = 4;
    static constexpr uint32_t kDefaultType = 1; // Box
    static constexpr int32_t kDimension = 10;

    // With reserve, takes a fresh placement in the slot's table; without, an
    // assignment from other settings follows and shares theirs.
    PovDiffObjectData_cls(FilterParamList_cls* owner, bool reserve, uint32_t defaultType = kDefaultType);
    PovDiffObjectData_cls& operator=(const PovDiffObjectData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // Brings what a file may have spoilt back into range: the type into
    // 0..3 (else a Box), a shape parameter that is not a number to 1.
    void ClampChoices() override;
    // The type the row, the views and the scene use.
    uint32_t GetShapeType() const { return type.value < kTypeCount ? type.value : kDefaultType; }

    ConfItemUINT_cls type;
    ConfItemFLOAT_cls shapeParameter;
    ConfItemBOOL_cls hideWire;

private:
    uint32_t defaultType;
};

class PovDiffObject_cls : public FilterWithParameter_cls, public PovObjectCommon_cls {
public:
    // Settings given: a copy sharing their placement; none: a Box on a fresh one.
    PovDiffObject_cls(FilterParamList_cls* owner, const PovDiffObjectData_cls* given);

    // The row, the time-line row of the placement, then the full refresh.
    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    wxString GetSignature() override { return wxT("DiffObject::"); }
    wxString ToText() override { return GetData()->ToText(kKindDiffObject); }

    // The object's part of a density container's difference, closed by its
    // brace, with the transform lines after its own placement; empty while
    // the entry is off.
    std::string WritePovDiffObject(const std::string& transform) override;

    // The solid shape at the current placement, for the views' stencil
    // layers; nothing while the entry is off or its parameter hidden.
    void DrawPovObjectGL(double time, const VolumeDrawArgs& args, const FilterCameraRecord& camera) override;
    void AppendPictureState(std::vector<double>& values) override;
    // Whether the views draw the object: on, with its parameter shown.
    bool IsShownInViews();

    // Places key keyIndex of the parameter: its position plus the offset,
    // in the default frame.
    void SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                         int32_t positionOnly) override;
    // The placement under the manipulator: the manipulator at each selected
    // key, or, with no key selected, the wire shape (unless "Hide Wire") and
    // the manipulator at the object (see PovObjectCommon_cls::DrawShape).
    void DrawWire(ObjectGizmo& gizmo, const double* offset, double size, int style, const double* extraScale,
                  const double* extraAngles);

    PovDiffObjectData_cls& DiffData() { return static_cast<PovDiffObjectData_cls&>(*settings); }
};

// The add command: without given settings a Box on a fresh placement.
using ComPovDiffObjectParamAdd_cls = ComBoundParamAdd_cls<PovDiffObjectData_cls>;

// The scene text of one object of the type at the placement (10 values)
// followed by the transform lines; a type outside 0..3 is a Box.
std::string WritePovDiffObjectText(uint32_t type, const double* placement, const std::string& transform);

// The difference object's block reader and row (RegisterObjectKinds registers them).
void RegisterPovDiffObjectKind();
