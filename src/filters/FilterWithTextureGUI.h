#pragma once
// The row of an entry that carries a POV-Ray material: a colour-mode choice
// ("Mono Color" or one of the custom colour maps), a colour bar showing the
// ramp that results, and the hand-over of the material to the one texture
// property controller of the program.
//
// The colour bar is drawn in 100 steps from three channel functions that
// read the material each time they are called, so a repaint is all a change
// of the material or of a custom map needs. Mono colour gives one flat
// colour; colour type n (1 and above) gives custom map n - 1, clamped to
// 0..1 per channel. A type naming a map that no longer exists shows the
// current map, as the colour maps answer for any map index past their count.
//
// The controller is attached to the material when the entry is selected
// (without showing its dialog) and when a control of the row is clicked
// (showing it). It never owns the material, so a row that goes while the
// controller still holds the material it attached detaches it ("No Item is
// Linked"): the entry and its material go with the row or right after it.
//
// Constructing a textured row marks its entry as carrying a texture. Kinds
// whose row derives from this class but carry no material (clipping, fog)
// clear the mark again.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "filters/FilterGUI.h"
#include "widgets/GraphPanel.h"

class FilterWithTextureData_cls;
class TexPropertyCtrl_cls;

class FilterWithTextureGUI_cls : public FilterGUI_cls {
public:
    explicit FilterWithTextureGUI_cls(FilterBase_cls* owner);
    ~FilterWithTextureGUI_cls() override;

    // The colour-mode item takes its texts from the custom maps as they are
    // now: "Mono Color", then "Color 0" .. "Color n-1", every map listed. The
    // variable already bound stays bound.
    void FillColorModeChoice();
    // Makes the row's colour bar, a child of the parent, 20 pixels high, with
    // the three channel curves of 100 steps each and the row as their data.
    PanelColorBar_cls* CreateColorBar(wxWindow* parent, GraphPanel_cls::CurveFunction red,
                                      GraphPanel_cls::CurveFunction green, GraphPanel_cls::CurveFunction blue,
                                      const wxString& label);
    // Channel 0-2 of the material's colour at x in 0..1.
    double GetColorComponent(double x, int channel);
    // The material of the entry, found by its kind; null for kinds without one.
    FilterWithTextureData_cls* GetTextureData();
    void RefreshColorBar();
    // Attaches the texture property controller to the material; with show,
    // its dialog is shown beside the filter panel.
    void OpenTextureProperty(bool show);

    int32_t GetColorModeItem() const { return colorModeItem; }
    PanelColorBar_cls* GetColorBar() const { return colorBar; }

protected:
    // Adds the colour-mode choice bound to the material's colour type and
    // fills it; answers the item's index.
    int32_t AddColorModeChoice(MultiNumericalInputsPanel_cls* panel, int32_t* colourType);
    // Adds the colour bar (Texture) as a window item of the row.
    void AddColorBar(MultiNumericalInputsPanel_cls* panel);
    // Registers the clicks that open the texture dialog and the colour-mode
    // changes that repaint the bar and tell the controller.
    void BindTextureHandlers(MultiNumericalInputsPanel_cls* panel);

    int32_t colorModeItem = 0;
    // A child of the row panel; goes with it.
    PanelColorBar_cls* colorBar = nullptr;

private:
    // Only compared, never used: the material may be gone.
    const FilterWithTextureData_cls* attachedMaterial = nullptr;
    // The choice keeps a pointer to its texts.
    std::vector<wxString> colorModeTexts;
};

// The colour bar's channel functions; the user data is the row.
double FilterColorBarRed(double x, void* row);
double FilterColorBarGreen(double x, void* row);
double FilterColorBarBlue(double x, void* row);

// The row callbacks of textured rows; each finds its row by the panel.
void FilterTextureRowOnOpen(wxWindow* panel);
void FilterTextureRowOnChange(wxWindow* panel);

// The one texture property controller all textured rows use (not owned);
// null while there is none.
void SetFilterTexPropertyCtrl(TexPropertyCtrl_cls* controller);
TexPropertyCtrl_cls* GetFilterTexPropertyCtrl();
