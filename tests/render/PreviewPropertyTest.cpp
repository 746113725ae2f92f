/*
 * Checks the preview settings on objects built with null arguments, so settings, text form and
 * derived values are tested apart from drawing. Settings leave as text through WriteConfig and
 * come back one line at a time through ReadConfig, which limits choices to their ranges. What
 * OpenGL offers is held apart from them, in plain fields such as use3DTexture, and GetEnableState
 * combines both. Each test, or each table row, builds its own object, since earlier values would
 * carry over.
 */
#include <string>

#include <gtest/gtest.h>

#include "render/PreviewProperty.h"

namespace {

TEST(PreviewProperty, NewObjectWritesTheThirteenDefaultsInOrder)
{
    PreviewProperty_cls preview(nullptr, nullptr);
    // The constructor registers the new object, so the global getter returns it with no further
    // call.
    EXPECT_EQ(GetPreviewProperty(), &preview);
    // The comparison is exact: key order, six decimals for floats and the newline after the last
    // entry all count.
    EXPECT_EQ(preview.WriteConfig(), wxT("PreviewType3D=1\n"
                                         "PreviewNormalQuality=4\n"
                                         "PreviewTextureType=0\n"
                                         "PreviewType=0\n"
                                         "PreviewHiding=0\n"
                                         "PreviewAbsorption=0.000000\n"
                                         "PreviewAbsorptionComplement=0.000000\n"
                                         "PreviewLuminanceFactor=1.000000\n"
                                         "PreviewShading=0\n"
                                         "PreviewShadingCoord=0\n"
                                         "PreviewShadingPattern=0\n"
                                         "PreviewShadeOffset=0.001000\n"
                                         "PreviewTexFilter=1\n"));
    EXPECT_EQ(preview.use3DTexture, 0);
    EXPECT_EQ(preview.GetNormalLayerCount(), 128);
    EXPECT_EQ(preview.GetTexFilter(), 0x2601u);
    EXPECT_FALSE(preview.UsesFilteredData(0)) << "no data controller, no filtered data";
    EXPECT_EQ(PreviewProperty_cls::ApplySlotLevels(0.25, 1), 0.25);
}

TEST(PreviewProperty, SetGLVersionTurns3DTexturesOnFrom12AndNeverOff)
{
    struct Case {
        int major, minor;
        uint8_t expected;
    };
    // {2, 0} has a smaller minor number than {1, 2} yet must switch on, so the major number has to
    // be compared first.
    const Case cases[] = {{1, 1, 0}, {1, 0, 0}, {1, 2, 1}, {2, 0, 1}, {4, 5, 1}};
    for (const Case& c : cases) {
        // The flag is never cleared again, so reusing one object would let the {1, 2} row affect
        // the rows after it.
        PreviewProperty_cls preview(nullptr, nullptr);
        preview.SetGLVersion(c.major, c.minor);
        EXPECT_EQ(preview.use3DTexture, c.expected) << c.major << "." << c.minor;
        preview.SetGLVersion(1, 1);
        EXPECT_EQ(preview.use3DTexture, c.expected) << "a later 1.1 does not clear it";
    }
}

TEST(PreviewProperty, ReadSettingsRoundTripAndChoicesStayInTheirTables)
{
    PreviewProperty_cls source(nullptr, nullptr);
    // These four values differ from the defaults (4, 0, 0.001 and 1), so a key that was not read
    // back would show in the text. 0.25 is exact in binary and survives the six-decimal form.
    source.normalQuality.value = 12;
    source.textureType.value = 2;
    source.shadeOffset.value = 0.25f;
    source.texFilter.value = 0;
    PreviewProperty_cls target(nullptr, nullptr);
    const wxString text = source.WriteConfig();
    for (const wxString& line : wxSplit(text, '\n')) target.ReadConfig(line);
    EXPECT_EQ(target.WriteConfig(), text);
    EXPECT_EQ(target.GetNormalLayerCount(), 2048);
    EXPECT_EQ(target.GetTexFilter(), 0x2600u);
    EXPECT_TRUE(target.IsRGBATexture());

    // Too large a choice ends at the last valid one. The first two settings already hold 12 and 2
    // and stay there, while hiding moves from 0 to 2. Its 4000000000 is above the signed 32-bit
    // maximum, 2147483647, and must not turn negative on the way.
    target.ReadConfig(wxT("PreviewNormalQuality=99"));
    target.ReadConfig(wxT("PreviewTextureType=7"));
    target.ReadConfig(wxT("PreviewHiding=4000000000"));
    EXPECT_EQ(target.GetNormalLayerCount(), 2048);
    EXPECT_EQ(target.normalQuality.value, 12u);
    EXPECT_EQ(target.textureType.value, 2u);
    EXPECT_EQ(target.hiding.value, 2u);
    target.ReadConfig(wxT("XPreviewType=1")); // keys match at the start of a line only
    EXPECT_EQ(target.previewType.value, 0u);
}

} // namespace

namespace {

TEST(PreviewProperty, EnableStatesFollowTheSettingsAndTheOpenGLFacts)
{
    struct Case {
        const char* name;
        uint8_t use3D, blendEquation;
        uint32_t type3D, shading, textureType;
        bool shadeShown;
        // forced lattice, layer count, shading choice, luminance row, factor rows
        bool lattice, layers, shadingChoice, luminance, factors;
    };
    // The rows follow simple rules: the lattice is forced without 3D textures, the layer count
    // needs 3D textures and type 1, and the shading choice needs the blend equation. Factor rows
    // need only shading 1, and the luminance row also texture type 1. So the last row loses the
    // choice but keeps both kinds of row.
    const Case cases[] = {
        {"GL 1.1", 0, 1, 1, 0, 0, true, true, false, true, false, false},
        {"3D, camera-facing", 1, 1, 1, 0, 0, true, false, true, true, false, false},
        {"3D, lattice", 1, 1, 0, 0, 0, true, false, false, true, false, false},
        {"no Emboss", 1, 1, 1, 0, 1, true, false, true, true, false, false},
        {"Emboss, LUMINANCE_ALPHA", 1, 1, 1, 1, 1, true, false, true, true, true, true},
        {"Emboss, RGBA", 1, 1, 1, 1, 2, true, false, true, true, false, true},
        {"Emboss, ALPHA", 1, 1, 1, 1, 0, true, false, true, true, false, true},
        {"no blend equation", 1, 0, 1, 1, 1, true, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewProperty_cls preview(nullptr, nullptr);
        preview.use3DTexture = c.use3D;
        preview.blendEquationAvailable = c.blendEquation;
        preview.previewType3D.value = c.type3D;
        preview.shading.value = c.shading;
        preview.textureType.value = c.textureType;
        // Taken before ForceLatticeWithout3D, which may change the type; the query itself leaves
        // the type alone.
        const PreviewEnableState state = preview.GetEnableState(c.shadeShown);
        EXPECT_EQ(state.forceLattice, c.lattice);
        // Returns true only when it changed something: "GL 1.1" goes from type 1 to 0, while a
        // type already 0 would give false.
        EXPECT_EQ(preview.ForceLatticeWithout3D(), c.lattice && c.type3D != 0);
        EXPECT_EQ(preview.previewType3D.value, c.lattice ? 0u : c.type3D);
        EXPECT_EQ(state.layerCount, c.layers);
        EXPECT_TRUE(state.shadeRowsTouched);
        EXPECT_EQ(state.shadingChoice, c.shadingChoice);
        EXPECT_EQ(state.luminanceRow, c.luminance);
        EXPECT_EQ(state.shadeFactorRows, c.factors);
    }
    // Hidden shade rows are left as they are.
    PreviewProperty_cls preview(nullptr, nullptr);
    EXPECT_FALSE(preview.GetEnableState(false).shadeRowsTouched);
}

} // namespace
