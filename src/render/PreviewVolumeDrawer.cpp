/*
 * Answers the data slots' questions about textures, hiding and colour maps by looking up the
 * settings object or the colour-map table on each call, so a changed setting counts from the next
 * call on. The two layer renderers are made once, in the constructor.
 */
#include "render/PreviewVolumeDrawer.h"

#include <utility>

#include "render/ColorMapTable.h"
#include "render/LatticeLayerRenderer.h"
#include "render/NormalLayerRenderer.h"
#include "render/PreviewProperty.h"

// The settings pointer may still be null here; the camera-facing renderer then looks the object up
// whenever it needs it.
PreviewVolumeDrawer_cls::PreviewVolumeDrawer_cls(CompressSetting setting, DF3SeqCtrl_cls* dataControl)
    : compressSetting(std::move(setting)),
      normalRenderer(std::make_unique<NormalLayerRenderer_cls>(dataControl, GetPreviewProperty())),
      latticeRenderer(std::make_unique<LatticeLayerRenderer_cls>(dataControl, GetPreviewProperty()))
{
}

// Defined here, where the renderer types are complete: the header only declares them, and
// unique_ptr needs the full type to delete.
PreviewVolumeDrawer_cls::~PreviewVolumeDrawer_cls() = default;

int32_t PreviewVolumeDrawer_cls::GetTextureType()
{
    const PreviewProperty_cls* settings = GetPreviewProperty();
    return settings ? static_cast<int32_t>(settings->textureType.value) : 0;
}

// An empty function is tested for first, since calling it would throw.
bool PreviewVolumeDrawer_cls::CompressesTextures() { return compressSetting && compressSetting() == 1; }

bool PreviewVolumeDrawer_cls::UsesFilteredData(int32_t slotIndex)
{
    const PreviewProperty_cls* settings = GetPreviewProperty();
    return settings && settings->UsesFilteredData(slotIndex);
}

int32_t PreviewVolumeDrawer_cls::GetHidingMode()
{
    const PreviewProperty_cls* settings = GetPreviewProperty();
    return settings ? static_cast<int32_t>(settings->hiding.value) : 0;
}

void PreviewVolumeDrawer_cls::SetVolumeDrawExtent(const float size[3])
{
    for (int axis = 0; axis < 3; ++axis) extent[axis] = size[axis];
}

int32_t PreviewVolumeDrawer_cls::GetLayerCount(int32_t map) { return GetColorMapTable().GetLayerCount(map); }

void PreviewVolumeDrawer_cls::GetLayerColor(float colour[3], int32_t layer, int32_t map)
{
    GetColorMapTable().GetLayerColor(colour, layer, map);
}

float PreviewVolumeDrawer_cls::GetLayerAlpha(int32_t layer, int32_t map)
{
    return GetColorMapTable().GetLayerAlpha(layer, map);
}
