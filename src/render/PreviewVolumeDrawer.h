#pragma once
// The volume renderer as the data slots see it (VolumeDrawer_cls): here its
// answers about textures, taken from the preview settings and the
// preferences; the drawing itself is added by the renderers that draw.
//
//   GetTextureType      "PreviewTextureType=" (0 without settings object)
//   CompressesTextures  "CompressTexture=" is 1
//   UsesFilteredData    the slot's list holds a filter that rewrites voxels
//
// The preferences belong to the application shell, which hands their value
// over as a function, so this layer needs no window code. GUI thread only.
#include <cstdint>
#include <functional>

#include "core/SlotServices.h"

class PreviewVolumeDrawer_cls : public VolumeDrawer_cls {
public:
    // Answers the "CompressTexture=" value; empty means 0.
    using CompressSetting = std::function<uint32_t()>;

    explicit PreviewVolumeDrawer_cls(CompressSetting compressSetting = {});

    int32_t GetTextureType() override;
    bool CompressesTextures() override;
    bool UsesFilteredData(int32_t slotIndex) override;

private:
    CompressSetting compressSetting;
};
