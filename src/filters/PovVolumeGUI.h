#pragma once
// The row of a Volume entry and its advanced dialog.
//
// After the header: the "Coloring" choice (mono colour, nine preset maps,
// then every custom map as "Color k") beside a colour bar of the colouring,
// "Coloring Method" (this slot's data or the data of slot 0-3; hidden for
// mono colour) and the emission, absorption, complement and scattering
// sliders. A click on the bar picks the mono colour, or opens the custom
// colour dialog for a custom map. The advanced dialog holds the sampling
// override, the scattering type and colour and the noise.
//
// Colouring by another slot needs that slot's current frame to have the
// same size: a choice that fails the check is told and taken back before
// it is recorded, so the history stays as it was. A custom map wants RGBA
// preview textures; the user is asked once per program run whether to
// switch them on.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "filters/FilterWithTextureGUI.h"

class PovVolume_cls;

class PovVolumeGUI_cls : public FilterWithTextureGUI_cls {
public:
    static constexpr int32_t kPresetCount = 10;

    explicit PovVolumeGUI_cls(PovVolume_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Shows "Coloring Method" unless the colour is mono and captions the bar.
    void UpdateControls() override;
    // The "Coloring" texts again, after the custom maps changed.
    void RefillColorChoice();
    // Channel 0-2 of the colouring at x in 0..1.
    double ColorBarValue(double x, int channel);

    // The colouring slot's size check; answers whether the choice stands.
    bool CheckColouringSlot();
    // After a colour change: the RGBA question for a custom map, then the
    // refresh the preview needs.
    void OnColouringChanged();
    // A click on the colour bar at x, y (pixels in the bar).
    void OnColorBarClick(int x, int y);

    int32_t GetColoringItem() const { return coloringItem; }
    int32_t GetMethodItem() const { return methodItem; }
    int32_t GetEmissionItem() const { return emissionItem; }
    const std::vector<wxString>& GetColoringTexts() const { return coloringTexts; }

    // Whether this run has asked for RGBA textures already (tests reset it).
    static bool& RgbaQuestionAsked();

private:
    PovVolume_cls* volume;
    int32_t coloringGroupSize = 2;
    int32_t coloringItem = -1;
    int32_t colorBarItem = -1;
    int32_t methodItem = -1;
    int32_t emissionItem = -1;
    std::vector<wxString> coloringTexts;
    std::vector<wxString> methodTexts;
};
