/*
 * Passes the mapping box on and presets the volume box's material.
 */
#include "view/TexturedVolumeBoxMaterial.h"

// The leading :: picks the free function; without it the method would call itself.
void TexturedVolumeBoxMaterial_cls::SetMappingBox(const double* lower, const double* upper, const double* angles)
{
    ::SetMappingBox(lower, upper, angles);
}

void TexturedVolumeBoxMaterial_cls::PresetForVolumeBox()
{
    material.transmitType.value = 1;
    material.specular.value = 0.0f;
}
