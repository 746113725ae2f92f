// The texture dialog's working copy and its row rules, without windows.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "filters/FilterWithTextureData.h"
#include "filters/TexPropertyValues.h"

namespace {

// Each case starts from default values, applies its choices and asks GetTexPropertyRows which rows
// to show. The answer depends on the values together with the two arguments about the attached
// material, so a case has to fix all three.
TEST(TexPropertyValues, RowsFollowTheChoices)
{
    struct Case {
        const char* name;
        std::function<void(TexPropertyValues&)> setup;
        bool attached;
        // Passed on unchanged. With 0 the mapping rows stay hidden although mappingType is 1; the
        // detached case passes -1, and there the gradient's axisRepeat still shows.
        int attachedType;
        std::function<bool(const TexPropertyRows&)> check;
    };
    const std::vector<Case> cases = {
        {"mono hides the mapping rows", [](TexPropertyValues& v) { v.mappingType = 1; }, true, 0,
         [](const TexPropertyRows& r) { return !r.mapping && !r.pattern && !r.image && !r.plugin && !r.scaleTurb; }},
        {"a custom map shows the mapping row", [](TexPropertyValues&) {}, true, 1,
         [](const TexPropertyRows& r) { return r.mapping && !r.pattern; }},
        {"gradient shows pattern, origin, scale and axis",
         [](TexPropertyValues& v) {
             v.mappingType = 1;
             v.pattern = 9;
         },
         true, 1, [](const TexPropertyRows& r) { return r.pattern && r.origin && r.scaleTurb && r.axisRepeat; }},
        {"aoi hides scale, origin and axis",
         [](TexPropertyValues& v) {
             v.mappingType = 1;
             v.pattern = 1;
         },
         true, 1, [](const TexPropertyRows& r) { return r.pattern && !r.origin && !r.scaleTurb && !r.axisRepeat; }},
        {"by image file", [](TexPropertyValues& v) { v.mappingType = 2; }, true, 2,
         [](const TexPropertyRows& r) { return r.image && !r.pattern && !r.plugin; }},
        {"the grass plug-in has a scale", [](TexPropertyValues& v) { v.mappingType = 3; }, true, 1,
         [](const TexPropertyRows& r) { return r.plugin && r.scaleTurb; }},
        {"no transmit hides alpha and the interior's fade rows", [](TexPropertyValues& v) { v.transmitType = 0; },
         true, 0, [](const TexPropertyRows& r) { return !r.transmit && !r.interior; }},
        {"filtered shows them", [](TexPropertyValues& v) { v.transmitType = 2; }, true, 0,
         [](const TexPropertyRows& r) { return r.transmit && r.interior; }},
        {"a mirror shows its range", [](TexPropertyValues& v) { v.reflectionType = 1; }, true, 0,
         [](const TexPropertyRows& r) { return r.reflection; }},
        {"normals need a pattern and a material",
         [](TexPropertyValues& v) { v.normalPattern[1] = 4; }, true, 0,
         [](const TexPropertyRows& r) { return !r.normal[0] && r.normal[1]; }},
        {"detached hides what needs a material",
         [](TexPropertyValues& v) {
             v.normalPattern[0] = 4;
             v.mappingType = 1;
             v.pattern = 9;
         },
         false, -1, [](const TexPropertyRows& r) { return !r.normal[0] && !r.mapping && r.axisRepeat; }},
    };
    for (const Case& c : cases) {
        // A fresh object per case keeps one case's choices out of the next.
        TexPropertyValues values;
        c.setup(values);
        EXPECT_TRUE(c.check(GetTexPropertyRows(values, c.attached, c.attachedType))) << c.name;
    }
}

// Settings go from text into a material, through the dialog's values into a second material and
// back to text. Numbers such as pattern 40 or axis 9 must come out as they went in, so neither
// LoadFrom nor StoreInto may clamp them.
TEST(TexPropertyValues, StoringTheLoadedCopyChangesNothingEvenOutsideTheLists)
{
    double linked = 0.25;
    FilterWithTextureData_cls material;
    material.LinkAlphaValue(&linked);
    for (const char* line : {"TexPatternType=40", "TexMappingAxis=9", "TexNormalPattern1=30", "TexImagePath=a\\b.png",
                             "TexColorArray=0.1 0.2 0.3", "TexShadowOn=0", "TexIOR=1.7", "TexDissolve=5"})
        material.ReadConfig(line);
    linked = 0.25; // each line read sets the linked alpha from "TexAlpha="
    // Taken from the material after the reads, so both sides of the final comparison come from
    // WriteConfig and not from the input lines.
    const wxString before = material.WriteConfig();

    TexPropertyValues values;
    values.LoadFrom(material);
    EXPECT_FLOAT_EQ(values.alpha, 0.25f);
    FilterWithTextureData_cls copy;
    // Starts at 0.0, so the 0.25 expected below must have come through StoreInto. 0.25 is exact in
    // float, which lets that check compare doubles.
    double other = 0.0;
    copy.LinkAlphaValue(&other);
    values.StoreInto(copy, true);
    EXPECT_DOUBLE_EQ(other, 0.25);
    EXPECT_EQ(copy.WriteConfig(), before);
}

// The second argument of StoreInto decides whether the linked alpha is written; specular is stored
// even when it is false.
TEST(TexPropertyValues, AlphaIsWrittenOnlyWhenEdited)
{
    double linked = 0.5;
    FilterWithTextureData_cls material;
    material.LinkAlphaValue(&linked);
    TexPropertyValues values;
    values.LoadFrom(material);
    values.alpha = 0.9f;
    values.specular = 1.5f;
    values.StoreInto(material, false);
    EXPECT_DOUBLE_EQ(linked, 0.5);
    EXPECT_FLOAT_EQ(material.specular.value, 1.5f);
    values.StoreInto(material, true);
    // 0.9f widened to double is about 0.89999998, so the expected number takes the same route
    // through float; a plain 0.9 would fail here.
    EXPECT_DOUBLE_EQ(linked, static_cast<double>(0.9f));
}

TEST(TexPropertyValues, AnEditKeptInTheHistoryLeavesADeadMaterialAlone)
{
    auto material = std::make_unique<FilterWithTextureData_cls>();
    double linked = 0.5;
    material->LinkAlphaValue(&linked);
    TexPropertyValues state;
    state.LoadFrom(*material);
    state.specular = 1.5f;
    state.alpha = 0.25f;
    ComTexPropertyEdit_cls edit(*material, state, true);
    // Copied after the edit is built but before it runs. The old specular 0.1 found in it shows
    // that building the edit changes nothing, and that running it reaches the original and not the
    // copy.
    const FilterWithTextureData_cls copy = *material;
    edit.Execute(false);
    EXPECT_FLOAT_EQ(material->specular.value, 1.5f);
    EXPECT_DOUBLE_EQ(linked, 0.25);
    EXPECT_FALSE(copy.GetLifeToken().expired()) << "a copy lives on its own token";
    EXPECT_FLOAT_EQ(copy.specular.value, 0.1f);

    // The material dies (its entry was deleted); the step that named it is a no-op.
    material.reset();
    // Set back to a number the edit would not write, since its alpha is 0.25. The variable
    // outlives the material, so it can still be read.
    linked = 0.5;
    EXPECT_FALSE(edit.Execute(true));
    EXPECT_DOUBLE_EQ(linked, 0.5);
}

} // namespace
