#pragma once
// The volume renderer as the data slots see it (VolumeDrawer_cls): its
// answers about textures, taken from the preview settings and the
// preferences, and the drawing of the slots' volumes in the views.
//
//   GetTextureType      "PreviewTextureType=" (0 without settings object)
//   CompressesTextures  "CompressTexture=" is 1
//   UsesFilteredData    the slot's list holds a filter that rewrites voxels
//   GetHidingMode       "PreviewHiding=" (0 without settings object)
//   GetLayer...         the colour-map table's layers of a map (ColorMapTable.h)
//
// Drawing (PreviewVolumeDrawerGL.cpp). BeginVolumeDraw and EndVolumeDraw
// bracket a view's volumes with the blending state they share: textures
// modulated in the GL_BLEND environment, whose constant colour stays black,
// so a fragment is (1 - texel) x colour; the frame textures store inverted
// colours for that. Each DrawVolumeAxis then draws the frame list in one of
// three ways:
//   slice mode (no 3D textures)   the frame's 2D slices across the axis
//   3D, "PreviewType3D=" 0        lattice layers (LatticeLayerRenderer.h)
//   3D, "PreviewType3D=" 1        camera-facing layers (NormalLayerRenderer.h),
//                                 once per box, on the axis-0 call
//   3D, other values              nothing
// The order, weights and slices come from VolumeLayerPlan.h.
//
// The preferences belong to the application shell, which hands their value
// over as a function, so this layer needs no window code. GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/SlotServices.h"

class DF3SeqCtrl_cls;
class LatticeLayerRenderer_cls;
class NormalLayerRenderer_cls;
class PreviewProperty_cls;

class PreviewVolumeDrawer_cls : public VolumeDrawer_cls {
public:
    // Answers the "CompressTexture=" value; empty means 0.
    using CompressSetting = std::function<uint32_t()>;

    // The renderers bind to the data controller and to the settings object
    // that exists when the drawer is made.
    explicit PreviewVolumeDrawer_cls(CompressSetting compressSetting = {}, DF3SeqCtrl_cls* dataControl = nullptr);
    ~PreviewVolumeDrawer_cls() override;

    int32_t GetTextureType() override;
    bool CompressesTextures() override;
    bool UsesFilteredData(int32_t slotIndex) override;
    int32_t GetHidingMode() override;
    // The colour-map table's layers: a map is drawn as one pass per layer,
    // each with the layer's colour and weight.
    int32_t GetLayerCount(int32_t map) override;
    void GetLayerColor(float colour[3], int32_t layer, int32_t map) override;
    float GetLayerAlpha(int32_t layer, int32_t map) override;

    void BeginVolumeDraw() override;
    void EndVolumeDraw() override;
    void SetVolumeDrawExtent(const float extent[3]) override;
    void DrawVolumeAxis(DF3Frame_cls& frame, const VolumeDrawArgs& args, const std::vector<double>& alphas) override;

    NormalLayerRenderer_cls& GetNormalRenderer() { return *normalRenderer; }

private:
    void DrawSliceStack(DF3Frame_cls& frame, const VolumeDrawArgs& args, double alpha, bool ascending);
    // `count`: the drawing frame's slices along the axis.
    void DrawLatticeLayers(uint32_t count, const std::vector<DF3Frame_cls*>& frames, const VolumeDrawArgs& args,
                           std::vector<double>& alphas, bool ascending);
    void DrawNormalLayers(const std::vector<DF3Frame_cls*>& frames, const VolumeDrawArgs& args,
                          const std::vector<double>& alphas);

    CompressSetting compressSetting;
    float extent[3] = {1.0f, 1.0f, 1.0f};
    std::unique_ptr<NormalLayerRenderer_cls> normalRenderer;
    std::unique_ptr<LatticeLayerRenderer_cls> latticeRenderer;
};

// Colour c and complement k of a frame's slot layer colour (white and black
// for a frame without a slot).
void GetLayerColors(const DF3Frame_cls& frame, float colour[3], float complement[3]);
