// Loaded meshes in view 0 beside POV-Ray's render of the same scene: a mesh
// whose material scatters light under its surface, an OBJ file whose
// material library is gone and a mesh2 file in its "Original Color"; and
// every material switch of a mesh, on each kind of mesh file, rendered.
#include <array>
#include <string>
#include <vector>

#include <wx/combobox.h>

#include "ViewBesideRender.h"
#include "objects/PovObjectGUI.h"
#include "support/TestEnv.h"

namespace beside_render {

namespace {

// A square bipyramid in the unit cube: its upper half of material `upper`,
// its lower half of `lower`; no normals, so the reader makes them.
std::string GemObj(const char* library, const char* upper, const char* lower)
{
    std::string text = library ? std::string("mtllib ") + library + "\n" : std::string();
    text += "v 0.5 0.5 0.95\nv 0.05 0.5 0.5\nv 0.5 0.05 0.5\nv 0.95 0.5 0.5\nv 0.5 0.95 0.5\nv 0.5 0.5 0.05\n";
    text += std::string("usemtl ") + upper + "\nf 1 2 3\nf 1 3 4\nf 1 4 5\nf 1 5 2\n";
    text += std::string("usemtl ") + lower + "\nf 6 3 2\nf 6 4 3\nf 6 5 4\nf 6 2 5\n";
    return text;
}

// The same bipyramid as a mesh2 file, with one normal per corner pointing
// away from its centre, or with none.
std::string GemMesh2(const char* name, bool withNormals)
{
    std::string text = std::string("#declare ") + name +
                       " = mesh2 {\nvertex_vectors { 6, <0.5,0.5,0.95>, <0.05,0.5,0.5>, <0.5,0.05,0.5>,"
                       " <0.95,0.5,0.5>, <0.5,0.95,0.5>, <0.5,0.5,0.05> }\n";
    if (withNormals)
        text += "normal_vectors { 6, <0,0,1>, <-1,0,0>, <0,-1,0>, <1,0,0>, <0,1,0>, <0,0,-1> }\n";
    text += "face_indices { 8, <0,1,2>, <0,2,3>, <0,3,4>, <0,4,1>, <5,2,1>, <5,3,2>, <5,4,3>, <5,1,4> }\n}\n";
    return text;
}

// The same bipyramid in POV-Ray's full mesh2 form: normals, uv vectors and a
// texture list before the faces, texture indices behind the triples, then
// normal and uv indices, an inside vector and the mesh's own modifiers.
std::string GemMesh2WithEverySection(const char* name)
{
    std::string text = std::string("#declare ") + name +
                       " = mesh2 {\nvertex_vectors { 6, <0.5,0.5,0.95>, <0.05,0.5,0.5>, <0.5,0.05,0.5>,"
                       " <0.95,0.5,0.5>, <0.5,0.95,0.5>, <0.5,0.5,0.05> }\n";
    text += "normal_vectors { 2, <0,0,1>, <0,0,-1> }\n";
    text += "uv_vectors { 3, <0,0>, <1,0>, <0,1> }\n";
    text += "texture_list { 2, texture { pigment { rgb <0.9,0.2,0.1> } }\n"
            "  texture { pigment { rgb <0.1,0.3,0.9> } finish { ambient 0.3 } } }\n";
    text += "face_indices { 8, <0,1,2>, 0, <0,2,3>, 1, <0,3,4>, 0, <0,4,1>, 1,"
            " <5,2,1>, 0, 1, 0, <5,3,2>, 1, <5,4,3>, 0, <5,1,4>, 1 }\n";
    text += "normal_indices { 8, <0,0,0>, <0,0,0>, <0,0,0>, <0,0,0>, <1,1,1>, <1,1,1>, <1,1,1>, <1,1,1> }\n";
    text += "uv_indices { 8, <0,1,2>, <0,1,2>, <0,1,2>, <0,1,2>, <0,1,2>, <0,1,2>, <0,1,2>, <0,1,2> }\n";
    text += "inside_vector <0, 0, 1>\n";
    text += "// the mesh's own texture { for faces without one }\n";
    return text + "}\n";
}

// The mesh object's colour mode, chosen in its row as a user chooses it.
void ChooseColourMode(PovObject_cls& mesh, const wchar_t* mode)
{
    auto& row = dynamic_cast<PovObjectGUI_cls&>(*mesh.GetRow());
    auto* colours = dynamic_cast<wxComboBox*>(row.GetInputs()->GetItemWindow(row.GetMeshColourItem()));
    ASSERT_NE(colours, nullptr);
    vxtest::ChooseComboText(colours, mode);
}

void SetColour(PovObject_cls& object, float r, float g, float b)
{
    float* colour = object.ObjectData().material.colorArray.values;
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

// The mean colour of the object in the view within `relative` of the
// render's and `levels` more.
void ExpectColourLikeRendered(const Image& view, const Image& render, const Footprint& inView,
                              const Footprint& inRender, double relative, double levels)
{
    const std::array<double, 3> v = MeanColour(view, inView, inRender);
    const std::array<double, 3> r = MeanColour(render, inView, inRender);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(v[k], r[k], relative * r[k] + levels) << "channel " << k << ": view " << v[0] << " " << v[1]
                                                          << " " << v[2] << ", render " << r[0] << " " << r[1]
                                                          << " " << r[2];
}

} // namespace

// A mesh whose material scatters light under its surface renders (POV-Ray's
// subsurface transport takes no diffuse amount above 1 and no black channel)
// and in the colours the view shows it in.
TEST_F(MeshesBesideRender, MeshWithSubsurfaceRendersInTheColoursOfTheView)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t, uint32_t y, uint32_t) { return y * 30; });
    vxtest::WriteFileBytes(dir / "gem.mtl", "newmtl jade\nKa 0.02 0.1 0.05\nKd 0.1 0.55 0.3\nKs 0.4 0.4 0.4\n"
                                            "newmtl rose\nKa 0.1 0.02 0.05\nKd 0.75 0.2 0.35\nKs 0.4 0.4 0.4\n");
    vxtest::WriteFileBytes(dir / "gem.obj", GemObj("gem.mtl", "jade", "rose"));
    PovObject_cls* mesh = AddKind(7);
    ASSERT_NE(mesh, nullptr);
    mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / "gem.obj"));
    FilterWithTextureData_cls& material = mesh->ObjectData().material;
    material.subsurfaceFactor.value = 0.7f;
    float* translucency = material.subsurfaceColorArray.values;
    translucency[0] = 0.9f;
    translucency[1] = 0.7f;
    translucency[2] = 0.5f;
    const double placement[11] = {0, 0, 0, 1.6, 1.6, 1.6, 15, 40, 10, 0, 1};
    mesh->GetParameter()->ClearKeys(placement);
    ChooseColourMode(*mesh, L"Original Color");
    Footprint inView, inRender;
    Image view, render;
    Footprints(*mesh, "mesh-subsurface", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 2000, 6.0);
    // The light scattered under the surface brightens the render a little.
    ExpectColourLikeRendered(view, render, inView, inRender, 0.15, 10.0);
}

// An OBJ file whose material library is not there renders in the default
// material ("Original Color") or the object's colour ("Material Color"); the
// view shows it so, not black on the black background.
TEST_F(MeshesBesideRender, ObjWithoutItsLibraryShowsTheMaterialItRendersIn)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t, uint32_t, uint32_t z) { return z * 30; });
    vxtest::WriteFileBytes(dir / "lost.obj", GemObj("lost.mtl", "granite", "granite"));
    // A library that is there but holds none of the names the file uses.
    vxtest::WriteFileBytes(dir / "other.obj", GemObj("other.mtl", "granite", "granite"));
    vxtest::WriteFileBytes(dir / "other.mtl", "newmtl basalt\nKa 0.15 0.55 0.2\nKd 0.2 0.75 0.3\nKs 0.3 0.3 0.3\n");
    struct Case {
        const char* what;
        const char* file;
        double scale[3];
    };
    const Case cases[] = {
        {"no library", "lost.obj", {1.3, 1.3, 1.3}},
        {"no library, mirrored", "lost.obj", {-1.3, 1.3, 1.3}},
        {"no such material", "other.obj", {1.3, 1.3, 1.3}},
        {"no such material, mirrored", "other.obj", {1.3, -1.3, 1.3}},
    };
    PovObject_cls* mesh = AddKind(7);
    ASSERT_NE(mesh, nullptr);
    SetColour(*mesh, 0.7f, 0.25f, 0.6f);
    for (const Case& c : cases) {
        mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / c.file));
        const double placement[11] = {0, 0, 0, c.scale[0], c.scale[1], c.scale[2], 30, 20, 0, 0, 1};
        mesh->GetParameter()->ClearKeys(placement);
        for (const wchar_t* mode : {L"Original Color", L"Material Color"}) {
            const std::string name = std::string(c.what) + ", " + wxString(mode).utf8_string();
            SCOPED_TRACE(name);
            ChooseColourMode(*mesh, mode);
            Footprint inView, inRender;
            Image view, render;
            Footprints(*mesh, "obj-without-mtl-" + name, inView, inRender, view, render);
            ExpectSamePlace(inView, inRender, 1500, 6.0);
            // The default material is half transparent: the render shows its
            // back faces through it as well, the view only its front.
            const bool halfTransparent = c.file == std::string("lost.obj") && mode == std::wstring(L"Original Color");
            ExpectColourLikeRendered(view, render, inView, inRender, halfTransparent ? 0.3 : 0.1, 8.0);
        }
    }
}

// A mesh2 file holds no colours: the scene gives it the object's, so the
// view shows the object's colour in "Original Color" too, not grey.
TEST_F(MeshesBesideRender, Mesh2InOriginalColourShowsTheObjectColourAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t y, uint32_t) { return (x + y) * 15; });
    vxtest::WriteFileBytes(dir / "gem.pov", GemMesh2("GEM", true));
    PovObject_cls* mesh = AddKind(7);
    ASSERT_NE(mesh, nullptr);
    mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / "gem.pov"));
    SetColour(*mesh, 0.55f, 0.75f, 0.1f);
    const double placement[11] = {0, 0, 0, 0.9, 0.9, 0.9, -25, 30, 0, 0, 1};
    mesh->GetParameter()->ClearKeys(placement);
    ChooseColourMode(*mesh, L"Original Color");
    Footprint inView, inRender;
    Image view, render;
    Footprints(*mesh, "mesh2-original-colour", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 800, 6.0);
    ExpectColourLikeRendered(view, render, inView, inRender, 0.1, 8.0);
}

// A mesh2 file in POV-Ray's full form, sections the view has no use for
// standing before and between its vertices and faces, is drawn where POV-Ray
// renders it.
TEST_F(MeshesBesideRender, Mesh2WithEveryOptionalSectionShowsWhereItRenders)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t y, uint32_t) { return (x + y) * 15; });
    vxtest::WriteFileBytes(dir / "full.pov", GemMesh2WithEverySection("FULL_GEM"));
    PovObject_cls* mesh = AddKind(7);
    ASSERT_NE(mesh, nullptr);
    mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / "full.pov"));
    SetColour(*mesh, 0.55f, 0.75f, 0.1f);
    const double placement[11] = {0, 0, 0, 0.9, 0.9, 0.9, -25, 30, 0, 0, 1};
    mesh->GetParameter()->ClearKeys(placement);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*mesh, "mesh2-every-section", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 800, 6.0);
}

// Each material switch of a mesh, on each kind of mesh file in both colour
// modes, gives a scene POV-Ray renders: one small render per switch holding
// the eight meshes, each of which must show.
TEST_F(MeshesBesideRender, EveryMaterialSwitchOfAMeshRenders)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    // An image with black channels and a colour with black channels.
    vxtest::WriteFileBytes(dir / "moss.png", vxtest::SolidPngBytes(0, 120, 60));
    vxtest::WriteFileBytes(dir / "gem.mtl", "newmtl jade\nKa 0.02 0.1 0.05\nKd 0.1 0.55 0.3\nKs 0.4 0.4 0.4\n"
                                            "map_Kd moss.png\nnewmtl pure\nKa 0 0 0\nKd 1 0 0\nKs 0.4 0.4 0.4\n");
    vxtest::WriteFileBytes(dir / "gem.obj", GemObj("gem.mtl", "jade", "pure"));
    vxtest::WriteFileBytes(dir / "lost.obj", GemObj("lost.mtl", "granite", "granite"));
    vxtest::WriteFileBytes(dir / "smooth.pov", GemMesh2("SMOOTH_GEM", true));
    vxtest::WriteFileBytes(dir / "flat.pov", GemMesh2("FLAT_GEM", false));
    const char* const files[] = {"gem.obj", "lost.obj", "smooth.pov", "flat.pov"};
    std::vector<PovObject_cls*> meshes;
    for (int i = 0; i < 8; ++i) {
        PovObject_cls* mesh = AddKind(7);
        ASSERT_NE(mesh, nullptr);
        mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / files[i % 4]));
        // A colour with black channels: POV-Ray's subsurface transport
        // cannot take them as they are.
        SetColour(*mesh, 0.0f, 0.45f, 1.0f);
        ChooseColourMode(*mesh, i < 4 ? L"Original Color" : L"Material Color");
        const double placement[11] = {-1.2 + 0.8 * (i % 4), i < 4 ? 0.5 : -0.5, 0, 0.7, 0.7, 0.7, 20, 30, 0, 0, 1};
        mesh->GetParameter()->ClearKeys(placement);
        meshes.push_back(mesh);
    }
    const auto renderSmall = [&] {
        const std::string scene = core->WritePovScene(0);
        EXPECT_TRUE(WaitForSideImages().empty());
        vxtest::PovRayRunOptions options;
        options.width = 96;
        options.height = 72;
        options.extraArguments = {"+L/usr/share/povray-3.7/include"};
        return vxtest::RenderWithPovRay(scene, options);
    };
    for (PovObject_cls* mesh : meshes) mesh->GetData()->SetValid(false);
    const vxtest::PovRayRun background = renderSmall();
    ASSERT_TRUE(background.Succeeded()) << background.Describe();
    for (PovObject_cls* mesh : meshes) mesh->GetData()->SetValid(true);
    using Material = FilterWithTextureData_cls;
    std::vector<Material> starting;
    for (PovObject_cls* mesh : meshes) starting.push_back(mesh->ObjectData().material);
    struct Switch {
        const char* name;
        void (*set)(Material&);
    };
    const Switch switches[] = {
        {"defaults", [](Material&) {}},
        {"amounts", [](Material& m) { m.specular.value = 1.6f, m.diffuse.value = 1.7f, m.ambient.value = 0.8f,
                                      m.roughness.value = 0.3f; }},
        {"subsurface", [](Material& m) { m.subsurfaceFactor.value = 1.2f; }},
        {"subsurface, bright", [](Material& m) { m.subsurfaceFactor.value = 0.5f, m.diffuse.value = 1.9f; }},
        {"back diffuse", [](Material& m) { m.diffuseBack.value = 0.6f; }},
        {"mirror", [](Material& m) { m.reflectionType.value = 1, m.reflectionMin.value = 0.2f,
                                     m.reflectionMax.value = 0.7f; }},
        {"metal", [](Material& m) { m.reflectionType.value = 2, m.reflectionMin.value = 0.3f,
                                    m.reflectionMax.value = 0.5f; }},
        {"one normal", [](Material& m) { m.normalPattern[0].value = 3, m.normalDegree[0].value = 0.6f; }},
        {"two normals", [](Material& m) { m.normalPattern[0].value = 8, m.normalPattern[1].value = 9; }},
        {"transmit", [](Material& m) { m.transmitType.value = 1, m.alpha.value = 0.4f; }},
        {"filter", [](Material& m) { m.transmitType.value = 2, m.alpha.value = 0.4f; }},
        {"interior", [](Material& m) { m.ior.value = 1.4f, m.dispersion.value = 1.2f, m.fadeDistance.value = 0.3f; }},
        {"no shadow", [](Material& m) { m.shadowOn.flag = false; }},
        {"everything", [](Material& m) {
             m.subsurfaceFactor.value = 0.8f, m.diffuse.value = 1.5f, m.diffuseBack.value = 0.4f,
             m.reflectionType.value = 2, m.reflectionMax.value = 0.4f, m.normalPattern[0].value = 5,
             m.transmitType.value = 1, m.alpha.value = 0.7f, m.ior.value = 1.2f;
         }},
    };
    for (const Switch& materialSwitch : switches) {
        SCOPED_TRACE(materialSwitch.name);
        for (size_t i = 0; i < meshes.size(); ++i) {
            Material& material = meshes[i]->ObjectData().material;
            material = starting[i];
            materialSwitch.set(material);
        }
        const vxtest::PovRayRun run = renderSmall();
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        vxtest::DumpViewPixels(UpsideDown(Image{run.width, run.height, run.rgb}), wxSize(run.width, run.height),
                               std::string("switch-") + materialSwitch.name);
        int changed = 0;
        for (size_t i = 0; i + 2 < run.rgb.size() && i + 2 < background.rgb.size(); i += 3)
            changed += std::abs(run.rgb[i] - background.rgb[i]) + std::abs(run.rgb[i + 1] - background.rgb[i + 1]) +
                           std::abs(run.rgb[i + 2] - background.rgb[i + 2]) >= 12;
        EXPECT_GT(changed, 8 * 30) << "the meshes show";
    }
}

} // namespace beside_render
