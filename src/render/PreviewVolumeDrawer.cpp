#include "render/PreviewVolumeDrawer.h"

#include <utility>

#include "render/PreviewProperty.h"

PreviewVolumeDrawer_cls::PreviewVolumeDrawer_cls(CompressSetting setting) : compressSetting(std::move(setting)) {}

int32_t PreviewVolumeDrawer_cls::GetTextureType()
{
    const PreviewProperty_cls* settings = GetPreviewProperty();
    return settings ? static_cast<int32_t>(settings->textureType.value) : 0;
}

bool PreviewVolumeDrawer_cls::CompressesTextures() { return compressSetting && compressSetting() == 1; }

bool PreviewVolumeDrawer_cls::UsesFilteredData(int32_t slotIndex)
{
    const PreviewProperty_cls* settings = GetPreviewProperty();
    return settings && settings->UsesFilteredData(slotIndex);
}
