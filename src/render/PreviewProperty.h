#pragma once
// How volumes become OpenGL textures and are drawn: 2D slice textures or one
// 3D texture per frame, the texture format, the layer geometry and count of
// the 3D renderers, blending, the mutual hiding of the four slots, and the
// emboss shading that reaches the POV-Ray text too.
//
// Thirteen settings, written into projects in registration order (never into
// the settings file). Choices read from a file are kept within their lists,
// so a damaged project can never index past the layer-count table or pick a
// mode no renderer knows; values the program writes read back unchanged.
//
// use3DTexture is a run-time fact, not a setting: it turns on once an OpenGL
// context of version 1.2 or later was seen and is never cleared.
//
// There is one object, reached through GetPreviewProperty(). Its dialog is
// made by a factory the dialog's own code installs; without one the settings
// work headless. GUI thread only.
#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "widgets/DialogControl.h"

class DF3SeqCtrl_cls;
class PreviewProperty_cls;
class wxDialogEXKey;
class wxWindow;

// What the settings ask of their dialog.
class PreviewPropertyView_cls {
public:
    virtual ~PreviewPropertyView_cls() = default;
    virtual wxDialogEXKey* GetDialog() = 0;
    // Both input panels from their variables.
    virtual void UpdateAllControls(bool force) = 0;
    // Destroys the dialog window (the settings object is going away).
    virtual void DestroyDialog() = 0;
    // Brings the controls' enable states in line with the settings and the
    // OpenGL capabilities, then repaints the graph.
    virtual void UpdateEnableState() = 0;
    // Repaints the graph of the level curve and the histogram.
    virtual void RefreshPanel() = 0;
};

// Which controls of the preview dialog can be used, as a plain function of
// the settings, the OpenGL facts and whether the shade rows are shown.
// Without 3D textures the layers are always axis-aligned ("Lattice like"),
// and the layer count only matters for camera-facing layers. The shade rows
// keep whatever state they had while they are hidden.
struct PreviewEnableState {
    bool forceLattice = false;
    bool layerCount = true;
    bool shadeRowsTouched = false;
    bool shadingChoice = false;
    bool luminanceRow = false;
    // "Absorption Factor", "Complement", "Shade Factor" and "Shading Pattern".
    bool shadeFactorRows = false;
};

using PreviewPropertyViewFactory =
    std::function<PreviewPropertyView_cls*(PreviewProperty_cls& owner, wxWindow* parent)>;
void SetPreviewPropertyViewFactory(PreviewPropertyViewFactory factory);

class PreviewProperty_cls : public DialogControl_cls {
public:
    static constexpr int kNormalLayerCounts[13] = {32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048};
    static constexpr uint32_t kTextureRGBA = 2;

    PreviewProperty_cls(wxWindow* parent, DF3SeqCtrl_cls* dataControl);
    ~PreviewProperty_cls() override;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;

    void RegisterItems();
    void ReadConfig(const wxString& line);
    wxString WriteConfig();

    void SetGLVersion(int major, int minor);
    // GL_LINEAR or GL_NEAREST.
    uint32_t GetTexFilter() const;
    // The camera-facing layers a paint draws: the chosen count, or the cap
    // while one is set.
    int GetNormalLayerCount() const;
    // The paints that follow the mouse draw fewer layers when a paint of
    // all would take seconds (0: no cap). Not a setting: the view that
    // paints sets it around its paint.
    void SetMotionLayerCap(int cap) { motionLayerCap = cap; }
    int GetMotionLayerCap() const { return motionLayerCap; }
    int GetChosenLayerCount() const;
    bool UsesFilteredData(int slot) const;
    // x through every level-and-gamma entry of the slot's filter list; x
    // itself without settings object or data controller.
    static double ApplySlotLevels(double x, int slot);

    bool IsRGBATexture() const { return textureType.value == kTextureRGBA; }
    PreviewEnableState GetEnableState(bool shadeRowsShown) const;
    // Forces "Lattice like" when 3D textures are off; true when it changed.
    bool ForceLatticeWithout3D();
    // x through the level-and-gamma entries of the active slot.
    double ApplyActiveSlotLevels(double x) const;
    DF3SeqCtrl_cls* GetDataControl() const { return dataControl; }
    PreviewPropertyView_cls* GetView() const { return view; }
    // The dialog went with its parent window: no call reaches it any more.
    void ForgetView(PreviewPropertyView_cls* gone);

    uint8_t blendEquationAvailable = 0;
    uint8_t use3DTexture = 0;

    ConfItemUINT_cls previewType3D;
    ConfItemUINT_cls normalQuality;
    ConfItemUINT_cls textureType;
    ConfItemUINT_cls previewType;
    ConfItemUINT_cls hiding;
    ConfItemFLOAT_cls absorption;
    ConfItemFLOAT_cls absorptionComplement;
    ConfItemFLOAT_cls luminanceFactor;
    ConfItemUINT_cls shading;
    ConfItemUINT_cls shadingCoord;
    ConfItemUINT_cls shadingPattern;
    ConfItemFLOAT_cls shadeOffset;
    ConfItemUINT_cls texFilter;

private:
    int motionLayerCap = 0;
    void ClampChoices();

    PreviewPropertyView_cls* view = nullptr;
    wxWindow* parentWindow;
    DF3SeqCtrl_cls* dataControl;
    ConfItemList_cls itemList;
};

// The program's settings object; null before it is made and after it is gone.
PreviewProperty_cls* GetPreviewProperty();
