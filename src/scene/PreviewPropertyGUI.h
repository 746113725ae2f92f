#pragma once
// "Preview Property": the modeless dialog of the preview settings.
//
// Two input panels bound to PreviewProperty_cls: the texture panel (3D
// texture flag, shown only; hiding; texture type; blend method and texture
// filter; layer geometry and count) and the shade panel, whose rows below
// "[+]Shade Settings" fold away. Below them a graph shows the active slot's
// level mapping and the current frame's histogram.
//
// Every change asks the main window for a full refresh (6103). A new texture
// type also frees the textures of every frame of the four slots (the
// current frames keep their voxels), so they are made again in the new
// format; nothing is freed while a filter's workers read the frames.
//
// The enable states come from PreviewProperty_cls::GetEnableState, a plain
// function of the settings; this dialog only applies them.
//
// InstallPreviewPropertyDialog makes PreviewProperty_cls create this dialog;
// it must run before the main window makes its preview settings.
// GUI thread only.
#include <cstdint>

#include "render/PreviewProperty.h"
#include "widgets/wxDialogEXKey.h"

class GraphPanel_cls;
class MultiNumericalInputsPanel_cls;

void InstallPreviewPropertyDialog();

class PreviewPropertyGUI_cls : public wxDialogEXKey, public PreviewPropertyView_cls {
public:
    static constexpr int kShadeToggleId = 6535;
    static constexpr int kShowShadePanelId = 6556;
    static constexpr int kGraphHeight = 60;
    static constexpr int kGraphSamples = 256;

    PreviewPropertyGUI_cls(PreviewProperty_cls* controller, wxWindow* parent, const wxPoint& position,
                           const wxSize& size);
    ~PreviewPropertyGUI_cls() override;

    // ---- PreviewPropertyView_cls
    wxDialogEXKey* GetDialog() override { return this; }
    void UpdateAllControls(bool force) override;
    void DestroyDialog() override;
    void UpdateEnableState() override;
    void RefreshPanel() override;

    void OnSettingChanged();
    // A changed choice: only the texture type frees the frames' textures.
    void OnTextureChoiceChanged(int changedId);
    void OnShadeToggle();
    bool AreShadeRowsShown() const;

    // Panel rows, for the tests.
    enum TextureRow : int32_t { kUse3DTexture, kHiding, kTextureType, kBlend, kTexFilter, kPreviewType3D,
                                kLayerCount, kTextureRowCount };
    enum ShadeRow : int32_t { kShadeToggle, kShadingGroup, kShading, kShadingPattern, kLuminance, kAbsorption,
                              kComplement, kShadeFactor, kShadingCoord, kShadeRowCount };
    int32_t TextureItem(TextureRow row) const { return textureRows[row]; }
    // For the slider rows the group header, followed by slider and text.
    int32_t ShadeItem(ShadeRow row) const { return shadeRows[row]; }
    MultiNumericalInputsPanel_cls* GetTexturePanel() const { return texturePanel; }
    MultiNumericalInputsPanel_cls* GetShadePanel() const { return shadePanel; }
    GraphPanel_cls* GetGraph() const { return graph; }

private:
    void BuildTexturePanel();
    void BuildShadePanel();
    void OnClose(wxCommandEvent& event);
    void OnShadeToggleButton(wxCommandEvent& event);
    void OnShowShadePanel(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    PreviewProperty_cls* controller;
    MultiNumericalInputsPanel_cls* texturePanel = nullptr;
    MultiNumericalInputsPanel_cls* shadePanel = nullptr;
    GraphPanel_cls* graph = nullptr;
    int32_t textureRows[kTextureRowCount] = {};
    int32_t shadeRows[kShadeRowCount] = {};
    int32_t pairSize = 2;
    bool built = false;
};
