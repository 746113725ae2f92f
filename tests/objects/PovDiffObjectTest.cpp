// The difference object's scene text, its block in the list text, its add,
// delete and undo keeping the placement with its keys, and the solids the
// views' stencil layers cull front or back faces of.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/SlotServices.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "objects/ObjectKinds.h"
#include "objects/PovDiffObject.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace {

// Builds difference objects in a parameter list and checks what comes out of them: POV-Ray text,
// the saved block, undo steps and stencil pixels. SetUp resets the shared animation context and
// registers the object kinds before a test makes its list, and TearDown resets the context again.
// Tests get an object from Add or At, set its ten placement values through Place or its parameter,
// and then compare text, keys or pixel counts. The command history is shared too, so the undo test
// clears it before and after its work.
class PovDiffObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AnimationContext::Get().Reset();
        RegisterObjectKinds();
    }
    void TearDown() override { AnimationContext::Get().Reset(); }

    // The record is a local that describes the new object; the reference returned is to the object
    // CreateFilter makes for the list, so it is used while the list lives. Position -1 appends,
    // which the order test relies on.
    static PovDiffObject_cls& Add(FilterParamList_cls& list, uint32_t type)
    {
        PovDiffObjectData_cls record(&list, true);
        record.type.value = type;
        return static_cast<PovDiffObject_cls&>(*record.CreateFilter(-1, list));
    }
    // The cast to a reference throws if the entry is of another kind, so a wrong object ends the
    // test at once. Callers assert the count first, because the pointer is dereferenced right
    // away.
    static PovDiffObject_cls& At(FilterParamList_cls& list, int32_t index)
    {
        return dynamic_cast<PovDiffObject_cls&>(*list.GetAt(index));
    }
    // ClearKeys receives a bare pointer without a length, so the vector must hold all ten values
    // of the placement.
    static void Place(PovDiffObject_cls& object, std::vector<double> values)
    {
        object.GetParameter()->ClearKeys(values.data());
    }
};

// Stands for the text a caller passes in; the expected strings show that it lands after the
// placement lines and before the closing move by 0.5.
const std::string kTrail = "\t\t\tTRAIL\n";
const std::string kClose = "\t\t\ttranslate < 0.5, 0.5, 0.5>\t\t}\n";

TEST_F(PovDiffObjectTest, SceneTextOfEachShapeAndPlacement)
{
    struct Case {
        const char* what;
        uint32_t type;
        float shapeParameter;
        std::vector<double> placement;
        std::string text;
    };
    // The order is position x, y, z, scale x, y, z, then the angles rotY, rotP, rotR and rotY2.
    const std::vector<double> unit = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    const std::string unitLines = "\t\t\tscale<1.000000,1.000000,1.000000>\n"
                                  "\t\t\ttranslate<0.000000,0.000000,0.000000>\n";
    // A cylinder is written as a cone with radius 0.5 at both ends. In the turned case the last
    // value, 45, is written first and the seventh, 30, last, because POV-Ray applies
    // transformations in the order they are written.
    const Case cases[] = {
        {"the default box", 1, 1.0f, unit,
         "\t\tbox{ <-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n" + unitLines + kTrail + kClose},
        {"plane", 0, 1.0f, unit, "\t\tplane{ z, 0\n" + unitLines + kTrail + kClose},
        {"sphere", 2, 1.0f, unit, "\t\tsphere{ <0, 0, 0>, 0.5\n" + unitLines + kTrail + kClose},
        {"cylinder", 3, 1.0f, unit, "\t\tcone{ <0, 0, -0.5>, 0.5, <0, 0, 0.5> 0.5\n" + unitLines + kTrail + kClose},
        // The views show a frustum; POV-Ray still gets the cylinder.
        {"frustum", 3, 0.5f, unit, "\t\tcone{ <0, 0, -0.5>, 0.5, <0, 0, 0.5> 0.5\n" + unitLines + kTrail + kClose},
        // Only an edited file holds it: a whole Box rather than no shape.
        {"type 7", 7, 1.0f, unit, "\t\tbox{ <-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n" + unitLines + kTrail + kClose},
        // rotY2 first, then rotR, rotP and rotY, each only when not 0.
        {"turned and moved", 2, 1.0f, {0.25, -0.5, 0.125, 0.5, 2, 0.75, 30, 10, 20, 45},
         "\t\tsphere{ <0, 0, 0>, 0.5\n\t\t\tscale<0.500000,2.000000,0.750000>\n"
         "\t\t\trotate<0,0,45>\n\t\t\trotate<0,20,0>\n\t\t\trotate<10,0,0>\n\t\t\trotate<0,0,30>\n"
         "\t\t\ttranslate<0.250000,-0.500000,0.125000>\n" +
             kTrail + kClose},
        {"rotY alone", 1, 1.0f, {0, 0, 0, 1, 1, 1, -90, 0, 0, 0},
         "\t\tbox{ <-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n\t\t\tscale<1.000000,1.000000,1.000000>\n"
         "\t\t\trotate<0,0,-90>\n\t\t\ttranslate<0.000000,0.000000,0.000000>\n" +
             kTrail + kClose},
    };
    FilterParamList_cls list(nullptr, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Objects of earlier cases stay in the list; each check asks its own object for text, so
        // they do not mix.
        PovDiffObject_cls& object = Add(list, c.type);
        object.DiffData().shapeParameter.value = c.shapeParameter;
        Place(object, c.placement);
        EXPECT_EQ(object.WritePovDiffObject(kTrail), c.text);
        // Numbers must keep their decimal point under such a locale, because a comma separates the
        // parts of a vector in POV-Ray.
        vxtest::WithCommaLocale([&] { EXPECT_EQ(object.WritePovDiffObject(kTrail), c.text) << "comma locale"; });
        object.GetData()->SetValid(false);
        EXPECT_EQ(object.WritePovDiffObject(kTrail), "") << "an entry that is off cuts nothing";
    }
}

TEST_F(PovDiffObjectTest, TheListGathersItsValidObjectsInOrder)
{
    FilterParamList_cls list(nullptr, 2);
    PovDiffObject_cls& first = Add(list, 0);
    PovDiffObject_cls& off = Add(list, 1);
    PovDiffObject_cls& last = Add(list, 2);
    off.GetData()->SetValid(false);
    // The entry switched off in the middle has to vanish without a gap, while the other two keep
    // the order in which they were added.
    EXPECT_EQ(list.GetPovDiffObjectsText(kTrail), first.WritePovDiffObject(kTrail) + last.WritePovDiffObject(kTrail));
    EXPECT_EQ(first.GetSignature(), wxT("DiffObject::"));
    EXPECT_FALSE(first.ModifiesVoxels());
}

std::vector<wxString> DiffBlockLines(const wxString& text)
{
    // BeforeLast drops the final newline, which would otherwise add an empty last line, and the
    // escape character '\0' turns escaping off so that backslashes stay as they are.
    std::vector<wxString> lines;
    for (const wxString& line : wxSplit(text.BeforeLast('\n'), '\n', '\0')) lines.push_back(line);
    return lines;
}

TEST_F(PovDiffObjectTest, BlocksReadBackTheSameBytesAndHostileOnesReadAsSafeObjects)
{
    FilterParamList_cls written(nullptr, 1);
    PovDiffObject_cls& cylinder = Add(written, 3);
    cylinder.DiffData().shapeParameter.value = 0.25f;
    cylinder.DiffData().hideWire.flag = true;
    Parameter_cls* placement = cylinder.GetParameter();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetName(), wxT("PovDiffObject"));
    EXPECT_EQ(std::vector<double>(placement->GetValue(), placement->GetValue() + 10),
              (std::vector<double>{0, 0, 0, 1, 1, 1, 0, 0, 0, 0}));
    // The flag goes on before the commit, so that the values set below become a second key at 0.5
    // and the first key stays. The key count checked after reading is therefore 2.
    placement->SetTimeDependentFlag(true);
    placement->GetValue()[0] = 0.5;
    placement->GetValue()[9] = 12.5;
    ASSERT_TRUE(placement->CommitValue(0.5, false));
    const wxString text = cylinder.ToText();

    const std::vector<wxString> lines = DiffBlockLines(text);
    // Guards the fixed indices below, the highest of which is 6.
    ASSERT_GT(lines.size(), 7u);
    EXPECT_EQ(lines[0], wxT("--PovDiffObject"));
    EXPECT_TRUE(lines[1].StartsWith(wxT("FilterValid=1")));
    EXPECT_TRUE(lines[2].StartsWith(wxT("FilterName=")));
    EXPECT_EQ(lines[3], wxT("PovDiffObjectType=3"));
    EXPECT_EQ(lines[4], wxT("PovDiffObjectShapeParam=0.250000"));
    EXPECT_EQ(lines[5], wxT("PovDiffObjectHideWire=1"));
    EXPECT_TRUE(lines[6].StartsWith(wxT("Parameter_"))) << lines[6];
    EXPECT_EQ(lines.back(), wxT("--END"));

    FilterParamList_cls read(nullptr, 1);
    // Reading and writing again both run under the comma locale, so a number parsed or printed the
    // local way would change the text.
    vxtest::WithCommaLocale([&] {
        EXPECT_TRUE(filtertest::ReadInto(read, text).empty());
        ASSERT_EQ(read.GetCount(), 1);
        EXPECT_EQ(read.GetAt(0)->ToText(), text);
    });
    // An ASSERT inside the lambda leaves just the lambda, so the count is asserted again before
    // the entry is used here.
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(At(read, 0).GetParameter()->GetKeyCount(), 2);
    EXPECT_NE(At(read, 0).GetParameter(), placement) << "a read object takes its own placement";

    struct Case {
        const char* text;
        uint32_t type;
        float shapeParameter;
    };
    // Missing lines leave type 1 and parameter 1. Type 7 becomes 1 on reading, unlike the scene
    // text test, which puts 7 straight into the data, and nan gives way to 1 while the valid type
    // 0 beside it is kept.
    const Case cases[] = {
        {"--PovDiffObject\n--END\n", 1, 1.0f},
        {"--PovDiffObject\nPovDiffObjectType=7\n--END\n", 1, 1.0f},
        {"--PovDiffObject\nPovDiffObjectType=0\nPovDiffObjectShapeParam=nan\n--END\n", 0, 1.0f},
        // Cut off by the end of the text: the block ends there.
        {"--PovDiffObject\nPovDiffObjectType=2\nPovDiffObjectShapeParam=0.5\n", 2, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FilterParamList_cls list(nullptr, 0);
        EXPECT_TRUE(filtertest::ReadInto(list, wxString::FromUTF8(c.text)).empty());
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(At(list, 0).DiffData().type.value, c.type);
        EXPECT_FLOAT_EQ(At(list, 0).DiffData().shapeParameter.value, c.shapeParameter);
        // These blocks carry no parameter lines, yet the object must still come with a placement
        // of ten values.
        EXPECT_EQ(At(list, 0).GetParameter()->GetDimension(), 10);
    }
}

TEST_F(PovDiffObjectTest, AddDeleteAndUndoKeepThePlacementWithItsKeys)
{
    FilterParamList_cls list(nullptr, 3);
    CommandHistory_cls& history = GetCommandHistory();
    // The history is shared by the process, so steps left by earlier work must go before Undo is
    // counted here.
    history.Clear();
    PushMenuAdd(history, list, std::make_unique<ComPovDiffObjectParamAdd_cls>(&list, -1, nullptr));
    ASSERT_EQ(list.GetCount(), 1);
    PovDiffObject_cls& added = At(list, 0);
    EXPECT_EQ(added.DiffData().type.value, 1u) << "a Box";
    // Kept across the undo and redo below, which works because the same parameter object survives
    // while its entry is out of the list.
    Parameter_cls* placement = added.GetParameter();
    const wxString name = added.GetFullName();
    placement->SetTimeDependentFlag(true);
    placement->GetValue()[1] = -0.25;
    ASSERT_TRUE(placement->CommitValue(0.5, false)); // a second key, as its own step

    // Steps come off in reverse: the first Undo takes away the second key, the next one the object
    // itself.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(placement->GetKeyCount(), 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(list.GetCount(), 0);
    history.Redo();
    history.Redo();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(At(list, 0).GetParameter(), placement) << "the same placement comes back";
    EXPECT_EQ(placement->GetKeyCount(), 2);
    EXPECT_EQ(At(list, 0).GetFullName(), name);

    // Written straight into the data without a step of its own, so the single Undo after the
    // deletion must return the object with type 2 and not the Box it was added as.
    At(list, 0).DiffData().type.value = 2;
    list.DeleteEntry(list.GetAt(0));
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(At(list, 0).GetParameter(), placement);
    EXPECT_EQ(placement->GetKeyCount(), 2);
    EXPECT_EQ(At(list, 0).DiffData().type.value, 2u) << "the settings it had";
    // The add command was given a pointer to the local list, so the history is emptied before that
    // list goes out of scope.
    history.Clear();
}

// Pixels the object marks in the stencil with front or back faces culled,
// seen along -z in an orthographic view of [-1, 1]^2.
int StencilCoverage(PovDiffObject_cls& object, const vxtest::GLTestWindow& window, GLenum culled)
{
    // Stencil starts at 0 and a drawn pixel becomes 1, so overlapping faces count once and the
    // result is an area in pixels.
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_CULL_FACE);
    glCullFace(culled);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Depth must not reject anything here, or a face hidden behind another would be missing and
    // the count would depend on more than the culled side.
    glDepthFunc(GL_ALWAYS);
    object.DrawPovObjectGL(0.0, VolumeDrawArgs(), FilterCameraRecord());
    // Puts the tests and the depth function back to GL's defaults, so the next draw in this window
    // does not inherit them.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    std::vector<unsigned char> stencil(static_cast<size_t>(window.Width() * window.Height()));
    // Rows are packed without padding, which matches a buffer of exactly width times height bytes
    // for any window width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, window.Width(), window.Height(), GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    int n = 0;
    for (unsigned char value : stencil) n += value != 0;
    return n;
}

TEST_F(PovDiffObjectTest, SolidsShowTheirFarAndNearFacesOverTheirOutline)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    // Without stencil bits in the window there would be nothing to count.
    ASSERT_GT(window.StencilBits(), 0);
    FilterParamList_cls list(nullptr, 0);
    PovDiffObject_cls& object = Add(list, 1);
    struct Case {
        const char* what;
        uint32_t type;
        float shapeParameter;
        int near, far; // expected pixels: front faces, back faces
    };
    // Unit shapes at scale 1 in a 64-pixel view of 2 units: a unit square
    // is 32 x 32, a circle of radius 0.5 about 804 pixels; a frustum seen
    // from its narrow top shows its wide bottom both ways; the plane faces
    // the viewer only, and covers the view.
    const Case cases[] = {
        {"box", 1, 1.0f, 1024, 1024},        {"sphere", 2, 1.0f, 804, 804},
        {"cylinder", 3, 1.0f, 804, 804},     {"frustum", 3, 0.5f, 804, 804},
        {"cone", 3, 0.0f, 804, 804},         {"plane", 0, 1.0f, 4096, 0},
        {"type 7 draws a box", 7, 1.0f, 1024, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One object is reused and changed in place, so each draw has to follow the current type
        // and shape parameter.
        object.DiffData().type.value = c.type;
        object.DiffData().shapeParameter.value = c.shapeParameter;
        // Culling back faces leaves the near ones. The tolerance is 4 percent plus 2 pixels, in
        // whole numbers: 1024 allows 42, 804 allows 34, and the plane's expected 0 still allows 2.
        EXPECT_NEAR(StencilCoverage(object, window, GL_BACK), c.near, c.near / 25 + 2) << "near faces";
        EXPECT_NEAR(StencilCoverage(object, window, GL_FRONT), c.far, c.far / 25 + 2) << "far faces";
    }
    // The placement scales and moves it: a box half as wide at x = 0.5.
    object.DiffData().type.value = 1;
    // Half a unit is 16 pixels, so the square face covers 16 x 16 = 256. It spans x from 0.25 to
    // 0.75 and stays inside the view, so none of it is cut off.
    Place(object, {0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0});
    EXPECT_NEAR(StencilCoverage(object, window, GL_BACK), 256, 12);
    // Off, or its parameter hidden: nothing at all.
    object.GetData()->SetValid(false);
    EXPECT_EQ(StencilCoverage(object, window, GL_BACK), 0);
    object.GetData()->SetValid(true);
    // The object is valid again by now, so the empty picture comes from the hidden parameter
    // alone.
    object.GetParameter()->SetVisible(false);
    EXPECT_EQ(StencilCoverage(object, window, GL_BACK), 0);
    EXPECT_FALSE(object.IsShownInViews());
    // It leaves depth writes off for the volume that follows.
    GLboolean depthWrites = GL_TRUE;
    // Shown again first, because the check needs a draw that really happens to leave the depth
    // mask off.
    object.GetParameter()->SetVisible(true);
    StencilCoverage(object, window, GL_BACK);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
    // glClear obeys the depth mask, so leaving it off would keep later clears in this context from
    // resetting depth.
    glDepthMask(GL_TRUE);
}

} // namespace
