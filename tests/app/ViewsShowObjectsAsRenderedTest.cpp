// User objects in view 0 beside POV-Ray's render of the same scene: a
// pattern carried by a moved object, an arrow's colour, a sphere under a
// subsurface finish, the width of a line of text and the colours of loaded
// meshes.
#include <array>
#include <string>

#include <wx/combobox.h>

#include "ViewBesideRender.h"
#include "objects/PovObjectGUI.h"
#include "support/TestEnv.h"

namespace beside_render {

// A gradient in the object's own coordinates moves with the object: on a box
// at the origin and on one moved off it, the view shows the values the
// render shows.
TEST_F(ObjectsBesideRender, LocalPatternMovesWithItsObjectAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* box = AddKind(1);
    ASSERT_NE(box, nullptr);
    FilterWithTextureData_cls& material = box->ObjectData().material;
    material.colorType.value = 1;
    material.mappingType.value = 1;
    material.patternType.value = 9;
    material.mappingAxis.value = 0;
    material.mappingCoord.value = 1;
    material.mappingScale.value = 0.25f;
    struct Position {
        const char* name;
        double x, y, z;
    };
    const Position positions[] = {{"at-origin", 0.0, 0.0, 0.0}, {"moved", 0.2, 0.1, 0.0}};
    for (const Position& at : positions) {
        SCOPED_TRACE(at.name);
        const double placement[11] = {at.x, at.y, at.z, 1.2, 1.2, 1.2, 0, 0, 0, 0, 1};
        box->GetParameter()->ClearKeys(placement);
        Footprint inView, inRender;
        Image view, render;
        Footprints(*box, std::string("local-gradient-") + at.name, inView, inRender, view, render);
        ExpectSamePlace(inView, inRender, 2000, 6.0);
        const MapAgreement seen = AgreeOnFirstMap(view, render, inView, inRender);
        ASSERT_GT(seen.both, 1000);
        EXPECT_GT(seen.agree, seen.both * 3 / 4) << seen.agree << " of " << seen.both << " pixels show the rendered value";
    }
}

// A blue arrow, drawn under its shaft's and head's own scales, is lit as
// POV-Ray lights it: blue, not washed to white by normals of the wrong length.
TEST_F(ObjectsBesideRender, ArrowShowsItsColourAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* arrow = AddKind(4);
    ASSERT_NE(arrow, nullptr);
    float* colour = arrow->ObjectData().material.colorArray.values;
    colour[0] = 0.1f;
    colour[1] = 0.2f;
    colour[2] = 0.9f;
    Place(*arrow, 1.0, 60.0);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*arrow, "arrow", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 300, 6.0);
    const std::array<double, 3> v = MeanColour(view, inView, inRender);
    const std::array<double, 3> r = MeanColour(render, inView, inRender);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(v[k], r[k], 0.15 * r[k] + 8.0) << "channel " << k << ": view " << v[0] << " " << v[1] << " "
                                                  << v[2] << ", render " << r[0] << " " << r[1] << " " << r[2];
    int white = 0;
    for (size_t i = 0; i < inView.inside.size(); ++i) {
        const unsigned char* p = &view.rgb[3 * i];
        white += inView.inside[i] && p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
    EXPECT_LT(white, inView.count / 20) << white << " of " << inView.count << " arrow pixels near white";
}

// A sphere whose material scatters light under its surface, with a diffuse
// amount above 1 and a colour without blue, renders (POV-Ray's subsurface
// transport takes neither) where the view shows it and in the view's hue
// (the render's diffuse is held at 1).
TEST_F(ObjectsBesideRender, SphereWithSubsurfaceABrightDiffuseAndAPureColourRenders)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* sphere = AddKind(2);
    ASSERT_NE(sphere, nullptr);
    FilterWithTextureData_cls& material = sphere->ObjectData().material;
    material.diffuse.value = 1.9f;
    material.subsurfaceFactor.value = 0.6f;
    float* colour = material.colorArray.values;
    colour[0] = 0.95f;
    colour[1] = 0.45f;
    colour[2] = 0.0f;
    Place(*sphere, 1.1, 0.0);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*sphere, "sphere-subsurface", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 2000, 6.0);
    for (const Image* image : {&view, &render}) {
        const std::array<double, 3> c = MeanColour(*image, inView, inRender);
        SCOPED_TRACE(testing::Message() << (image == &view ? "view " : "render ") << c[0] << " " << c[1] << " "
                                        << c[2]);
        EXPECT_GT(c[0], 40.0);
        EXPECT_GT(c[0], 1.4 * c[1]) << "orange: more red than green";
        EXPECT_LT(c[2], 0.15 * c[0]) << "and next to no blue";
    }
}

// A long line of text spans as wide in the view as in the render: the
// letters advance as the font's own outlines do, all along the line.
TEST_F(ObjectsBesideRender, LongTextLineIsAsWideAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* text = AddKind(5);
    ASSERT_NE(text, nullptr);
    text->ObjectData().text.SetValue(wxT("WAVE motion of density 0123456789"));
    Place(*text, 2.2, 0.0);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*text, "long-line", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 200, 6.0);
    EXPECT_NEAR(inRender.left, inView.left, 0.01 * inRender.Width() + 2.0);
    EXPECT_NEAR(inRender.right, inView.right, 0.01 * inRender.Width() + 2.0);
    EXPECT_NEAR(inRender.Width(), inView.Width(), 0.02 * inRender.Width())
        << "view " << inView.Width() << ", render " << inRender.Width();
}

// Two slabs side by side, the left one of material `left`, the right one of
// `right`: a box of [x0, x1] x [0, 1] x [0, 1] per slab.
std::string TwoSlabsObj(const char* library, const char* left, const char* right)
{
    std::string text = std::string("mtllib ") + library + "\n";
    const double spans[2][2] = {{0.0, 0.4}, {0.6, 1.0}};
    for (const auto& span : spans)
        for (int corner = 0; corner < 8; ++corner)
            text += "v " + std::to_string(corner & 1 ? span[1] : span[0]) + " " + std::to_string(corner & 2 ? 1 : 0) +
                    " " + std::to_string(corner & 4 ? 1 : 0) + "\n";
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int slab = 0; slab < 2; ++slab) {
        text += std::string("usemtl ") + (slab == 0 ? left : right) + "\n";
        const int first = 8 * slab + 1;
        for (const auto& face : faces)
            text += "f " + std::to_string(first + face[0]) + " " + std::to_string(first + face[1]) + " " +
                    std::to_string(first + face[2]) + " " + std::to_string(first + face[3]) + "\n";
    }
    return text;
}

// The mean colour of the pixels of both footprints left and right of the
// view's footprint centre.
std::array<std::array<double, 3>, 2> HalvesColour(const Image& image, const Footprint& a, const Footprint& b)
{
    std::array<std::array<double, 3>, 2> sums{};
    std::array<int, 2> counts{};
    for (size_t i = 0; i < a.inside.size(); ++i) {
        if (!a.inside[i] || !b.inside[i]) continue;
        const int half = static_cast<double>(i % static_cast<size_t>(image.width)) < a.cx ? 0 : 1;
        for (int c = 0; c < 3; ++c) sums[half][c] += image.rgb[3 * i + c];
        ++counts[half];
    }
    for (int half = 0; half < 2; ++half)
        for (double& s : sums[half]) s = counts[half] ? s / counts[half] : 0.0;
    return sums;
}

// Each half of the object in the view within `relative` of the render's
// colour and `levels` more.
void ExpectHalvesLikeRendered(const Image& view, const Image& render, const Footprint& inView,
                              const Footprint& inRender, double relative, double levels)
{
    const auto v = HalvesColour(view, inView, inRender);
    const auto r = HalvesColour(render, inView, inRender);
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[half][k], r[half][k], relative * r[half][k] + levels)
                << (half ? "right" : "left") << " half, channel " << k << ": view " << v[half][0] << " "
                << v[half][1] << " " << v[half][2] << ", render " << r[half][0] << " " << r[half][1] << " "
                << r[half][2];
}

// A loaded mesh of two materials in the file's colours and in the object's:
// each slab shows the colour POV-Ray renders, not one washed by a grey layer
// or lit twice.
TEST_F(ObjectsBesideRender, MeshShowsTheColoursItRendersInBothColourModes)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    vxtest::WriteFileBytes(dir / "two.mtl", "newmtl deep\nKa 0.02 0.06 0.12\nKd 0.06 0.22 0.5\nKs 0.5 0.5 0.5\n"
                                            "newmtl amber\nKa 0.1 0.05 0.0\nKd 0.8 0.35 0.05\nKs 0.5 0.5 0.5\n");
    vxtest::WriteFileBytes(dir / "two.obj", TwoSlabsObj("two.mtl", "deep", "amber"));
    PovObject_cls* mesh = AddKind(7);
    ASSERT_NE(mesh, nullptr);
    mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / "two.obj"));
    float* colour = mesh->ObjectData().material.colorArray.values;
    colour[0] = 0.15f;
    colour[1] = 0.35f;
    colour[2] = 0.8f;
    const double placement[11] = {0, 0, 0, 1.2, 1.2, 1.2, 20, 25, 0, 0, 1};
    mesh->GetParameter()->ClearKeys(placement);
    auto& row = dynamic_cast<PovObjectGUI_cls&>(*mesh->GetRow());
    auto* colours = dynamic_cast<wxComboBox*>(row.GetInputs()->GetItemWindow(row.GetMeshColourItem()));
    ASSERT_NE(colours, nullptr);
    for (const wchar_t* mode : {L"Original Color", L"Material Color"}) {
        const std::string name = wxString(mode).utf8_string();
        SCOPED_TRACE(name);
        vxtest::ChooseComboText(colours, mode);
        Footprint inView, inRender;
        Image view, render;
        Footprints(*mesh, "mesh-" + name, inView, inRender, view, render);
        ExpectSamePlace(inView, inRender, 2000, 6.0);
        // The highlights differ in shape a little.
        ExpectHalvesLikeRendered(view, render, inView, inRender, 0.1, 8.0);
    }
}

// A mesh2 file that gives no normals renders flat, face by face: turned, the
// two slopes of a roof show the two brightnesses the render gives them.
TEST_F(ObjectsBesideRender, Mesh2WithoutNormalsIsShadedFlatAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    vxtest::WriteFileBytes(dir / "roof.pov",
                           "#declare ROOF = mesh2 { vertex_vectors { 6, <0,0,0>, <0,1,0>, <0.5,0,0.6>, <0.5,1,0.6>,"
                           " <1,0,0>, <1,1,0> }\nface_indices { 4, <0,2,3>, <0,3,1>, <2,4,5>, <2,5,3> } }\n");
    PovObject_cls* mesh = AddKind(7);
    ASSERT_NE(mesh, nullptr);
    mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / "roof.pov"));
    const double placement[11] = {0, 0, 0, 1.4, 1.4, 1.4, 0, 20, 35, 0, 1};
    mesh->GetParameter()->ClearKeys(placement);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*mesh, "mesh2-flat", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 1000, 6.0);
    ExpectHalvesLikeRendered(view, render, inView, inRender, 0.1, 8.0);
}

} // namespace beside_render
