#pragma once
// The "Texture Property Configure" dialog over the controller's working copy.
//
// An upper input panel (colour source with its colour bar, mapping, image
// file, pattern, plug-in, pattern placement, finish amounts, transmission)
// above a notebook of four input panels: "Bump Map" (two normals), "Mirror",
// "Interior" and "Options" (the four render flags). The controls bind to the
// controller's working copy; every transfer, check-box click and choice
// applies the whole copy to the material at once. A choice also re-decides
// which rows show (GetTexPropertyRows) and posts 6112 and 6103.
//
// The colour bar shows the custom map of the working colour type, or the
// mono colour; a click on it opens the custom colour dialog (6094) for a map
// or the colour dialog for the mono colour. The "Fade_Color" button is
// painted in the working fade colour.
//
// While detached the upper panel and three pages are disabled (the
// "Interior" page keeps its state) and nothing is applied. Closing only
// hides the dialog. GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "widgets/WidgetCommon.h"
#include "widgets/wxDialogEXKey.h"

class MultiNumericalInputsPanel_cls;
class PanelColorBar_cls;
class TexPropertyCtrl_cls;
class wxMouseEvent;
class wxNotebook;

class TexPropertyGUI_cls : public wxDialogEXKey, public WidgetCommon_cls {
public:
    static constexpr int kNotebookId = 9005;
    enum Page : int32_t { kBumpPage = 0, kMirrorPage = 1, kInteriorPage = 2, kOptionsPage = 3, kPageCount = 4 };

    // Indices of the rows the dialog shows, hides, rebuilds or paints.
    struct Rows {
        int32_t colorChoice = -1, colorBar = -1;
        int32_t mapping = -1, imagePath = -1, imageRow = -1, pattern = -1, plugin = -1;
        int32_t origin = -1, scaleTurb = -1, axisRepeat = -1, optional = -1, pluginHelp = -1;
        int32_t alpha = -1, renderRow = -1;
        int32_t normal[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
        int32_t reflexMin = -1, reflexMax = -1;
        int32_t fadeColor = -1, fadeDistance = -1, ior = -1, dispersion = -1;
    };

    TexPropertyGUI_cls(TexPropertyCtrl_cls& controller, wxWindow* parent, const wxPoint& position,
                       const wxSize& size);
    ~TexPropertyGUI_cls() override;

    void UpdateColorChoice();
    void UpdateItemVisibility();
    void FitNotebook();
    void UpdateAllControls(bool force);
    void RefreshColorBar();
    // The upper panel and the "Bump Map", "Mirror" and "Options" pages.
    void EnableEditing(bool enable);
    void ForgetController() { controller = nullptr; }
    void ReloadControllerAlpha();

    void OnValueChanged();
    void OnChoiceChanged();
    void OnColorBarClick(wxMouseEvent& event);
    void OnFadeColor();
    void OnPluginHelp();

    MultiNumericalInputsPanel_cls* GetUpperPanel() const { return upper; }
    MultiNumericalInputsPanel_cls* GetPage(int32_t page) const { return pages[page]; }
    wxNotebook* GetNotebook() const { return notebook; }
    PanelColorBar_cls* GetColorBar() const { return colorBar; }
    const Rows& GetRows() const { return rows; }

private:
    void BuildUpperPanel();
    void BuildBumpPage();
    void BuildMirrorPage();
    void BuildInteriorPage();
    void BuildOptionsPage();
    MultiNumericalInputsPanel_cls* CreatePage(int32_t page, const wxString& title);
    // The callbacks every panel shares; choices re-decide the rows where asked.
    void ConnectPanel(MultiNumericalInputsPanel_cls* panel, bool choices, bool checkBoxes);
    double ColorBarChannel(double t, int channel) const;
    void PaintFadeButton();

    TexPropertyCtrl_cls* controller;
    MultiNumericalInputsPanel_cls* upper = nullptr;
    MultiNumericalInputsPanel_cls* pages[kPageCount] = {nullptr, nullptr, nullptr, nullptr};
    wxNotebook* notebook = nullptr;
    PanelColorBar_cls* colorBar = nullptr;
    Rows rows;
    // "Mono Color" and "Color 0".."Color n-1"; the colour choice points into it.
    std::vector<wxString> colorChoices;
    int32_t pairSize = 2;
    int32_t tripleSize = 3;

    wxDECLARE_EVENT_TABLE();
};
