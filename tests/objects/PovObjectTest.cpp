/*
 * Checks the POV object filter in two ways. The text half writes objects into filter lists, reads
 * the text back and compares bytes, values and placements, then runs add, delete, undo and redo
 * against the shared command history. The OpenGL half runs the drawing helpers in feedback mode:
 * Capture sets a fixed projection, calls the drawing code, and turns the returned tokens into
 * scene coordinates and colours that the tests measure. Line and polygon tests depend on the order
 * or extent of what is drawn, so a change in drawing order can fail them although the picture
 * looks the same. The drawing tests need a ready GL window before anything is captured.
 */
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include "core/CameraRecord.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "objects/ObjectKinds.h"
#include "objects/PovObject.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace {

const char* const kObjectKeys[] = {"PovObjectType=",        "TextAdjustType=",       "TextFaceCamera=",
                                   "PovObjectStr=",         "PovObjectTextFontDesc=", "PovObjectPath=",
                                   "PovObjectClipping=",    "PovObjectMeshOffset=",  "PovObjectOpen=",
                                   "PovObjectShapeParam=",  "PovObjectMaterialType=", "PovObjectPluginType=",
                                   "PovObjectPluginTree=",  "PovObjectPluginQuality="};

// Registers the object kinds before each test, so that lists can create objects from a record or
// from text.
class PovObjectText : public ::testing::Test {
protected:
    void SetUp() override { RegisterObjectKinds(); }

    // Index -1 appends: kinds added in the order 0, 1, 2 are later found at those same indexes.
    // The reference stays useful only as long as the list keeps the object.
    PovObject_cls& Add(FilterParamList_cls& list, uint32_t kind)
    {
        PovObjectData_cls record(&list, true, kind);
        return static_cast<PovObject_cls&>(*record.CreateFilter(-1, list));
    }
    // The cast to a reference throws std::bad_cast when the entry is of another class, so a wrong
    // entry ends the test instead of being read as an object.
    PovObject_cls& ObjectAt(FilterParamList_cls& list, int32_t index)
    {
        return dynamic_cast<PovObject_cls&>(*list.GetAt(index));
    }
};

// Splits on newlines after cutting off the last one, so "a\nb\n" gives two lines and no empty
// third. Anything after the last newline is dropped, and text without a newline loses its whole
// content.
std::vector<wxString> Lines(const wxString& text)
{
    std::vector<wxString> lines;
    // The '\0' turns off wxSplit's escape character; with the default, a backslash before a
    // separator would join two lines and be lost.
    for (const wxString& line : wxSplit(text.BeforeLast('\n'), '\n', '\0')) lines.push_back(line);
    return lines;
}

wxString ListText(FilterParamList_cls& list)
{
    wxString text;
    for (int32_t i = 0; i < list.GetCount(); ++i) text += list.GetAt(i)->ToText();
    return text;
}

TEST_F(PovObjectText, EveryKindWritesItsSectionInOrderAndReadsBackTheSameBytes)
{
    FilterParamList_cls written(nullptr, 1);
    for (uint32_t kind = 0; kind < PovObjectData_cls::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        PovObject_cls& object = Add(written, kind);
        const double* placement = object.GetParameter()->GetValue();
        // Eleven values: position (0 to 2), scale (3 to 5), four angles (6 to 9) and a last one
        // that starts at 1.
        const std::vector<double> expected = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(std::vector<double>(placement, placement + 11), expected);
        EXPECT_EQ(object.GetSignature(), wxT("PovObject::"));

        const std::vector<wxString> lines = Lines(object.ToText());
        // At least 65 lines are required, which keeps the fixed indexes below, up to 62, inside
        // the vector. It is an ASSERT because going on with a shorter vector would read past its
        // end.
        ASSERT_GT(lines.size(), 3u + 14u + 45u + 2u);
        EXPECT_EQ(lines[0], wxT("--PovObject"));
        EXPECT_TRUE(lines[1].StartsWith(wxT("FilterValid=")));
        EXPECT_TRUE(lines[2].StartsWith(wxT("FilterName=")));
        for (size_t k = 0; k < 14; ++k) EXPECT_TRUE(lines[3 + k].StartsWith(kObjectKeys[k])) << lines[3 + k];
        EXPECT_EQ(lines[3], wxString::Format(wxT("PovObjectType=%u"), kind));
        EXPECT_TRUE(lines[17].StartsWith(wxT("TexColorType="))) << lines[17];
        // The 45 texture lines fill indexes 17 to 61, so the placement's text has to begin exactly
        // at 62.
        for (size_t k = 17; k < 17 + 45; ++k) EXPECT_TRUE(lines[k].StartsWith(wxT("Tex"))) << lines[k];
        EXPECT_TRUE(lines[62].StartsWith(wxT("Parameter_"))) << lines[62];
        EXPECT_EQ(lines.back(), wxT("--END"));
    }
    // The wire frame is lit mostly by the ambient light.
    EXPECT_FLOAT_EQ(ObjectAt(written, 6).ObjectData().material.diffuse.value, 0.2f);
    EXPECT_FLOAT_EQ(ObjectAt(written, 6).ObjectData().material.ambient.value, 0.8f);
    // Kind 1 keeps the diffuse default of the shared texture data; comparing with a fresh record
    // avoids repeating that number here.
    EXPECT_FLOAT_EQ(ObjectAt(written, 1).ObjectData().material.diffuse.value, FilterWithTextureData_cls().diffuse.value);

    // Keys, a material line and items survive the trip, whatever the locale.
    PovObject_cls& moved = ObjectAt(written, 3);
    moved.ObjectData().shapeParameter.value = 0.25f;
    moved.ObjectData().material.roughness.value = 0.125f;
    // The flag goes first so that the commit at 0.5 adds a second key beside the existing one. The
    // key count of 2 checked after reading depends on this order.
    moved.GetParameter()->SetTimeDependentFlag(true);
    // GetValue hands out the live array: the two writes change the placement in place, and
    // CommitValue then stores them as a key at time 0.5.
    double* value = moved.GetParameter()->GetValue();
    value[0] = 0.5;
    value[5] = 2.5;
    moved.GetParameter()->CommitValue(0.5, false);
    const wxString text = ListText(written);

    FilterParamList_cls read(nullptr, 1);
    // Both the reading and the second writing run inside the lambda, so a number parsed or printed
    // with a decimal comma would break the byte comparison.
    vxtest::WithCommaLocale([&] {
        EXPECT_TRUE(filtertest::ReadInto(read, text).empty());
        ASSERT_EQ(read.GetCount(), written.GetCount());
        EXPECT_EQ(ListText(read), text);
    });
    // Asserted again because a failed ASSERT inside the lambda leaves just the lambda; without
    // this line the test would go on to index 3 of a short list.
    ASSERT_EQ(read.GetCount(), written.GetCount());
    EXPECT_EQ(ObjectAt(read, 3).GetParameter()->GetKeyCount(), 2);
    EXPECT_NE(ObjectAt(read, 3).GetParameter(), moved.GetParameter()) << "a read object takes its own placement";
}

TEST_F(PovObjectText, HostileAndShortSectionsReadAsSafeObjects)
{
    // The section text, then the kind and plugin tree expected after reading it.
    struct Case {
        const char* text;
        uint32_t kind;
        uint32_t tree;
    };
    // Missing keys and values out of range must both end at the defaults: in the second case kind
    // 99 becomes 1 and tree 7 becomes 0. The third case shows that kind 8 and tree 2 are in range
    // and are kept.
    const Case cases[] = {
        {"--PovObject\n--END\n", 1, 0},
        {"--PovObject\nPovObjectType=99\nPovObjectPluginTree=7\nPovObjectPluginQuality=5\n--END\n", 1, 0},
        {"--PovObject\nPovObjectType=8\nPovObjectPluginTree=2\n--END\n", 8, 2},
        // Cut off by the end of the text: the block ends there.
        {"--PovObject\nPovObjectType=2\n", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FilterParamList_cls list(nullptr, 0);
        EXPECT_TRUE(filtertest::ReadInto(list, wxString::FromUTF8(c.text)).empty());
        ASSERT_EQ(list.GetCount(), 1);
        PovObjectData_cls& data = ObjectAt(list, 0).ObjectData();
        EXPECT_EQ(data.kind.value, c.kind);
        EXPECT_EQ(data.pluginTree.value, c.tree);
        // Quality has two accepted values, 0 and 1, so the 5 in the second case may not come
        // through.
        EXPECT_LT(data.pluginQuality.value, 2u);
    }
}

TEST_F(PovObjectText, TextHoldingBlockWordsTakesNoOtherSetting)
{
    FilterParamList_cls written(nullptr, 0);
    PovObject_cls& object = Add(written, 5);
    // Written raw, the third line would end the section early, and the two after it look like
    // settings. The round trip therefore needs newlines, quotes and backslashes to be encoded on
    // writing and restored on reading.
    const wxString hostile = wxT("one\n\"two\" \\ three\n--END\nFilterValid=0\nPovObjectType=7");
    object.ObjectData().text.SetValue(hostile);
    const wxString text = object.ToText();

    FilterParamList_cls read(nullptr, 0);
    EXPECT_TRUE(filtertest::ReadInto(read, text).empty());
    ASSERT_EQ(read.GetCount(), 1);
    PovObjectData_cls& data = ObjectAt(read, 0).ObjectData();
    EXPECT_EQ(data.text.GetValue(), hostile);
    // The checks on kind and validity show that neither PovObjectType=7 nor FilterValid=0 inside
    // the text was taken as a setting.
    EXPECT_EQ(data.kind.value, 5u);
    EXPECT_TRUE(data.IsValid());
}

TEST_F(PovObjectText, NotANumberKeyIsRefused)
{
    FilterParamList_cls written(nullptr, 0);
    Add(written, 1);
    std::vector<wxString> lines = Lines(ListText(written));
    // The key line follows the count line: time, dimension, type, then the
    // values, the sixth of which is scaleZ.
    bool spoilt = false;
    // Stops at the first count line, so one key is changed. The bound i + 1 keeps the following
    // line in range when the count line comes last.
    for (size_t i = 0; i + 1 < lines.size() && !spoilt; ++i) {
        if (!lines[i].StartsWith(wxT("itemnum "))) continue;
        wxArrayString words = wxSplit(lines[i + 1], ' ', '\0');
        // Three leading words plus eleven values make 14, and the line has to hold more than that.
        // Index 8 used below is then in range.
        ASSERT_GT(words.size(), 3u + 11u) << lines[i + 1];
        const size_t firstValue = 3;
        // Confirms that the word about to be replaced is scaleZ with its default of 1; a changed
        // key layout fails here rather than spoiling some other number.
        ASSERT_EQ(words[firstValue + 5], wxT("1"));
        words[firstValue + 5] = wxT("nan");
        lines[i + 1] = wxJoin(words, ' ', '\0');
        spoilt = true;
    }
    // Without a changed key the rest would pass on ordinary text and prove nothing.
    ASSERT_TRUE(spoilt);
    wxString text;
    for (const wxString& line : lines) text += line + wxT("\n");
    FilterParamList_cls read(nullptr, 0);
    // The result is left unchecked, since the test is about the object: it must still be created,
    // with finite numbers in its placement.
    filtertest::ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    const double* value = ObjectAt(read, 0).GetParameter()->GetValue();
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(std::isfinite(value[i])) << i;
}

TEST_F(PovObjectText, DeleteUndoneBringsBackTheSamePlacementWithItsKeys)
{
    FilterParamList_cls list(nullptr, 2);
    CommandHistory_cls& history = GetCommandHistory();
    // The history is shared beyond this test, so steps left by earlier ones must go before undo
    // calls are counted.
    history.Clear();
    for (uint32_t kind = 0; kind < PovObjectData_cls::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        // Taken anew for each kind, because the table may keep placements from earlier rounds; the
        // later checks compare growth, not absolute size.
        const int32_t tableBefore = SlotParameterTable::Size(kKindObject, 2);
        PushObjectAdd(history, list, kind);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(SlotParameterTable::Size(kKindObject, 2), tableBefore + 1) << "one placement per add";
        EXPECT_EQ(ObjectAt(list, 0).ObjectData().kind.value, kind);
        EXPECT_TRUE(ObjectAt(list, 0).IsSelected());
        // Kept through delete, undo and redo to compare identity. Equal values in a newly made
        // placement would not be enough.
        Parameter_cls* placement = ObjectAt(list, 0).GetParameter();
        placement->SetTimeDependentFlag(true);
        placement->GetValue()[1] = 0.75;
        // The history now holds two steps, add and key; the deletion below becomes the third. The
        // three undos take them back in reverse, so the key count falls to 1 before the list
        // becomes empty.
        ASSERT_TRUE(placement->CommitValue(0.5, false)); // a second key, as its own step

        list.DeleteEntry(list.GetAt(0));
        EXPECT_EQ(list.GetCount(), 0);
        ASSERT_TRUE(history.Undo());
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(ObjectAt(list, 0).GetParameter(), placement);
        EXPECT_EQ(placement->GetKeyCount(), 2);
        EXPECT_EQ(ObjectAt(list, 0).ObjectData().kind.value, kind);
        // The key and the add undone, then redone: the same placement again.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(placement->GetKeyCount(), 1);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(list.GetCount(), 0);
        // Two redos bring back the add and then the key, stopping before the deletion, so the
        // object is in the list again with both keys.
        history.Redo();
        history.Redo();
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(ObjectAt(list, 0).GetParameter(), placement);
        EXPECT_EQ(placement->GetKeyCount(), 2);
        EXPECT_EQ(SlotParameterTable::Size(kKindObject, 2), tableBefore + 1) << "undo and redo take no new placement";
        // Empties the list first and then drops the remaining steps, so the next kind starts with
        // no entry and no history that refers to this object.
        list.RemoveAt(0);
        history.Clear();
    }
}

TEST_F(PovObjectText, OnlyAValidObjectMappedByValueFollowsTheData)
{
    FilterParamList_cls list(nullptr, 0);
    PovObject_cls& object = Add(list, 1);
    const uint32_t dims[3] = {2, 2, 2};
    // A 2 x 2 x 2 volume needs eight bytes, all zero here.
    const uint8_t voxels[8] = {};
    object.ReadVoxels(voxels, dims, 0);
    EXPECT_FALSE(object.IsDirty()) << "the apply pass brought the mapping to the frame";
    object.ObjectData().SetValid(false);
    EXPECT_FALSE(object.IsDirty());
    object.ObjectData().SetValid(true);
    // Changed only after validity is restored, so that the last check tests the mapping type and
    // not the invalid state left from the step before.
    object.ObjectData().material.mappingType.value = 1;
    EXPECT_FALSE(object.IsDirty());
}

// ---- OpenGL: outlines counted in feedback mode

struct Segment {
    std::array<double, 3> a;
    std::array<double, 3> b;
    // Colour of end a; Capture reads the colour of end b as well but does not keep it.
    std::array<float, 4> colour;
};

// Each list keeps the order in which GL returned its primitives. Tests use this to tell the green
// pass from the yellow one and an arrow's shaft from its head.
struct Captured {
    std::vector<Segment> lines;
    std::vector<std::array<double, 3>> points;
    // Each polygon's vertices and its first vertex's colour.
    std::vector<std::pair<std::vector<std::array<double, 3>>, std::array<float, 4>>> polygons;
};

// Half the width of the captured cube. The projection and the way back in Capture must use the
// same value, and shapes must fit inside, since GL clips what lies beyond; the grid reaches 13.
constexpr double kReach = 16.0;

// Feedback under an orthographic projection of [-16, 16]^3 onto the window,
// turned back into scene coordinates.
template <typename Draw> Captured Capture(const vxtest::GLTestWindow& window, Draw draw)
{
    // A line takes 15 values: a token and two vertices of seven. The largest outline here, 1260
    // lines, needs 18900 of the 262144. On overflow glRenderMode returns a negative count, the
    // loop below does not run, and the capture comes back empty.
    std::vector<GLfloat> buffer(1 << 18);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kReach, kReach, -kReach, kReach, -kReach, kReach);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The buffer has to be given before feedback mode is entered. GL_3D_COLOR yields x, y, z and
    // four colour components for each vertex.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, which bounds the parsing below.
    const GLint used = glRenderMode(GL_RENDER);
    Captured out;
    // Reads one vertex at i and moves i on by its seven values, so calls must follow the order of
    // the buffer.
    auto vertex = [&](GLint& i, std::array<double, 3>& p, std::array<float, 4>& c) {
        // Window to scene: x at half the width gives (0.5 * 2 - 1) * 16 = 0, and at the full width
        // 16. This takes the viewport to cover the window from its origin.
        p[0] = (buffer[i] / window.Width() * 2.0 - 1.0) * kReach;
        p[1] = (buffer[i + 1] / window.Height() * 2.0 - 1.0) * kReach;
        // The near plane lies at z = +16 here, so depth 0 must become 16 and depth 1 become -16;
        // hence the minus sign.
        p[2] = -(buffer[i + 2] * 2.0 - 1.0) * kReach;
        for (int k = 0; k < 4; ++k) c[k] = buffer[i + 3 + k];
        i += 7;
    };
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        std::array<float, 4> colour{};
        // GL sends the reset token in place of the line token where the stipple pattern restarts.
        // Both carry two vertices, so they are read alike.
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            Segment s;
            vertex(i, s.a, s.colour);
            vertex(i, s.b, colour);
            out.lines.push_back(s);
        } else if (token == GL_POINT_TOKEN) {
            std::array<double, 3> p;
            vertex(i, p, colour);
            out.points.push_back(p);
        } else if (token == GL_POLYGON_TOKEN) {
            // A polygon token is followed by its vertex count, then the vertices.
            const GLint count = static_cast<GLint>(buffer[i++]);
            std::vector<std::array<double, 3>> corners(static_cast<size_t>(count));
            std::array<float, 4> first{};
            for (GLint k = 0; k < count; ++k) vertex(i, corners[static_cast<size_t>(k)], k == 0 ? first : colour);
            out.polygons.emplace_back(corners, first);
        } else {
            // The length of an unknown entry is not known, so the position of the next token is
            // lost and parsing has to stop.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return out;
}

// Compares each axis on its own, so the accepted region is a small cube around the point, not a
// sphere.
bool Near(const std::array<double, 3>& p, double x, double y, double z, double tolerance = 1e-3)
{
    return std::abs(p[0] - x) < tolerance && std::abs(p[1] - y) < tolerance && std::abs(p[2] - z) < tolerance;
}

// Copies the arguments of SetScale and Draw and draws nothing itself, so lines captured around it
// come from the outline code. A later call overwrites the values; draws tells how many there were.
class RecordingGizmo : public ObjectGizmo {
public:
    void SetScale(double x, double y, double z) override { scale = {x, y, z}; }
    void Draw(const double* position, double size, int name, const double*, const CameraRecord_cls& record,
              int style, const double* angles) override
    {
        ++draws;
        at = {position[0], position[1], position[2]};
        drawnSize = size;
        selectionName = name;
        frame = record.frame;
        drawStyle = style;
        // Copied one by one because the caller's array need not outlive the call.
        for (int i = 0; i < 4; ++i) turned[i] = angles[i];
    }
    int draws = 0;
    std::array<double, 3> scale{};
    std::array<double, 3> at{};
    double drawnSize = 0.0;
    int selectionName = 0;
    OrientFrame_cls frame;
    // Starts at a value no test passes, so a Draw that never came cannot look like a match.
    int drawStyle = -1;
    std::array<double, 4> turned{};
};

TEST(PovObjectOutline, PlacementMapsModelPointsInTheObjectOrder)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    // Scale, then turn, then move: (0.5, 0, 0) doubles to (1, 0, 0), turns 90 degrees about z to
    // (0, 1, 0), and moves by (1, 2, 3) to (1, 3, 3).
    const double placement[11] = {1, 2, 3, 2, 2, 2, 90, 0, 0, 0, 1};
    for (const double* extra : {static_cast<const double*>(nullptr)}) {
        const Captured c = Capture(window, [&] {
            PovObjectCommon_cls::ApplyObjectTransform(placement, extra);
            glBegin(GL_POINTS);
            glVertex3d(0.5, 0.0, 0.0);
            glEnd();
        });
        ASSERT_EQ(c.points.size(), 1u);
        EXPECT_TRUE(Near(c.points[0], 1.0, 3.0, 3.0)) << c.points[0][0] << " " << c.points[0][1] << " " << c.points[0][2];
    }
    // The fourth angle turns first (about z), then the third about y: the
    // point (0.5, 0, 0) goes to (0, 0.5, 0) and stays on the y axis.
    const double turned[11] = {0, 0, 0, 1, 1, 1, 0, 0, 45, 90, 1};
    // The reverse order would be noticed: 45 degrees about y first and then 90 about z would put
    // the point near (0, 0.354, -0.354).
    const Captured c = Capture(window, [&] {
        PovObjectCommon_cls::ApplyObjectTransform(turned, nullptr);
        glBegin(GL_POINTS);
        glVertex3d(0.5, 0.0, 0.0);
        glEnd();
    });
    ASSERT_EQ(c.points.size(), 1u);
    EXPECT_TRUE(Near(c.points[0], 0.0, 0.5, 0.0));
}

TEST(PovObjectOutline, EveryKindDrawsItsOutlineInGreenAndYellow)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    struct Case {
        int kind;
        float shape;
        size_t segments; // per colour
    };
    // Counts are for one colour. A cylinder has two loops of 24 and 12 sides, 60 in all; shape 0
    // removes the top loop and leaves 36. Kinds 6, 7, 8 and 42 expect the same 12 edges as the
    // box.
    const Case cases[] = {
        {0, 1.0f, 28},                 // 14 lines along x, 14 along y
        {1, 1.0f, 12},                 // two 4-segment strips and the 4 vertical edges
        {2, 1.0f, 17 * 18 + 18 * 18},  // latitude loops and meridian strips
        {3, 1.0f, 24 + 24 + 12},       // bottom loop, top loop, side lines
        {3, 0.0f, 24 + 12},            // a cone: no top loop
        {4, 0.5f, 60 + 36},            // the shaft cylinder and the head cone
        {5, 1.0f, 0},                  // draws itself
        {6, 1.0f, 12}, {7, 1.0f, 12}, {8, 1.0f, 12}, {42, 1.0f, 12},
    };
    const double placement[11] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};
    const double sameScale[3] = {1, 1, 1};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << k.kind << " shape " << k.shape);
        const Captured c = Capture(window, [&] {
            PovObjectCommon_cls::DrawWireShape(sameScale, nullptr, placement, k.kind, k.shape);
        });
        ASSERT_EQ(c.lines.size(), 2 * k.segments);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // The outline comes complete in green and then again in yellow, so the first half of
            // the lines is green: 0 to 11 of a box's 24. Red tells them apart, 0.5 against 1.
            const bool green = i < k.segments;
            EXPECT_FLOAT_EQ(c.lines[i].colour[0], green ? 0.5f : 1.0f);
            EXPECT_FLOAT_EQ(c.lines[i].colour[2], 0.5f);
        }
    }

    // The grid spans 26 units in z = 0; the cone's sides meet at its tip.
    const Captured grid = Capture(window, [&] { PovObjectCommon_cls::DrawWireGrid(); });
    for (const Segment& s : grid.lines) {
        const double length = std::hypot(s.a[0] - s.b[0], s.a[1] - s.b[1]);
        EXPECT_NEAR(length, 26.0, 1e-3);
        EXPECT_NEAR(s.a[2], 0.0, 1e-3);
    }
    const Captured cone = Capture(window, [&] { PovObjectCommon_cls::DrawWireCylinder(0.0f); });
    int toTip = 0;
    // Counts end b alone, so the side lines must be drawn from the base towards the tip at z =
    // 0.5.
    for (const Segment& s : cone.lines) toTip += Near(s.b, 0.0, 0.0, 0.5) ? 1 : 0;
    EXPECT_EQ(toTip, 12);

    // The arrow's head base sits at 0.6 - 0.6 h; with h = 0 it is a point at 0.6.
    struct Head {
        float share;
        double base;
    };
    for (const Head& h : {Head{0.5f, 0.3}, Head{0.0f, 0.6}}) {
        // The 96 lines come in a fixed order: 0 to 59 the shaft, 60 to 83 the loop at the head's
        // base, 84 to 95 the head's sides. The loops below rely on these ranges.
        const Captured arrow = Capture(window, [&] { PovObjectCommon_cls::DrawWireArrow(h.share); });
        ASSERT_EQ(arrow.lines.size(), 96u);
        // Both start beyond the arrow's range of -0.6 to 0.6, so the first line read replaces
        // them.
        double shaftTop = -1.0, headBase = 1.0;
        for (size_t i = 0; i < 60; ++i) shaftTop = std::max({shaftTop, arrow.lines[i].a[2], arrow.lines[i].b[2]});
        for (size_t i = 60; i < 84; ++i) headBase = std::min(headBase, arrow.lines[i].a[2]);
        EXPECT_NEAR(headBase, h.base, 1e-3) << h.share;
        EXPECT_NEAR(shaftTop, h.base, 1e-3) << "the shaft reaches the head";
        for (size_t i = 0; i < 60; ++i) EXPECT_GE(std::min(arrow.lines[i].a[2], arrow.lines[i].b[2]), -0.6 - 1e-3);
    }
}

TEST(PovObjectOutline, ScalingInProgressShowsTheYellowOutlineScaled)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    const double placement[11] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};
    // A doubling along x while the placement keeps scale 1: the box's half width of 0.5 stays in
    // the green outline and becomes 1.0 in the yellow one.
    const double dragScale[3] = {2, 1, 1};
    const Captured c = Capture(window, [&] { PovObjectCommon_cls::DrawWireShape(dragScale, nullptr, placement, 1, 1.0f); });
    ASSERT_EQ(c.lines.size(), 24u);
    double greenX = 0.0, yellowX = 0.0;
    for (size_t i = 0; i < 12; ++i) greenX = std::max(greenX, c.lines[i].a[0]);
    for (size_t i = 12; i < 24; ++i) yellowX = std::max(yellowX, c.lines[i].a[0]);
    EXPECT_NEAR(greenX, 0.5, 1e-3);
    EXPECT_NEAR(yellowX, 1.0, 1e-3);
}

TEST(PovObjectOutline, SolidBoxHasSixQuadsFacingOutwards)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    // Culled faces produce no feedback, and the area sum below needs all six.
    glDisable(GL_CULL_FACE);
    // One light from +x, no ambient: only the face whose normal points +x is lit.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat direction[4] = {1, 0, 0, 0};
    const GLfloat black[4] = {0, 0, 0, 1};
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    const Captured c = Capture(window, [&] {
        // GL transforms a light's position by the current modelview matrix, so this is set after
        // Capture has loaded the identity and before the scaling. The final 0 makes it a
        // direction.
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glScaled(3.0, 3.0, 3.0); // GL_NORMALIZE keeps the normals unit length
        PovObjectCommon_cls::DrawSolidBox();
    });
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    // DrawSolidBox has to leave GL_NORMALIZE as it was, which is off here.
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    double area = 0.0;
    int lit = 0;
    // A driver may return quads whole or as triangles, so the test measures area and does not
    // count polygons.
    for (const auto& [corners, colour] : c.polygons) {
        ASSERT_GE(corners.size(), 3u);
        bool onPlusX = true;
        // Half the box's size times 3 is 1.5, so a polygon with all its corners at x = 1.5 lies on
        // the +x face.
        for (const auto& p : corners) onPlusX = onPlusX && std::abs(p[0] - 1.5) < 1e-3;
        // Full diffuse light gives 1 where the normal points along +x and 0 elsewhere. A reversed
        // normal would swap this on the two x faces.
        EXPECT_EQ(colour[0] > 0.9f, onPlusX);
        lit += onPlusX ? 1 : 0;
        // Fan area of the polygon, to count the surface covered.
        for (size_t k = 1; k + 1 < corners.size(); ++k) {
            std::array<double, 3> u{}, v{};
            for (int a = 0; a < 3; ++a) {
                u[a] = corners[k][a] - corners[0][a];
                v[a] = corners[k + 1][a] - corners[0][a];
            }
            // Half the length of the cross product is the area of one fan triangle.
            area += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
        }
    }
    EXPECT_GE(lit, 1);
    EXPECT_NEAR(area, 6.0 * 9.0, 1e-2) << "six faces of a 3-unit cube";
}

TEST(PovObjectOutline, SelectedObjectPlacesTheManipulatorAtItsPosition)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    const double placement[11] = {1, 2, 3, 1, 1, 1, 90, 0, 0, 0, 1};
    // Added to the position, so the manipulator is expected at x = 1 + 0.5 = 1.5.
    const double offset[3] = {0.5, 0, 0};
    // Added angle by angle to those of the placement: {90, 0, 0, 0} and {0, 10, 0, 0} give {90,
    // 10, 0, 0}.
    const double extraAngles[4] = {0, 10, 0, 0};
    const double sameScale[3] = {1, 1, 1};
    // Turning the outline off removes the box's 24 lines but must leave the manipulator, drawn
    // once with the same values.
    for (bool noOutline : {false, true}) {
        RecordingGizmo gizmo;
        const Captured c = Capture(window, [&] {
            PovObjectCommon_cls::DrawShape(gizmo, offset, 3.0, 7, sameScale, extraAngles, placement, 1, 1.0f, noOutline,
                                           2);
        });
        EXPECT_EQ(c.lines.size(), noOutline ? 0u : 24u);
        ASSERT_EQ(gizmo.draws, 1);
        EXPECT_EQ(gizmo.scale, (std::array<double, 3>{1, 1, 1}));
        EXPECT_EQ(gizmo.at, (std::array<double, 3>{1.5, 2, 3}));
        // The size of 3 passed in reaches the manipulator doubled.
        EXPECT_DOUBLE_EQ(gizmo.drawnSize, 6.0);
        EXPECT_EQ(gizmo.selectionName, 7);
        EXPECT_EQ(gizmo.drawStyle, 2);
        EXPECT_EQ(gizmo.turned, (std::array<double, 4>{90, 10, 0, 0}));
        // Axis view 2 looks along -x with z up; turned 90 degrees about z it looks along +y.
        EXPECT_NEAR(gizmo.frame.direction[0], 0.0, 1e-5);
        EXPECT_NEAR(gizmo.frame.direction[1], 1.0, 1e-5);
        EXPECT_NEAR(gizmo.frame.up[2], 1.0, 1e-5);
    }
}

} // namespace
