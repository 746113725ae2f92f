#pragma once
// The row of a Fog entry and its advanced dialog.
//
// After the header: the target choice ("Volume", "Global", then the list's
// isosurfaces and objects) with the "Color" button of the density colour,
// the emission, absorption and scattering sliders, the "Fog type" choice
// (constant or layered, only for a global fog) and the sliders of the
// layered fog's offset and scale height (only for a layered global fog).
// "Distance Factor" is kept, written and read but never shown. The
// advanced dialog holds the global fog's container and the scattering
// type and colour.
//
// Slider and choice edits are recorded by the row framework; a colour
// chosen in the colour dialog is one undo step of its own.
// GUI thread only.
#include <cstdint>

#include "filters/FilterWithTargetGUI.h"

class PovFog_cls;

class PovFogGUI_cls : public FilterWithTargetGUI_cls {
public:
    explicit PovFogGUI_cls(PovFog_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Shows what the target and the fog type leave meaningful.
    void UpdateControls() override;
    // The "Color" button: the density colour, then the full refresh.
    void OnButton0() override;

    int32_t GetFogTypeItem() const { return fogTypeItem; }
    int32_t GetDistanceItem() const { return distanceItem; }
    int32_t GetOffsetItem() const { return offsetItem; }
    int32_t GetScaleHeightItem() const { return scaleHeightItem; }
    int32_t GetEmissionItem() const { return emissionItem; }

private:
    PovFog_cls* fog;
    int32_t colourGroupSize = 2;
    int32_t emissionItem = -1;
    int32_t absorptionItem = -1;
    int32_t scatteringItem = -1;
    int32_t fogTypeItem = -1;
    int32_t distanceItem = -1;
    int32_t offsetItem = -1;
    int32_t scaleHeightItem = -1;
};
