#pragma once
// The volume box's real material behind the drawing-box tree's material slot.
//
// The tree reads and writes the "--TextureForVolumeBox" section and hands on
// the data box through this slot; here both reach one FilterWithTextureData_cls.
// Its alpha is linked to the tree state's texture alpha. A new program's box
// is see-through ("TexTransmitType=" 1) without a highlight
// ("TexColorSpecular=" 0). The lines of a section are offered to the material
// as they come; keys it does not know change nothing. Its colour curves let
// through what its transmit type and alpha ask, as its mono colour does: the
// box encloses the volume, which a curve's plain entries would hide.
#include "filters/FilterWithTextureData.h"
#include "view/DrawingBoxNode.h"

class TexturedVolumeBoxMaterial_cls : public VolumeBoxMaterial_cls {
public:
    TexturedVolumeBoxMaterial_cls() { material.SetMapsLetThrough(true); }
    void BeginSection() override {}
    void ReadConfig(const wxString& line) override { material.ReadConfig(line); }
    wxString WriteConfig() override { return material.WriteConfig(); }
    void SetMappingBox(const double* lower, const double* upper, const double* angles) override;
    void LinkAlphaValue(double* alpha) override { material.LinkAlphaValue(alpha); }
    void PresetForVolumeBox() override;
    FilterWithTextureData_cls* GetMaterial() override { return &material; }

    FilterWithTextureData_cls material;
};
