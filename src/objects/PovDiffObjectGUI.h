#pragma once
// The row of a difference object: "Object Type" (Plane, Box, Sphere,
// Cylinder/Cone), "Shape Param" (the preview's top radius factor, a slider
// of 0 to 2 with its field, shown only for the cylinder) and "Hide Wire".
// Each edit is one undo step through the row framework; undoing a type
// shows or hides "Shape Param" with it.
// GUI thread only.
#include <cstdint>

#include "filters/FilterGUI.h"

class PovDiffObject_cls;

class PovDiffObjectGUI_cls : public FilterGUI_cls {
public:
    explicit PovDiffObjectGUI_cls(PovDiffObject_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Shows the "Shape Param" group only while the type is Cylinder/Cone.
    void UpdateControls() override;

    int32_t GetTypeItem() const { return typeItem; }
    int32_t GetShapeGroup() const { return shapeGroup; }
    int32_t GetHideWireItem() const { return hideWireItem; }

private:
    PovDiffObject_cls* object;
    int32_t typeItem = -1;
    int32_t shapeGroup = -1;
    int32_t hideWireItem = -1;
};
