/*
 * Flattens the look of a velocity entry's material into numbers appended to its caller's key.
 */
#include "objects/VelocityMaterial.h"

#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

void AppendMaterialDrawKey(std::vector<double>& key, const FilterWithTextureData_cls& material, int mapSamples)
{
    for (int c = 0; c < 4; ++c) key.push_back(material.colorArray.values[c]);
    key.push_back(material.colorType.value);
    key.push_back(material.transmitType.value);
    key.push_back(material.GetAlpha());
    // Colour type 0 uses no map, so the key ends after seven numbers. Type 1 reads map 0, hence
    // the minus 1 below; 64 samples add 65 points of three channels.
    if (material.colorType.value == 0) return;
    if (CustomColor_cls* maps = GetColorMapTable().GetCustomColours())
        for (int j = 0; j <= mapSamples; ++j)
            for (int c = 0; c < 3; ++c)
                key.push_back(maps->GetChannelValue(static_cast<double>(j) / mapSamples, c, true,
                                                    static_cast<int>(material.colorType.value) - 1));
}
