#pragma once
// A small POV-Ray scene around one material, written as a textured object
// writes it: the finish and texture declarations, then a shape in that
// texture with the material's flags and interior.
#include <string>

#include "filters/FilterWithTextureData.h"

namespace vxtest {

// A material lit only by its ambient part, so a pixel is the pigment's colour.
inline FilterWithTextureData_cls FlatMaterial()
{
    FilterWithTextureData_cls material;
    material.ambient.value = 1.0f;
    material.diffuse.value = 0.0f;
    material.specular.value = 0.0f;
    return material;
}

// An orthographic view of -1..1 x -1..1 (16 pixels a unit, the origin at
// pixel (16, 16)) of `shape` in the material as an object writes it.
inline std::string MaterialScene(const FilterWithTextureData_cls& material, const std::string& shape,
                                 const std::string& colourMap = "", const std::string& c0 = "",
                                 const std::string& c1 = "")
{
    std::string text = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
    text += "camera { orthographic location <0,0,-5> right <2,0,0> up <0,2,0> look_at <0,0,0> }\n";
    text += "background { rgb <0,0,0> }\nlight_source { <0,0,-10> rgb 1 }\n";
    text += "#declare MatFinish=finish{\n" + material.GetPovFinish() + "}\n";
    text += "#declare MatTexture=texture{\n" +
            material.GetPovPigment(1.0f, "MatFinish", colourMap, 1.0f, 1.0f, 1.0f, true, -1, c0, c1, "") + "}\n";
    text += shape + "\n\ttexture { MatTexture }\n\t" + material.GetPovObjectFlags() + "\n";
    const std::string interior = material.GetPovInterior();
    if (!interior.empty()) text += "\tinterior { " + interior + "}\n";
    return text + "}\n";
}

} // namespace vxtest
