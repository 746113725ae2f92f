#pragma once
// The row of a velocity-field entry: colour mode and bar, the arrow length
// (slider and field) and "Set VxVyVz", which chooses the component slots.
// Each edit is one undo step and redraws the views.
// GUI thread only.
#include <cstdint>

#include "filters/FilterWithTextureGUI.h"
#include "objects/VelocityComponentDialog.h"

class PovVelField_cls;

class PovVelFieldGUI_cls : public PovVelocityGUICommon_cls, public FilterWithTextureGUI_cls {
public:
    explicit PovVelFieldGUI_cls(PovVelField_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Lays the row out again, and the filter panel with it.
    void UpdateControls() override;
    void OnButton0() override { OnSetComponents(); }

    // "Set VxVyVz": the component dialog; the views redraw after its OK.
    void OnSetComponents();

    int32_t GetLengthSliderItem() const { return lengthSliderItem; }
    int32_t GetLengthItem() const { return lengthItem; }

private:
    PovVelField_cls* field;
    int32_t firstGroupSize = 2;
    int32_t lengthGroupSize = 2;
    int32_t lengthSliderItem = -1;
    int32_t lengthItem = -1;
};
