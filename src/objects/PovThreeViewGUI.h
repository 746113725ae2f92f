#pragma once
// The row of a three-view entry: colour mode and bar, the projection mode,
// the six face boxes, the three layers (cross-section mode only), the three
// offsets, the relief and the clip level (with "ClipBy Val." only).
//
// The layers, relief and clip level are components of the entry's
// parameter; an edit of one keys the parameter at the current time. The
// other controls write the settings, each edit one undo step (the filter
// row's handlers). The row shows the parameter as its keys give it at the
// current time, so building it never keys defaults over the user's values.
// GUI thread only.
#include <cstdint>

#include "filters/FilterWithTextureGUI.h"

class PovThreeView_cls;
class NumericalInputItem_cls;

class PovThreeViewGUI_cls : public FilterWithTextureGUI_cls {
public:
    explicit PovThreeViewGUI_cls(PovThreeView_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // The layer groups follow the mode and the clip group "ClipBy Val.";
    // nothing while the row is folded.
    void UpdateControls() override;
    // The layer slider and field of the axis run over the volume's n voxels.
    void SetLayerRange(int axis, int32_t voxels);
    // An undone or redone mode brings its layer groups along.
    void SetItemInt(int32_t item, int32_t value) override;
    // A transfer of a parameter component keys the parameter.
    void OnParameterEdit(const NumericalInputItem_cls* item);

    int32_t GetModeItem() const { return modeItem; }
    int32_t GetShowItem(int side, int axis) const { return (side < 0 ? minusItem : plusItem) + axis; }
    int32_t GetLayerGroup(int axis) const { return layerGroup[axis]; }
    int32_t GetOffsetGroup(int axis) const { return offsetGroup[axis]; }
    int32_t GetEmbossGroup() const { return embossGroup; }
    int32_t GetClipGroup() const { return clipGroup; }

private:
    bool IsParameterItem(int32_t at) const;

    PovThreeView_cls* view;
    int32_t colourGroupSize = 2;
    int32_t showGroupSize = 3;
    int32_t modeItem = -1;
    int32_t minusItem = -1;
    int32_t plusItem = -1;
    int32_t layerGroup[3] = {-1, -1, -1};
    int32_t offsetGroup[3] = {-1, -1, -1};
    int32_t embossGroup = -1;
    int32_t clipGroup = -1;
    // Voxels per axis the layer ranges were last set for (0: none yet).
    int32_t layerVoxels[3] = {0, 0, 0};
};
