// The drawing-box tree's POV-Ray text: unions, declarations, nest box and
// transform, checked as exact text on small trees and rendered by POV-Ray.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingBoxFixture.h"
#include "core/KeyFrame.h"
#include "core/Parameter.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/PovRayCheck.h"
#include "view/TexturedVolumeBoxMaterial.h"

namespace {

using boxtest::DrawingBoxTest;

// Build leaves its nodes invisible and an invisible node writes no union, so a test that compares
// union text without culling by a camera must call this first. It sets the flag on the roots and
// on every node below them.
void ShowAll(DrawingBoxTree_cls& roots)
{
    // Held in a std::function because the lambda calls itself by name, which a variable declared
    // auto does not allow inside its own initializer.
    std::function<void(DrawingBoxNode_cls&)> walk = [&](DrawingBoxNode_cls& node) {
        node.visible = true;
        for (DrawingBoxNode_cls& child : node.Children()) walk(child);
    };
    for (DrawingBoxNode_cls& root : roots) walk(root);
}

// The search resumes one character after each match, so overlapping matches count too. A short
// piece also matches inside longer names: BOX_0 is found in BOX_00, which is why callers include a
// closing brace or an equals sign when they mean one exact name.
size_t Count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Starts from the first root, so the tree must have one. The tests that call this build a single
// root, and the text then covers their whole tree.
std::string Declarations(DrawingBoxTree_cls& roots)
{
    std::ostringstream out;
    DrawingBoxNode_cls::WritePovDeclarations(roots, roots[0], out, 0);
    return out.str();
}

// Every box the union places is declared once, and nothing else is: the
// scene then parses.
void ExpectDeclaredAsPlaced(const std::string& declarations, const std::string& unionText)
{
    size_t placed = 0;
    const std::string tag = "object { BOX_";
    for (size_t at = unionText.find(tag); at != std::string::npos; at = unionText.find(tag, at + 1)) {
        const size_t end = unionText.find('}', at);
        // The name starts 9 characters into the match, after "object { ", and runs to the closing
        // brace. For "object { BOX_00}" the brace lies at offset 15, so the length is 15 - 9 = 6
        // and the name is BOX_00.
        const std::string name = unionText.substr(at + 9, end - at - 9);
        // The equals sign ends the name, so a declaration of BOX_00 is not taken for one of BOX_0.
        EXPECT_EQ(Count(declarations, "#declare " + name + "=\n"), 1u) << name;
        ++placed;
    }
    // Each placed name has matched one declaration by now, so equal totals leave no room for a
    // declaration of a box that the union does not place.
    EXPECT_EQ(Count(declarations, "#declare BOX_"), placed) << declarations;
}

} // namespace

TEST_F(DrawingBoxTest, RootUnionsPlaceTheUnitBoxInTheWorld)
{
    struct Case {
        const char* what;
        double box[6];
        double rotation[4];
        bool mirrorX;
        int32_t repeatX; // 0: none
        // Which root's text is compared: 0 is the main box, 1 the root that the mirror or the
        // repeat adds after it.
        size_t root;
        std::string text;
    };
    // The scale is the box's extent and the translation its centre. The box 0..2, 0..1, 0..1 gives
    // scale <2,1,1> and centre <1,0.5,0.5>, whose x turns to -1 under the mirror. A repeat moves
    // by whole extents, 2 * 2 = 4, and a centre at the origin writes no translate line.
    const Case cases[] = {
        {"plain box: five lines, no translate",
         {-1, -1, -1, 1, 1, 1},
         {0, 0, 0, 0},
         false,
         0,
         0,
         "union {\n\tobject { BOX_0}\n\tscale <2,2,2>\n\ttexture { BOX_TEX }\n}\n"},
        {"mirrored on x: mirror line first, centre negated",
         {0, 0, 0, 2, 1, 1},
         {0, 0, 0, 0},
         true,
         0,
         1,
         "union {\n\tobject { BOX_0}\n\tscale <-1, 1, 1>\n\tscale <2,1,1>\n\ttranslate <-1,0.5,0.5>\n"
         "\ttexture { BOX_TEX }\n}\n"},
        {"repeat 2 of an extent 2",
         {-1, -1, -1, 1, 1, 1},
         {0, 0, 0, 0},
         false,
         2,
         1,
         "union {\n\tobject { BOX_0}\n\tscale <2,2,2>\n\ttranslate<4,0,0>\n\ttexture { BOX_TEX }\n}\n"},
        {"rotation last angle first",
         {-1, -1, -1, 1, 1, 1},
         {10, 0, 0, 20},
         false,
         0,
         0,
         "union {\n\tobject { BOX_0}\n\tscale <2,2,2>\n\trotate<0,0,20>\n\trotate<0,0,10>\n"
         "\ttexture { BOX_TEX }\n}\n"},
    };
    for (const Case& c : cases) {
        SetBox(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
        SetRotation(c.rotation[0], c.rotation[1], c.rotation[2], c.rotation[3]);
        boxtest::BoxCopyRecord& copies = AddBoxCopy(0);
        copies.mirror.flags[0] = c.mirrorX;
        copies.copy.flags[0] = c.repeatX != 0;
        // From and to are equal, so a repeat adds exactly one root, at index 1. With the flag off
        // the range is ignored and the zeros add nothing.
        copies.from.values[0] = c.repeatX;
        copies.to.values[0] = c.repeatX;
        DrawingBoxTree_cls roots = Build();
        ASSERT_GT(roots.size(), c.root) << c.what;
        ShowAll(roots);
        EXPECT_EQ(DrawingBoxNode_cls::WritePovUnion(roots[c.root], "", 0, "", nullptr, nullptr), c.text) << c.what;
    }
}

TEST_F(DrawingBoxTest, UnionsOfEachObjectKind)
{
    DrawingBoxTree_cls roots = Build();
    ShowAll(roots);
    // One face is picked from each array, so the three-view text must hold exactly two objects: x
    // from the minus flags and z from the plus flags.
    const bool minus[3] = {true, false, false};
    const bool plus[3] = {false, false, true};
    struct Case {
        int32_t kind;
        std::string text;
    };
    // Identifiers are the object name followed by the node's path, "iso" and "0" for the root.
    // Kind 3 differs: it takes the name alone and gets neither scale nor texture, so the user
    // object keeps its own size and place. The #ifdef lines make the scene use a texture only
    // where its switch was declared.
    const Case cases[] = {
        {1, "union {\n\tobject { ISOBOX_iso0 }\n\tscale <2,2,2>\n#ifdef (ISOTEXGLOBAL_iso0)\n"
            "\ttexture { ISOTEX_iso0 }\n#end\n}\n"},
        {2, "union {\n\tobject { OBJECT_C_SECTION_iso0 }\n\tscale <2,2,2>\n#ifdef (CROSSTEXGLOBAL_iso0)\n"
            "\ttexture { C_SECTION_TEX_iso0 }\n#end\n}\n"},
        {3, "union {\n\tPOVOBJ_iso\n}\n"},
        {4, "union {\n\tobject { OBJECT_THREE_VIEW_X_MINUS_iso0}\n\tobject { OBJECT_THREE_VIEW_Z_PLUS_iso0}\n"
            "\tscale <2,2,2>\n#ifdef (THREEVIEWGLOBAL_iso0)\n\ttexture { THREE_VIEW_TEX_iso0 }\n#end\n}\n"},
        {5, "union {\n\tobject { OBJECT_STREAM_LINES_iso0\n#ifdef (STREAMLINETEXGLOBAL_iso0)\n"
            "\t\ttexture { STREAMLINE_TEX_iso0 }\n#end\n \t} \n#ifdef (OBJECT_STREAM_POINTS_iso0)"
            "\tobject { OBJECT_STREAM_POINTS_iso0}\n#end\n\tscale <2,2,2>\n}\n"},
        {6, "union {\n\tobject { OBJECT_VELOCITYFIELD_iso0\n\t\ttexture { VELOCITYFIELD_TEX_iso0 }\n\t}\n"
            "\tscale <2,2,2>\n}\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawingBoxNode_cls::WritePovUnion(roots[0], "", c.kind, "iso", minus, plus), c.text) << c.kind;

    const bool none[3] = {false, false, false};
    EXPECT_EQ(DrawingBoxNode_cls::WritePovUnion(roots[0], "", 4, "iso", none, none), "")
        << "a three-view without faces writes no empty union";
}

TEST_F(DrawingBoxTest, InvisibleNodesGiveNoUnionButUserObjectsStay)
{
    // ShowAll is left out on purpose: the nodes keep the invisible state that Build gave them.
    UseTree(true, false);
    // The arguments are the focus point, the maximum depth, the minimum depth and the detail. With
    // both depths at 1 the root is split once, into eight leaves, whatever its distance.
    Focus(0, 0, 0, 1, 1, 1.0);
    AddBoxCopy(0).mirror.flags[1] = true;
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots.size(), 2u);
    ASSERT_EQ(roots[0].Children().size(), 8u);
    for (int32_t kind : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(DrawingBoxNode_cls::WritePovUnion(roots[0], "", kind, "n", nullptr, nullptr), "") << kind;
    // One user object line per root, even over an octo tree with children.
    for (const DrawingBoxNode_cls& root : roots)
        EXPECT_EQ(DrawingBoxNode_cls::WritePovUnion(root, "", 3, "Teapot", nullptr, nullptr),
                  "union {\n\tPOVOBJ_Teapot\n}\n");
}

TEST_F(DrawingBoxTest, OctoTreeWrapsItsLeavesInItsOwnTransform)
{
    UseTree(true, false);
    Focus(0, 0, 0, 1, 1, 1.0);
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots[0].Children().size(), 8u);
    ShowAll(roots);
    const std::string text = DrawingBoxNode_cls::WritePovUnion(roots[0], "", 0, "", nullptr, nullptr);
    EXPECT_EQ(Count(text, "object { BOX_"), 8u);
    EXPECT_EQ(Count(text, "object { BOX_0}"), 0u) << "an octo node with children has no object of its own";
    EXPECT_EQ(text.substr(0, 8), "union {\n");
    // Leaf 0 is half as wide as the root's unit box and centred at -0.25. The root's own scale of
    // 2, written after its leaves, turns that into a world box of width 1 centred at -0.5, so a
    // leaf must not apply the world scale itself.
    EXPECT_NE(text.find("\tunion {\n\t\tobject { BOX_00}\n\t\tscale <0.5,0.5,0.5>\n\t\ttranslate <-0.25,-0.25,-0.25>\n\t}\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "texture { BOX_TEX }"), 1u) << "only the root carries the box texture";
    EXPECT_NE(text.find("\tscale <2,2,2>\n\ttexture { BOX_TEX }\n}\n"), std::string::npos) << text;

    // The three-view faces reach the leaves.
    const bool minus[3] = {false, true, false};
    const std::string faces = DrawingBoxNode_cls::WritePovUnion(roots[0], "", 4, "t", minus, nullptr);
    EXPECT_EQ(Count(faces, "OBJECT_THREE_VIEW_Y_MINUS_t0"), 8u) << faces;

    // Only the leaves write declarations.
    ExpectDeclaredAsPlaced(Declarations(roots), text);
}

TEST_F(DrawingBoxTest, NestedGridWritesEveryNodeDownToTheLevelAboveTheDeepest)
{
    UseTree(true, false);
    rule->treeType.value = TreeBoxRule_cls::kNestedGrid;
    rule->nestScale.value = 0.5f;
    // The focus is a million units away, yet the chain still reaches depth 3: nested grids are not
    // cut by distance. That makes four nodes, at depths 0 to 3.
    Focus(0, 0, 1e6, 3, 0, 1.0);
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(boxtest::NodeCount(roots), 4u);
    ShowAll(roots);
    const std::string text = DrawingBoxNode_cls::WritePovUnion(roots[0], "", 0, "", nullptr, nullptr);
    EXPECT_EQ(Count(text, "object { BOX_"), 3u) << text;
    EXPECT_NE(text.find("\t\tobject { BOX_000}"), std::string::npos);
    EXPECT_EQ(text.find("BOX_0000"), std::string::npos) << "the recursion stops above the deepest level";
    ExpectDeclaredAsPlaced(Declarations(roots), text);

    DrawingBoxNode_cls& levelTwo = roots[0].Children()[0].Children()[0];
    // With a nest scale of 0.5 the inner grid covers 0.25 to 0.75 of its parent, counted from 0 to
    // 1. The text widens this by 0.0002 on each side, to 0.2498 and 0.7502, and single precision
    // prints the latter as 0.75019997.
    EXPECT_EQ(roots[0].WritePovBox(), "\t\tbox { <0.24980000,0.24980000,0.24980000>,"
                                      "<0.75019997,0.75019997,0.75019997> }\n");
    EXPECT_EQ(levelTwo.WritePovBox(), "") << "depth + 1 is the maximum depth";
    EXPECT_EQ(levelTwo.Children()[0].WritePovBox(), "") << "a leaf";
    // The rule is read when the text is written, so this change and the offset below act on the
    // existing nodes without another Build. The corners stay as they were; only the shape and its
    // radius argument are new.
    rule->nestRoundCurve.value = 0.5f;
    EXPECT_EQ(roots[0].WritePovBox(), "\t\tRound_Box_Merge ( <0.24980000,0.24980000,0.24980000>,"
                                      "<0.75019997,0.75019997,0.75019997>, 0.250000 )\n");

    rule->nestOffset.values[0] = 0.25f;
    // The first scale takes the world into the root's unit box. Then each of the two levels below
    // the root takes off the offset and divides by the nest scale. World x = 1 becomes 0.5, then
    // (0.5 - 0.25) * 2 = 0.5 twice: it lies on the upper face of the level-two box.
    EXPECT_EQ(levelTwo.WritePovTransform(),
              "\t\t\tscale <0.5,0.5,0.5>\n"
              "\t\t\ttranslate -1 *<0.25000000,0.00000000,0.00000000>scale 2\n"
              "\t\t\ttranslate -1 *<0.25000000,0.00000000,0.00000000>scale 2\n");
}

TEST_F(DrawingBoxTest, TransformTakesWorldIntoTheDataBox)
{
    SetBox(0, 0, 0, 2, 4, 1);
    SetRotation(10, 0, 30, 0);
    AddBoxCopy(0).mirror.flags[0] = true;
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots.size(), 2u);
    // This undoes what the union does, so the steps run backwards: negated angles with the first
    // angle first, then the centre <1,2,0.5> taken off, then division by the extents 2, 4 and 1.
    EXPECT_EQ(roots[0].WritePovTransform(),
              "\t\t\trotate<0,0,-10>\n\t\t\trotate<0,-30,0>\n\t\t\ttranslate <-1,-2,-0.5>\n"
              "\t\t\tscale <0.5,0.25,1>\n");
    // The mirrored box is centred at x = -1, so its translation is +1, and the mirror comes last.
    // World x = -2 goes to -1, to -0.5 and then to 0.5, the upper end of the data.
    EXPECT_EQ(roots[1].WritePovTransform(),
              "\t\t\trotate<0,0,-10>\n\t\t\trotate<0,-30,0>\n\t\t\ttranslate <1,-2,-0.5>\n"
              "\t\t\tscale <0.5,0.25,1>\n\t\t\t\tscale <-1, 1, 1>\n");
}

// A stand-in for the volume declared in the unit box, off-centre towards +x:
// the mirrored root's union must show it on the -x side of the world.
TEST_F(DrawingBoxTest, RenderedMirroredRootShowsItsObjectOnTheMirroredSide)
{
    AddBoxCopy(0).mirror.flags[0] = true;
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots.size(), 2u);
    ShowAll(roots);
    // Ambient 1 and diffuse 0 make the sphere plain red without any light source, so the pixels
    // can be compared exactly. The orthographic view is 4 units wide and keeps x proportional to
    // the column.
    const std::string scene =
        "global_settings { assumed_gamma 1.0 }\nbackground { rgb <0,0,1> }\n"
        "camera { orthographic location <0,0,-10> look_at <0,0,0> right 4*x up 4*y }\n"
        "#declare BOX_TEX = texture { pigment { rgb <1,0,0> } finish { ambient 1 diffuse 0 } }\n"
        "#declare BOX_0 = sphere { <0.3,0,0>, 0.15 }\n" +
        DrawingBoxNode_cls::WritePovUnion(roots[1], "", 0, "", nullptr, nullptr);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // World x = -0.6 lies at column (2 - 0.6) / 4 * 32 = 11.2; +0.6 at 20.8.
    EXPECT_EQ(run.Pixel(11, 16), (vxtest::Rgb{255, 0, 0}));
    // Without the mirror the sphere would be drawn here, so this pixel must show the background.
    EXPECT_EQ(run.Pixel(21, 16), (vxtest::Rgb{0, 0, 255}));
}

// The material text of the volume box is valid POV-Ray text, which POV-Ray
// reads without a warning in every colouring: a box of the volume box's
// material over the blue background is as opaque as its scene text makes
// it, and the views draw it so (GetPigmentOpacity): the mono colour, a
// checker's single colours and a bozo's colour map as their alpha and
// transmit type ask, since the box encloses the volume (a map of plain rgb
// entries would hide it whatever the alpha). Red and yellow let no blue
// through under "filtered".
TEST_F(DrawingBoxTest, VolumeBoxTextureRendersAsItsAlphaAndTransmitTypeAsk)
{
    ColorMapTable_cls& table = GetColorMapTable();
    table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
    CustomColor_cls& maps = *table.GetCustomColours();
    while (maps.GetCount() < 1) maps.AddNewItem();
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    const double yellow[4] = {1.0, 1.0, 0.0, 1.0};
    // The map runs from red to yellow. Both have full red and no blue, so the red and blue of the
    // tested pixel depend on the opacity alone, not on where the bozo pattern falls.
    maps.GetItem(0).ClearKeys(red);
    maps.GetItem(0).SetTimeDependentFlag(true);
    maps.GetItem(0).InsertKey(1.0, yellow, KeyFrameType::LINEAR, nullptr, nullptr);

    auto owned = std::make_unique<TexturedVolumeBoxMaterial_cls>();
    // Taken before the move: moving the unique_ptr hands over ownership but leaves the object at
    // its address, so the reference still reaches the material.
    FilterWithTextureData_cls& material = owned->material;
    SetVolumeBoxMaterial(std::move(owned));
    DrawingBoxTree_cls roots = Build();
    double* alpha = material.GetAlphaLink();
    ASSERT_NE(alpha, nullptr);
    // Only ambient light counts, so the light source in the scene does not change the tested
    // colour.
    material.ambient.value = 1.0f;
    material.diffuse.value = 0.0f;
    material.specular.value = 0.0f;
    for (int c = 0; c < 3; ++c) material.colorArray.values[c] = static_cast<float>(red[c]);
    struct Colouring {
        const char* what;
        uint32_t colorType, mappingType, pattern;
    };
    // By the density needs a frame to read: the tree has none here.
    const Colouring colourings[] = {{"mono", 0, 0, 0}, {"bozo", 1, 1, 2}, {"checker", 1, 1, 5}};
    std::vector<vxtest::PovRayJob> jobs;
    std::vector<std::string> labels;
    std::vector<double> opacities;
    std::vector<uint32_t> transmits;
    for (const Colouring& colouring : colourings)
        for (uint32_t transmit : {0u, 1u, 2u})
            for (double shown : {1.0, 0.0}) {
                material.colorType.value = colouring.colorType;
                material.mappingType.value = colouring.mappingType;
                material.patternType.value = colouring.pattern;
                material.transmitType.value = transmit;
                *alpha = shown;
                const std::string texture = roots[0].WritePovBoxTexture();
                // Searching backwards from position 0 can match only at the start, so this checks
                // that the finish is declared first; the texture after it can then refer to it.
                EXPECT_EQ(texture.rfind("#declare BOX_TEX_FINISH=finish{\n", 0), 0u) << texture;
                EXPECT_NE(texture.find("}\n#declare BOX_TEX=texture{\n"), std::string::npos) << texture;
                // POV-Ray warns about scenes without a leading #version or an assumed_gamma, and
                // such a warning would fail the check for empty warnings below.
                jobs.push_back({"#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\nbackground { rgb <0,0,1> }\n"
                                "camera { location <0,0,-5> look_at <0,0,0> }\n"
                                "light_source { <0,0,-10> rgb 1 }\n" +
                                    texture + "box { -1, 1 texture { BOX_TEX } }\n",
                                {}});
                labels.push_back(std::string(colouring.what) + ", transmit type " + std::to_string(transmit) +
                                 ", alpha " + std::to_string(shown));
                // Transmit type 0 ignores the alpha and stays opaque; the other two types take the
                // alpha as the opacity.
                const double opacity = transmit == 0 ? 1.0 : shown;
                EXPECT_EQ(material.GetPigmentOpacity(), opacity) << labels.back();
                opacities.push_back(opacity);
                transmits.push_back(transmit);
            }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 6);
    // The labels, opacities and transmit types were filled in step with the jobs, so one index
    // serves them all.
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        ASSERT_TRUE(runs[i].Succeeded()) << runs[i].Describe();
        EXPECT_EQ(runs[i].Warnings(), "") << jobs[i].scene;
        const vxtest::Rgb pixel = runs[i].Pixel(16, 16);
        EXPECT_NEAR(pixel[0], 255.0 * opacities[i], 8.0) << jobs[i].scene;
        // Only type 1 lets the blue background through: alpha 0 gives blue 255. Under type 2 the
        // red or yellow filter stops the blue, so alpha 0 gives black, and type 0 stays opaque.
        EXPECT_NEAR(pixel[2], transmits[i] == 1 ? 255.0 * (1.0 - opacities[i]) : 0.0, 8.0) << jobs[i].scene;
    }
    // Takes the maps installed at the start out of the table again, so they do not outlast this
    // test.
    table.SetCustomColours(nullptr);
}
