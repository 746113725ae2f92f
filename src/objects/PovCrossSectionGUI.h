#pragma once
// The row of a cross section in its slot's filter panel.
//
// After the header: the colour mode beside the colour bar of the material;
// the axis ("x axis", "y aixs", "z axis") with the layer as a slider and a
// field, whose range is the volume's layers along the axis (0..n-1, set each
// time the slice is taken); "Emboss", the relief factor (-400..400);
// "Clip low value", the clip level, shown only while "ClipBy Val." is on;
// and "Clipping" ("No Clip", "Clipping +", "Clipping -").
//
// The layer, relief and clip level are values 0, 1 and 3 of the entry's
// parameter as its keys give them at the current time: the row never writes
// values of its own into the parameter, so an edit of one of them keys the
// curve a project brought with the others as they were. The axis, clipping
// and colour mode are settings; each edit is one undo step.
//
// The entry's "Advanced Setting" box is built by the entry
// (PovCrossSection_cls::ShowAdvancedSetting, in the .cpp of this row).
// GUI thread only.
#include <cstdint>

#include "filters/FilterWithTextureGUI.h"

class NumericalInputItem_cls;
class PovCrossSection_cls;

class PovCrossSectionGUI_cls : public FilterWithTextureGUI_cls {
public:
    explicit PovCrossSectionGUI_cls(PovCrossSection_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Shows the "Clip low value" group only while "ClipBy Val." is on, and
    // lays the row and the filter panel out again.
    void UpdateControls() override;
    // The layer slider and field take the range and show the value again.
    void SetLayerRange(int32_t first, int32_t last);
    // A transfer of the layer, relief or clip level keys the parameter.
    void OnParameterEdit(const NumericalInputItem_cls* item);

    int32_t GetAxisItem() const { return axisItem; }
    // The layer slider; its field follows it.
    int32_t GetLayerItem() const { return layerItem; }
    // The group headers of "Emboss" and "Clip low value"; slider and field follow each.
    int32_t GetEmbossGroup() const { return embossGroup; }
    int32_t GetClipGroup() const { return clipGroup; }
    int32_t GetClippingItem() const { return clippingItem; }

private:
    PovCrossSection_cls* section;
    // The group headers point at their sizes.
    int32_t colourGroupSize = 2;
    int32_t layerGroupSize = 3;
    int32_t axisItem = -1;
    int32_t layerItem = -1;
    int32_t embossGroup = -1;
    int32_t clipGroup = -1;
    int32_t clippingItem = -1;
};
