#pragma once
// "Custom Color": the modeless dialog of the user's own colour maps.
//
// Left column: two colour bars (the map times the density, and the pure
// map), the three channel curves with a cursor at the position and a square
// at every key, the position slider 0..255, and "Add Key", "Remove Key" and
// the colour button, which shows the colour at the position as a swatch
// (grey without a map). Right column: the map selector with "+" and "-",
// the input rows (template, index, R, G, B, "*density"), "Clr Shift" and
// "Invert".
//
// The model is CustomColor_cls; this dialog only binds controls to its edit
// state and calls it. Every edit is one step of the undo history: a key
// added, removed, moved or recoloured, a template, a channel shift, a
// mirror, a map added with its second key. An edit that would change
// nothing pushes nothing.
//
// The colour button at a position without a key asks for the colour first
// and stores the key only on OK, with the chosen colour, as one step;
// Cancel leaves the map as it was.
//
// Page up and page down on the position slider walk the keys; the last key
// stops page down. Commands for the main window (6112 icons, 6103 full
// refresh, 6111 maps added or removed, 6107 colours with RGBA preview
// textures) go through the presenter.
//
// InstallCustomColorDialog makes CustomColor_cls create this dialog.
// GUI thread only.
#include <cstdint>

#include "render/CustomColor.h"
#include "scene/MultiParametersGUI.h"

class GraphPanel_cls;
class PanelColorBar_cls;
class wxButton;
class wxScrollEvent;
class wxSlider;

void InstallCustomColorDialog();

class CustomColorGUI_cls : public MultiParametersGUI_cls, public CustomColorView_cls {
public:
    static constexpr int kCloseId = 6544;
    static constexpr int kInvertId = 6545;
    static constexpr int kClrShiftId = 6546;
    static constexpr int kAddMapId = 6547;
    static constexpr int kRemoveMapId = 6548;
    static constexpr int kAddKeyId = 6549;
    static constexpr int kRemoveKeyId = 6550;
    static constexpr int kColourButtonId = 6551;
    static constexpr int kCurveSamples = 100;

    CustomColorGUI_cls(CustomColor_cls* controller, wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~CustomColorGUI_cls() override;

    // ---- CustomColorView_cls
    wxDialogEXKey* GetDialog() override { return this; }
    void UpdateAllControls(bool force) override;
    void UpdateFromData(bool refresh) override;
    void RefreshMaps() override;
    void SetTemplateChoice(int choice) override { templateChoice = choice; }
    void SetPositionSlider(int position, bool refresh) override;

    // ---- MultiParametersGUI_cls
    void BuildPanels(wxSizer* sizer) override;
    void UpdateEnable() override {}
    void OnItemSelected() override { UpdateFromData(true); }

    void SyncFromSlider(bool refresh);
    void GoToNextKey();
    void GoToPrevKey();
    void AddKey();
    void RemoveKey();
    void PickColour();
    void AddMap();
    void RemoveMap();
    void ShiftChannels();
    void InvertMap();
    void BuildMapIcons();

    // Input-panel rows, for the enable rule and the tests.
    int32_t GetIndexRow() const { return indexRow; }
    int32_t GetRedRow() const { return redRow; }
    int32_t GetGreenRow() const { return greenRow; }
    int32_t GetBlueRow() const { return blueRow; }
    MultiNumericalInputsPanel_cls* GetInputPanel() const { return inputPanel; }
    GraphPanel_cls* GetGraph() const { return graph; }
    PanelColorBar_cls* GetDensityBar() const { return densityBar; }
    PanelColorBar_cls* GetColourBar() const { return colourBar; }
    wxSlider* GetPositionSlider() const { return slider; }
    wxButton* GetAddKeyButton() const { return addKeyButton; }
    wxButton* GetRemoveKeyButton() const { return removeKeyButton; }
    wxButton* GetColourButton() const { return colourButton; }
    const std::vector<wxBitmap>& GetMapIcons() const { return itemPictures; }

private:
    void OnButton(wxCommandEvent& event);
    void OnSliderChanged(wxScrollEvent& event);
    void OnSliderPageUp(wxScrollEvent& event);
    void OnSliderPageDown(wxScrollEvent& event);
    void OnSize(wxSizeEvent& event);
    // The current map's key at the position with the curve's colour there.
    KeyFrame_cls CurveColourKey();
    void RepaintCurves();
    // The colours changed: users of the maps rebuild, RGBA textures too.
    void ColoursChanged();
    void AfterWholeMapEdit();

    CustomColor_cls* controller;
    PanelColorBar_cls* densityBar = nullptr;
    PanelColorBar_cls* colourBar = nullptr;
    GraphPanel_cls* graph = nullptr;
    wxSlider* slider = nullptr;
    MultiNumericalInputsPanel_cls* inputPanel = nullptr;
    int32_t indexRow = -1;
    int32_t redRow = -1;
    int32_t greenRow = -1;
    int32_t blueRow = -1;
    wxButton* addKeyButton = nullptr;
    wxButton* removeKeyButton = nullptr;
    wxButton* colourButton = nullptr;
    int templateChoice = 0;
    int32_t pairSize = 2;
};
