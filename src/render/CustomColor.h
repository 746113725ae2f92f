#pragma once
// The user's own colour maps and the edit state of their dialog.
//
// Each map is a four-component parameter named "Color" whose key times are
// map positions 0..1 and whose key values are (R, G, B, 1). Keys are HERMITE
// (AUTO), so a curve may overshoot between keys; the clamp option of
// GetChannelValue cuts it back to 0..1. The maps are a parameter list
// ("CUSTOMCOLOR_NUM=", no time-line rows), so their edits are ordinary key
// commands and their text is a "--MultiParameter:Color" section.
//
// The edit state (position 0..255 on the current map, the colour inputs, the
// swatch and the density flags) is not saved. Every change of a map's colours
// ends in UpdateGUI, which moves `version` on, so users that cache textures
// built from the maps know when to rebuild; with RGBA preview textures the
// main window is asked for a colour refresh (6107) as well.
//
// Density flags: one per map, however many maps there are (all on until
// set); a flag decides whether the map's sampled POV-Ray colour map is
// weighted by the value. Flags move with their maps when a map is removed or
// put back before others; a map put back by undo has its flag on.
//
// The dialog is reached through CustomColorView_cls, made by a factory the
// dialog's own code installs; without one the object works headless.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "animation/MultiParameters.h"
#include "povray/PovSerialize.h"
#include "widgets/DialogControl.h"

class ColorMapTable_cls;
class CustomColor_cls;
class wxDialogEXKey;
class wxWindow;

// What the colour-map object asks of its dialog.
class CustomColorView_cls {
public:
    virtual ~CustomColorView_cls() = default;
    virtual wxDialogEXKey* GetDialog() = 0;
    // Every control of the input panel from its variable.
    virtual void UpdateAllControls(bool force) = 0;
    // Reloads the dialog from the current map; always asks for the map icons
    // to be refreshed (6112), with refresh also for a full refresh (6103).
    virtual void UpdateFromData(bool refresh) = 0;
    // Rebuilds the map icons and repaints both colour bars.
    virtual void RefreshMaps() = 0;
    virtual void SetTemplateChoice(int choice) = 0;
    // Moves the position slider and synchronises the dialog with it.
    virtual void SetPositionSlider(int position, bool refresh) = 0;
};

using CustomColorViewFactory = std::function<CustomColorView_cls*(CustomColor_cls& owner, wxWindow* parent)>;
void SetCustomColorViewFactory(CustomColorViewFactory factory);

class CustomColor_cls : public DialogControl_cls, public PovSerialize_cls, public MultiParameters_cls {
public:
    static constexpr int kTemplateCount = 11; // "-- select --" and ten maps
    static const char* const kTemplateLabels[kTemplateCount];

    CustomColor_cls(wxWindow* parent, ColorMapTable_cls* table);
    ~CustomColor_cls() override;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;

    void OnRead() override { AfterListRead(); }
    void OnItemInserted() override { AfterItemInserted(); }
    void OnItemRemoved() override { AfterItemRemoved(); }
    void ItemInsertedAt(int32_t index) override;
    void ItemRemovedAt(int32_t index) override;
    void AfterListRead() {}
    void AfterItemInserted();
    void AfterItemRemoved();

    bool IsChangedSince(int rememberedVersion) const { return version != rememberedVersion; }
    int GetVersion() const { return version; }

    // Map -1, or at or beyond the count, is the current map; 0.5 without maps.
    double GetChannelValue(double x, int channel, bool clamp, int map);
    void GetColorVector(float out[4], double x, bool clamp, int map, float factor);
    double GetPositionValue() const { return position / 255.0; }
    bool HasKeyAtPosition();
    bool GetDensityFlag(int map) const;
    void SetDensityFlag(int map, bool on);
    bool HasFewerThanThreeKeys(int map);
    std::string GetPovKeyEntries(int map, int slot, bool shade, float shadeAmount, bool weighted, float transmit,
                                 const std::string& keyword, bool remap, bool levels, bool darken);

    void RefreshInputsFromCurve();
    void CommitInputs();
    void ApplyTemplate(int choice);
    void RefreshGUI();

    CustomColorView_cls* GetView() const { return view; }

    // The edit state the dialog binds its inputs to.
    int position = 0;
    int previousPosition = 0;
    int red = 127;
    int green = 127;
    int blue = 127;
    int swatchRed = 0;
    int swatchGreen = 0;
    int swatchBlue = 0;
    uint8_t currentDensityFlag = 1;

private:
    Parameter_cls* MapAt(int map);
    void PostColourRefreshIfRGBA();

    ColorMapTable_cls* colourTable;
    CustomColorView_cls* view = nullptr;
    std::vector<uint8_t> densityFlags;
    int version = 0;
};
