#pragma once
// The row of an isosurface entry in its slot's filter panel.
//
// After the header: the colour mode beside the colour bar of the material,
// "Critical Value" (a slider of 100 steps over the density fraction 0..1 and
// its field), "Interior" ("Solid", "Empty", then the list's volume entries)
// and "Force Close". A fresh entry's interior is "Empty".
//
// The critical value is value 0 of the entry's parameter as the keys give it
// at the current time: the row never writes values of its own into the
// parameter, so a transfer before the next evaluation (a click on "Force
// Close") keys nothing over a curve a project brought. An edit of the value
// keys the parameter at the current time; a slider drag is one undo step
// (the slider's own block), the typed value one more.
//
// The entry's "Advanced Setting" box is built by the entry
// (PovIsosurface_cls::ShowAdvancedSetting, in the .cpp of this row).
// GUI thread only.
#include <cstdint>

#include "filters/FilterWithTargetGUI.h"

class NumericalInputItem_cls;
class PovIsosurface_cls;

class PovIsosurfaceGUI_cls : public FilterWithTargetGUI_cls {
public:
    explicit PovIsosurfaceGUI_cls(PovIsosurface_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // An unfolded row repaints its bar and lays itself out again.
    void UpdateControls() override;
    // The row's values were transferred from the item.
    void OnParameterEdit(const NumericalInputItem_cls* item);

    // The group header of "Critical Value"; its slider and field follow it.
    int32_t GetCriticalItem() const { return criticalItem; }
    int32_t GetForceCloseItem() const { return forceCloseItem; }

private:
    PovIsosurface_cls* iso;
    // The group headers point at their sizes.
    int32_t colourGroupSize = 2;
    int32_t criticalItem = -1;
    int32_t forceCloseItem = -1;
};
