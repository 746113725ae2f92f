// User objects in view 0 beside POV-Ray's render of the same scene: solids
// mirrored by a negative scale are lit as rendered, and a text object keeps
// its letters' size however many blocks its text holds.
#include <array>
#include <cstdio>
#include <string>

#include "ViewBesideRender.h"
#include "support/TestEnv.h"

namespace beside_render {

// The share of the pixels in both footprints whose colour in the view lies
// within `levels` of the render's on every channel.
double ShareColouredAsRendered(const Image& view, const Image& render, const Footprint& inView,
                               const Footprint& inRender, int levels)
{
    int both = 0, alike = 0;
    for (size_t i = 0; i < inView.inside.size(); ++i) {
        if (!inView.inside[i] || !inRender.inside[i]) continue;
        ++both;
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(view.rgb[3 * i + c] - render.rgb[3 * i + c]) <= levels;
        alike += near;
    }
    return both ? static_cast<double>(alike) / both : 0.0;
}

std::string Describe(const std::array<double, 3>& rgb)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", rgb[0], rgb[1], rgb[2]);
    return text;
}

// Every kind of user object mirrored by a negative scale, beside the render.
// A mirrored solid's faces turned to the eye are lit from the light's side,
// as POV-Ray lights them, not from inside. The plane's preview is a finite
// grid, so only its light is compared; text and the wired box are drawn
// unlit in the views, so their letters' and edges' shapes are.
TEST_F(MirroredBesideRender, EveryKindMirroredShowsAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t, uint32_t y, uint32_t) { return y * 20; });
    vxtest::WriteFileBytes(dir / "spike.pov",
                           "#declare SPIKE = mesh2 { vertex_vectors { 4, <0,0,0>, <1,0,0>, <0,1,0>, <0.3,0.3,1> }\n"
                           "face_indices { 4, <0,2,1>, <0,1,3>, <1,2,3>, <2,0,3> } }\n");
    enum Check { kLitSolid, kLitPlane, kShape };
    struct Mirrored {
        const char* name;
        uint32_t kind;
        Check check;
        std::array<float, 3> colour;
        std::array<double, 11> placement;
    };
    const Mirrored cases[] = {
        {"plane", 0, kLitPlane, {0.9f, 0.55f, 0.2f}, {0, 0, -0.3, 0.4, 0.4, -0.4, 0, 30, 0, 0, 1}},
        {"box", 1, kLitSolid, {0.35f, 0.8f, 0.3f}, {0.1, 0, 0, -0.9, 1.1, 0.8, 30, 40, 0, 0, 1}},
        {"sphere", 2, kLitSolid, {0.85f, 0.3f, 0.65f}, {0, -0.1, 0, -1.3, -1.3, -1.3, 0, 0, 0, 0, 1}},
        {"cone", 3, kLitSolid, {0.3f, 0.6f, 0.95f}, {0, 0, 0, 1.0, -1.0, 1.2, 20, 60, 0, 0, 1}},
        {"arrow", 4, kLitSolid, {0.95f, 0.85f, 0.25f}, {0, 0, 0, -1.0, 1.0, 1.0, 0, 0, 60, 0, 1}},
        {"text", 5, kShape, {0.6f, 0.95f, 0.9f}, {0, 0, 0, -2.5, -2.5, -2.5, 0, 0, 0, 0, 1}},
        {"wired box", 6, kShape, {0.9f, 0.55f, 0.2f}, {0, 0, 0, -1.0, 0.8, 1.0, 20, 30, 0, 0, 1}},
        {"mesh2", 7, kLitSolid, {0.7f, 0.45f, 0.9f}, {0, 0, 0, 1.2, -1.2, 1.2, 20, 25, 0, 0, 1}},
    };
    for (const Mirrored& c : cases) {
        SCOPED_TRACE(c.name);
        PovObject_cls* object = AddKind(c.kind);
        ASSERT_NE(object, nullptr);
        PovObjectData_cls& data = object->ObjectData();
        for (int k = 0; k < 3; ++k) data.material.colorArray.values[k] = c.colour[k];
        if (c.kind == 3) data.shapeParameter.value = 0.4f;
        if (c.kind == 5) data.text.SetValue(wxT("Mirror 42"));
        if (c.kind == 7) data.meshPath.SetValue(apptest::Name(dir / "spike.pov"));
        object->GetParameter()->ClearKeys(c.placement.data());
        Footprint inView, inRender;
        Image view, render;
        Footprints(*object, std::string("mirrored-") + c.name, inView, inRender, view, render);
        if (c.check == kShape) {
            ExpectSamePlace(inView, inRender, 100, 6.0);
            const double shape = Correlation(Coverage(inView, view.width), Coverage(inRender, render.width));
            EXPECT_GT(shape, 0.8) << "the shapes correlate by " << shape;
        } else {
            if (c.check == kLitSolid) ExpectSamePlace(inView, inRender, 1000, 6.0);
            const std::array<double, 3> v = MeanColour(view, inView, inRender);
            const std::array<double, 3> r = MeanColour(render, inView, inRender);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(v[k], r[k], 0.12 * r[k] + 8.0)
                    << "channel " << k << ": view " << Describe(v) << ", render " << Describe(r);
            // Lit from inside, the shading runs the other way: the mean may
            // come near while the pixels do not.
            const double share = ShareColouredAsRendered(view, render, inView, inRender, 30);
            EXPECT_GT(share, 0.8) << share * 100.0 << " % of the pixels within 30 levels of the render";
        }
        object->GetData()->SetValid(false);
    }
}

// Three hundred blocks in one text: the first block, measured before
// most of the others, keeps the size it renders in.
TEST_F(ViewBesideRender, TextOfThreeHundredBlocksKeepsItsRenderedSize)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t, uint32_t, uint32_t z) { return z * 25; });
    PovObject_cls* text = AddKind(5);
    ASSERT_NE(text, nullptr);
    // The other blocks lie far behind the views' eye, each its own text.
    wxString blocks = wxT("Quartz ridge |0,0,0 |1,1,1\n");
    for (int k = 1; k < 300; ++k) blocks += wxString::Format(wxT("far %d |0,0,900 |1,1,1\n"), k);
    text->ObjectData().text.SetValue(blocks);
    float* colour = text->ObjectData().material.colorArray.values;
    colour[0] = 0.95f;
    colour[1] = 0.6f;
    colour[2] = 0.1f;
    Place(*text, 4.5, 0.0);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*text, "three-hundred-blocks", inView, inRender, view, render);
    ASSERT_EQ(text->GetTextBlocks().size(), 300u);
    ExpectSamePlace(inView, inRender, 200, 6.0);
    EXPECT_NEAR(inRender.Width(), inView.Width(), 0.025 * inRender.Width())
        << "view " << inView.Width() << " x " << inView.Height() << ", render " << inRender.Width() << " x "
        << inRender.Height();
    EXPECT_NEAR(inRender.Height(), inView.Height(), 0.03 * inRender.Height() + 2.0)
        << "view " << inView.Width() << " x " << inView.Height() << ", render " << inRender.Width() << " x "
        << inRender.Height();
}

} // namespace beside_render

