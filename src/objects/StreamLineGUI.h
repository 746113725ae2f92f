#pragma once
// The row of a stream-line entry: colour mode and bar, line intensity and
// width, the points (shown, size, colour, opacity, density), "Set VxVyVz"
// and "Construct Streamlines", which integrates the lines.
//
// The point size and opacity are components 2 and 1 of the entry's
// parameter; their edits key the parameter at the current time. The colour
// button's choice is one undo step, as are the component dialog's.
// GUI thread only.
#include <cstdint>

#include "filters/FilterWithTextureGUI.h"
#include "objects/VelocityComponentDialog.h"

class PovStreamLine_cls;
class NumericalInputItem_cls;

class PovStreamLineGUI_cls : public PovVelocityGUICommon_cls, public FilterWithTextureGUI_cls {
public:
    explicit PovStreamLineGUI_cls(PovStreamLine_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Shows the point colour and density groups only while points are on.
    void UpdateControls() override;

    void OnButton0() override { OnConstruct(); }
    void OnButton1() override { OnPointColor(); }
    void OnButton2() override { OnSetComponents(); }

    void OnConstruct();
    void OnPointColor();
    void OnSetComponents();
    // A transfer of the point size or opacity keys the parameter.
    void OnParameterEdit(const NumericalInputItem_cls* item);
    // The colour button's swatch shows the point colour.
    void ShowPointColour();

    int32_t GetPointDensityGroup() const { return pointDensityGroup; }
    int32_t GetPointColourGroup() const { return pointColourGroup; }
    int32_t GetIntensityItem() const { return intensityItem; }
    int32_t GetShowPointsItem() const { return showPointsItem; }
    int32_t GetPointSizeItem() const { return pointSizeItem; }
    int32_t GetPointOpacityItem() const { return pointOpacityItem; }

private:
    PovStreamLine_cls* stream;
    int32_t firstGroupSize = 2;
    int32_t intensityGroupSize = 2;
    int32_t pointSizeGroupSize = 2;
    int32_t pointColourGroupSize = 2;
    int32_t pointDensityGroupSize = 2;
    int32_t buttonGroupSize = 2;
    int32_t intensityItem = -1;
    int32_t showPointsItem = -1;
    int32_t pointSizeItem = -1;
    int32_t pointOpacityItem = -1;
    int32_t pointColourGroup = -1;
    int32_t pointDensityGroup = -1;
};
