#pragma once
// The row of controls of a Gauss blur entry: after the header, the kernel
// choice ("Sphere", "Ellipsoid") with the width beside it, then the widths
// along x, y and z. The per-axis widths show only for the ellipsoid; the
// single width is greyed out then. The row has no buttons of its own.
// GUI thread only.
#include <cstdint>

#include "filters/FilterGUI.h"

class BlurGauss_cls;

class BlurGaussGUI_cls : public FilterGUI_cls {
public:
    explicit BlurGaussGUI_cls(BlurGauss_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // While unfolded: shows the per-axis widths for the ellipsoid and enables
    // the single width otherwise.
    void UpdateControls() override;

    int32_t GetWidthItem() const { return widthItem; }
    int32_t GetAxisGroupItem() const { return axisGroupItem; }

private:
    BlurGauss_cls* blur;
    int32_t widthItem = -1;
    int32_t axisGroupItem = -1;
    // The group headers point at their sizes.
    int32_t kernelGroupSize = 2;
    int32_t axisGroupSize = 3;
};
