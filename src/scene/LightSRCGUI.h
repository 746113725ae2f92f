#pragma once
// "Light Source Configure": the modeless dialog of the light list, and the
// list of the lights' "Light" parameters (its MultiParameters_cls part), so
// it is made with the light list and lives as long as the main window.
//
// The item selector shows one icon per light (a spot light's differs), with
// "+" (6536) and "-" (6537). The point panel binds x, y, z and "emission"
// to the current light's parameter value at the scene time, and the other
// rows to its record; rows that do not apply to the light are hidden (fade
// distance without a fade, spot rows for point and parallel lights, the
// spot position unless aimed at numbers, area rows without an area, object
// rows without an object light). With no light every row is unbound and
// labelled "-".
//
// Add and remove are one undo step each: the record's command and the
// parameter list's are bracketed in one block. The colour button (6538)
// opens the shared colour dialog; a chosen colour is stored (not as an undo
// step), a cancelled one leaves the light as it was.
// GUI thread only.
#include <array>
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>

#include "scene/MultiPointInput.h"

class LightSRC_cls;

class LightSRCGUI_cls : public MultiPointInputGUI_cls {
public:
    static constexpr int kAddId = 6536;
    static constexpr int kRemoveId = 6537;
    static constexpr int kColourId = 6538;

    LightSRCGUI_cls(LightSRC_cls* lights, wxWindow* parent, const wxPoint& position, const wxSize& size);

    void BuildPanels(wxSizer* sizer) override;
    void OnItemSelected() override;
    void OnItemInserted() override;
    void BindSelectedPoint() override;
    void OnRead() override;

    // The list goes before the dialog: every light is removed, rows included.
    void DetachLights();
    void RefreshIcons();
    void UpdateVisibility();
    void RefreshColourButton();

    // The count line of the list ("LIGHTSRC_NUM=n"), and whether a line is one.
    wxString CountLine() { return count.ToLine(); }
    bool IsCountLine(const wxString& line) const;

    // The handlers of the three buttons.
    void AddLight();
    void RemoveLight();
    void ChooseColour();

    // Point-panel rows, for the tests and the visibility rule.
    enum Row : int32_t {
        kXYZGroup, kX, kY, kZ, kEmissionGroup, kEmission, kColour, kShadowGroup, kShadow, kChildOfCamera,
        kFadeType, kFadeGroup, kFadeSlider, kFadeField, kLightType, kSpotTarget, kSpotPosGroup, kSpotX, kSpotY,
        kSpotZ, kAngleGroup, kAngleSlider, kAngleField, kBeamGroup, kBeamSlider, kBeamField, kAreaGroup, kArea,
        kJitter, kSizeQualityGroup, kAreaSize, kAreaQuality, kObject, kObjectGroup, kObjectSize, kObjectEmission,
        kRowCount
    };
    int32_t RowIndex(Row row) const { return rowIndex[row]; }
    const std::array<wxBitmap, 2>& GetIcons() const { return icons; }
    const std::vector<wxBitmap>& GetItemPictures() const { return itemPictures; }

private:
    void OnAddButton(wxCommandEvent& event);
    void OnRemoveButton(wxCommandEvent& event);
    void OnColourButton(wxCommandEvent& event);
    // Binds every row to the placeholders (no light).
    void UnbindRows();

    LightSRC_cls* lights;
    std::array<int32_t, kRowCount> rowIndex{};
    std::array<wxBitmap, 2> icons;
    // What unbound rows point at, so no control ever writes through null.
    double placeholderValue[4] = {0.0, 0.0, 0.0, 0.0};
    float placeholderFloat[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t placeholderInt[4] = {0, 0, 0, 0};
    bool placeholderBool[4] = {false, false, false, false};
    int32_t groupThree = 3;
    int32_t groupTwo = 2;
};
