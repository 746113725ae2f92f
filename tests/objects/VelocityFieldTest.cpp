// The velocity field's arrows as the views and the scene get them: the grid
// points over the clip box, the points of no velocity left out, the shafts
// and heads of the scene text with their radii and colours, what is written
// once per scene and what never is, the values a hostile file holds, and the
// real POV-Ray parsing and rendering what is written.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/PovNodeValues.h"
#include "core/SceneTime.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "objects/ObjectKinds.h"
#include "objects/VelocityField.h"
#include "support/Df3Fixture.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

// Builds small velocity volumes, runs them through the grid walk, the scene text and the view
// lines, and checks the resulting arrows by count, position, size and colour. Most inputs are
// three cubes of bytes, handed over directly or written to files and loaded into the data slots. A
// grid must be prepared before it is walked or written; writing through the box text adds a
// once-per-scene rule that lasts until the list's text caches are cleared. The fixture replaces
// global state, namely the box half extents, the data controller and the presenter, and puts it
// back or detaches it afterwards.
size_t CountOf(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// Searching backwards from position 0 can match only at the start of a line, so a shape name
// further along a line is not counted.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) lines.push_back(line);
    return lines;
}

// Three components on n^3 voxels, each voxel's value from its function.
struct Field {
    // First index the component, second the axis, the layout that PrepareGrid takes.
    uint32_t sizes[3][3];
    std::vector<uint8_t> v[3];
    // Points into v, so the blocks last only as long as this object, and a copy would still point
    // at the vectors of its source.
    const uint8_t* blocks[3];
    using Fn = std::function<uint8_t(uint32_t, uint32_t, uint32_t)>;
    Field(uint32_t n, const Fn& fx, const Fn& fy, const Fn& fz)
    {
        const Fn* fns[3] = {&fx, &fy, &fz};
        for (int c = 0; c < 3; ++c) {
            for (int a = 0; a < 3; ++a) sizes[c][a] = n;
            // Widened before multiplying, so that n^3 is not computed in 32 bits.
            v[c].resize(size_t(n) * n * n);
            for (uint32_t z = 0; z < n; ++z)
                for (uint32_t y = 0; y < n; ++y)
                    for (uint32_t x = 0; x < n; ++x) v[c][x + n * (y + n * z)] = (*fns[c])(x, y, z);
            blocks[c] = v[c].data();
        }
    }
    // The same three bytes in every voxel. Byte 128 means no velocity and 255 means 127/255, so
    // (255, 128, 128) makes every arrow point along +x.
    static Field Uniform(uint32_t n, uint8_t a, uint8_t b, uint8_t c)
    {
        return Field(n, [a](uint32_t, uint32_t, uint32_t) { return a; },
                     [b](uint32_t, uint32_t, uint32_t) { return b; }, [c](uint32_t, uint32_t, uint32_t) { return c; });
    }
};

// Keeps the three vectors the walk passes for one grid point, so they can be compared once the
// walk is over.
struct Visit {
    float p[3];
    float v[3];
    float t[3];
};

// Collects the points in the order of the walk; points that the walk leaves out make no entry.
std::vector<Visit> Walk(const VelocityGridInput& in)
{
    std::vector<Visit> visits;
    WalkVelocityGrid(in, [&](const float p[3], const float v[3], const float t[3]) {
        Visit one;
        std::copy(p, p + 3, one.p);
        std::copy(v, v + 3, one.v);
        std::copy(t, t + 3, one.t);
        visits.push_back(one);
    });
    return visits;
}

// Takes the size of component 0 for all three, so it suits only fields of equal components. The
// clip box, length and half extents keep their defaults until a test sets them. The input borrows
// the field's blocks, so the field must outlive it.
VelocityGridInput GridOf(const Field& field, int32_t count)
{
    VelocityGridInput in;
    for (int c = 0; c < 3; ++c) in.components[c] = field.blocks[c];
    for (int a = 0; a < 3; ++a) {
        in.size[a] = static_cast<int32_t>(field.sizes[0][a]);
        in.count[a] = count;
    }
    return in;
}

const double kUnitSize[3] = {1.0, 1.0, 1.0};

} // namespace

// Gives each test an empty history, a recording presenter and a box of half extent 1, in which a
// tip lies at its point plus velocity times length with no further scaling.
class VelocityField : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCommandHistory().Clear();
        SetUserPresenter(&presenter);
        RegisterObjectKinds();
        // The half extents are global, so the values found are kept for TearDown; otherwise the
        // box set here would leak into later tests.
        for (int a = 0; a < 3; ++a) savedHalf[a] = BoxHalfExtents[a];
        for (int a = 0; a < 3; ++a) BoxHalfExtents[a] = 1.0;
        savedController = GetFilterGlobals().dataController;
    }
    void TearDown() override
    {
        // Done before the members are destroyed, so the global does not keep pointing at this
        // fixture's controller.
        GetFilterGlobals().dataController = savedController;
        // The commands were made with the address of the list, so they go while the list still
        // exists.
        GetCommandHistory().Clear();
        SetUserPresenter(nullptr);
        for (int a = 0; a < 3; ++a) BoxHalfExtents[a] = savedHalf[a];
    }

    // Goes through the add command and returns the last entry of the list, or null when that entry
    // is of another type; callers assert on it before use.
    PovVelField_cls* Add()
    {
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComPovVelFieldParamAdd_cls>(&list, -1, nullptr));
        return dynamic_cast<PovVelField_cls*>(list.GetAt(list.GetCount() - 1));
    }
    // The scene text for the field over the unit box.
    std::string Text(PovVelField_cls& entry, const Field& field)
    {
        VelocityGridInput in;
        // Fills the input that WritePov then reads. Calling WritePov directly passes by the
        // once-per-scene rule of WritePovBoxText, so one entry can be written again for each case.
        EXPECT_TRUE(entry.PrepareGrid(in, field.blocks, field.sizes)) << entry.GetGridMessage();
        std::string text;
        EXPECT_TRUE(entry.WritePov(text, "0", kUnitSize, in));
        return text;
    }
    // Data slots 0-2 hold the n^3 volumes of the values; the entry reads them.
    void LoadSlots(const uint32_t sizes[3], const uint8_t values[3])
    {
        controller = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        for (int s = 0; s < 3; ++s) {
            const std::string name = "c" + std::to_string(s) + "000.df3";
            const uint8_t value = values[s];
            vxtest::WriteDf3(dir / name, sizes[s], sizes[s], sizes[s], 8,
                             [value](uint32_t, uint32_t, uint32_t) { return value; });
            DF3Seq_cls& slot = controller->GetSlot(s);
            // An assertion here leaves LoadSlots only, not the test that called it; the global
            // controller is then still the earlier one.
            ASSERT_TRUE(slot.AddFileSequence(wxString::FromUTF8((dir / name).string()), false, true));
            slot.AssignFrames();
            ASSERT_TRUE(controller->PrepareFrame(s, 0, true, true));
            ASSERT_TRUE(slot.GetCurrentFrame().HasVolume());
        }
        // Published last, when all three slots hold a volume. From here on the calls that take no
        // blocks read their components from these slots.
        GetFilterGlobals().dataController = controller.get();
    }

    FilterParamList_cls list{nullptr, 1};
    vxtest::RecordingPresenter presenter;
    vxtest::TempDir dir;
    SceneTime_cls time;
    // Declared after the scene time it was given the address of, and so destroyed before it.
    std::unique_ptr<DF3SeqCtrl_cls> controller;
    DF3SeqCtrl_cls* savedController = nullptr;
    double savedHalf[3];
};

TEST_F(VelocityField, GridPointsSitAtTheCellCentresOfTheClipBox)
{
    // Vx is not zero in any voxel, so no point is skipped and the number of visits is exactly the
    // product of the three counts.
    const Field field = Field::Uniform(4, 255, 128, 128);
    struct Case {
        int32_t count[3];
        double min[3], max[3];
        size_t points;
        float first[3], last[3];
    };
    // A point lies at min + (i + 0.5) / count * (max - min). One point between 0.2 and 0.6 falls
    // at 0.4; three between 0 and 1 start at 1/6 and end at 5/6.
    const Case cases[] = {
        {{10, 10, 10}, {0, 0, 0}, {1, 1, 1}, 1000, {0.05f, 0.05f, 0.05f}, {0.95f, 0.95f, 0.95f}},
        {{1, 1, 1}, {0.2, 0, 0.5}, {0.6, 1, 1}, 1, {0.4f, 0.5f, 0.75f}, {0.4f, 0.5f, 0.75f}},
        {{3, 2, 1}, {0, 0, 0}, {1, 1, 1}, 6, {1.0f / 6, 0.25f, 0.5f}, {5.0f / 6, 0.75f, 0.5f}},
        {{0, 10, 10}, {0, 0, 0}, {1, 1, 1}, 0, {}, {}}, // no arrows along x: none at all
    };
    for (const Case& c : cases) {
        VelocityGridInput in = GridOf(field, 1);
        std::copy(c.count, c.count + 3, in.count);
        std::copy(c.min, c.min + 3, in.min);
        std::copy(c.max, c.max + 3, in.max);
        const std::vector<Visit> visits = Walk(in);
        // Asserted because the first and last visits are read next; the case with a zero count
        // stops at the check for an empty list.
        ASSERT_EQ(visits.size(), c.points) << c.count[0] << " " << c.count[1] << " " << c.count[2];
        if (visits.empty()) continue;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(visits.front().p[a], c.first[a], 1e-6) << "axis " << a;
            EXPECT_NEAR(visits.back().p[a], c.last[a], 1e-6) << "axis " << a;
        }
        // x fastest.
        if (visits.size() > 1) EXPECT_GT(visits[1].p[0], visits[0].p[0]);
    }
    // The tip: p + v L / half extent, with v = (127/255, 0, 0).
    VelocityGridInput in = GridOf(field, 1);
    // A single point at 0.5 with length 0.5 and half extent 2 has its tip at 0.5 + 0.498 * 0.5 /
    // 2, about 0.6245.
    in.length = 0.5f;
    in.halfExtent[0] = 2.0;
    const std::vector<Visit> one = Walk(in);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].v[0], 127.0 / 255.0, 1e-6);
    EXPECT_NEAR(one[0].t[0], 0.5 + 127.0 / 255.0 * 0.5 / 2.0, 1e-6);
    // Compared exactly: a velocity of zero along y adds nothing, not even a rounding error.
    EXPECT_EQ(one[0].t[1], one[0].p[1]);
    // An empty half extent counts as 1: the tip stays a number.
    in.halfExtent[0] = 0.0;
    // Half the divisor of the case above doubles the reach of the arrow, to about 0.749.
    EXPECT_NEAR(Walk(in)[0].t[0], 0.5 + 127.0 / 255.0 * 0.5, 1e-6);
}

TEST_F(VelocityField, PointsOfNoVelocityAreSkippedAndTheWalkGoesOn)
{
    // Vx zero on x < 2 and +127/255 beyond; two points along x, two along z.
    const Field field(
        4, [](uint32_t x, uint32_t, uint32_t) -> uint8_t { return x < 2 ? 128 : 255; },
        [](uint32_t, uint32_t, uint32_t) -> uint8_t { return 128; },
        [](uint32_t, uint32_t, uint32_t) -> uint8_t { return 128; });
    VelocityGridInput in = GridOf(field, 2);
    // One point along y leaves two rows, one for each z, and each loses its first point: 2 of 4
    // remain.
    in.count[1] = 1;
    const std::vector<Visit> visits = Walk(in);
    ASSERT_EQ(visits.size(), 2u) << "the x = 0.25 point of each row has no arrow";
    for (const Visit& visit : visits) EXPECT_FLOAT_EQ(visit.p[0], 0.75f);
    EXPECT_FLOAT_EQ(visits[0].p[2], 0.25f);
    EXPECT_FLOAT_EQ(visits[1].p[2], 0.75f) << "the row after a skipped point is still walked";
}

TEST_F(VelocityField, NoGridWithoutThreeEqualUsableComponents)
{
    PovVelField_cls* entry = Add();
    ASSERT_NE(entry, nullptr);
    const Field good = Field::Uniform(4, 255, 128, 128);
    struct Case {
        const char* what;
        int component;   // whose size or block is spoilt, -1 none
        uint32_t size;   // its size along y
        bool dropBlock;  // its block is missing
        const char* why; // in the message
    };
    // Each case breaks one condition only. In the last one all three components shrink alike along
    // y, so they still agree in size and only the minimum of 2 voxels can refuse them.
    const Case cases[] = {
        {"equal", -1, 4, false, nullptr},
        {"unequal", 2, 5, false, "differ in size"},
        {"no block", 1, 4, true, "no data yet"},
        {"one voxel", -1, 1, false, "2 or more voxels"},
    };
    for (const Case& c : cases) {
        uint32_t sizes[3][3];
        const uint8_t* blocks[3];
        for (int k = 0; k < 3; ++k) {
            blocks[k] = good.blocks[k];
            for (int a = 0; a < 3; ++a) sizes[k][a] = good.sizes[k][a];
        }
        // With a component given only that one is spoilt; with -1 the size goes to all three,
        // which keeps them equal.
        if (c.component >= 0) {
            sizes[c.component][1] = c.size;
            if (c.dropBlock) blocks[c.component] = nullptr;
        } else {
            for (auto& size : sizes) size[1] = c.size;
        }
        VelocityGridInput in;
        const bool ready = entry->PrepareGrid(in, blocks, sizes);
        // A case without a reason is the one expected to be ready.
        EXPECT_EQ(ready, c.why == nullptr) << c.what;
        if (c.why) {
            EXPECT_NE(entry->GetGridMessage().Find(wxString::FromUTF8(c.why)), wxNOT_FOUND)
                << c.what << ": " << entry->GetGridMessage();
        } else {
            EXPECT_TRUE(entry->GetGridMessage().empty());
            EXPECT_EQ(entry->rowLength, 4);
            // Voxels in one slice: 4 * 4, the row length times the rows.
            EXPECT_EQ(entry->sliceSize, 16);
            EXPECT_EQ(in.count[0], 10);
        }
    }
    // Without data slots the scene gets nothing and the union leaves it out.
    PovNodeValues node;
    PovSlotBoxArgs args;
    args.node = &node;
    std::string text;
    entry->WritePovBoxText(text, args);
    EXPECT_TRUE(text.empty());
    // Giving nothing must also leave the object undeclared, or the scene would refer to a name
    // that does not exist.
    EXPECT_FALSE(entry->IsPovObjectDeclared());
    EXPECT_EQ(entry->GetSignature(), wxT("PovvelocityField::"));
}

TEST_F(VelocityField, ShaftsAndHeadsFollowLengthWidthHeadSizeAndColourMode)
{
    PovVelField_cls* entry = Add();
    ASSERT_NE(entry, nullptr);
    PovVelFieldData_cls& data = entry->FieldData();
    // Two points per axis give 2 * 2 * 2 = 8 arrows, the count of shapes in the table when none is
    // left out.
    for (int a = 0; a < 3; ++a) data.arrowNumber.values[a] = 2;
    const Field field = Field::Uniform(4, 255, 128, 128);
    // The identifiers end in the entry's own suffix followed by the node suffix that Text passes,
    // here 0.
    const std::string sfx = entry->GetIdSuffix().utf8_string() + "0";
    struct Case {
        const char* what;
        float width, head, length;
        uint32_t colourType;
        size_t cylinders, cones;
        const char* shaftRadius;
        const char* headRadius;
    };
    // The shaft radius is 0.01 times the width, so width 2 gives 0.02. At length 0.01 the arrow is
    // only about 0.005 long, shorter than its head of 0.01, so the shaft is left out and the head
    // stays. A null radius is not checked.
    const Case cases[] = {
        {"defaults", 1, 1, 0.2f, 0, 8, 8, ",0.01}", ",0.025}"},
        {"head longer than the arrow", 1, 1, 0.01f, 0, 0, 8, nullptr, ",0.025}"},
        {"wide, big heads", 2, 3, 0.2f, 0, 8, 8, ",0.02}", ",0.09}"},
        {"colour map", 1, 1, 0.2f, 1, 8, 8, nullptr, nullptr},
        {"head size 0", 1, 0, 0.2f, 0, 8, 0, ",0.01}", nullptr},
        {"width 0", 0, 1, 0.2f, 0, 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Every pass sets all four values, so nothing carries over from the case before.
        data.arrowWidth.value = c.width;
        data.arrowHeadSize.value = c.head;
        data.arrowLength.value = c.length;
        data.material.colorType.value = c.colourType;
        const std::string text = Text(*entry, field);
        const std::vector<std::string> cylinders = LinesStartingWith(text, "cylinder{");
        const std::vector<std::string> cones = LinesStartingWith(text, "cone{");
        EXPECT_EQ(cylinders.size(), c.cylinders) << c.what;
        EXPECT_EQ(cones.size(), c.cones) << c.what;
        for (const std::string& line : cylinders) {
            if (c.shaftRadius) EXPECT_NE(line.find(c.shaftRadius), std::string::npos) << c.what << ": " << line;
            EXPECT_EQ(line.find("nan"), std::string::npos);
        }
        for (const std::string& line : cones) {
            if (c.headRadius) EXPECT_NE(line.find(c.headRadius), std::string::npos) << c.what << ": " << line;
            // The first radius of the cone belongs to the end at the arrow's tip, so it must be 0.
            EXPECT_NE(line.find(",0,<"), std::string::npos) << c.what << ": the tip is a point";
        }
        // A colour map gives each shape its colour, one colour the union.
        for (const auto* shapes : {&cylinders, &cones})
            for (const std::string& line : *shapes) {
                const size_t macro = line.find(" VF_MACRO_TEX" + sfx + "(<");
                EXPECT_EQ(macro != std::string::npos, c.colourType != 0) << c.what << ": " << line;
                // The colour call has to be the last thing in the shape, with only the closing
                // brace after it.
                if (macro != std::string::npos) EXPECT_EQ(line.substr(line.size() - 3), ">)}") << line;
            }
        EXPECT_EQ(CountOf(text, "#declare OBJECT_VELOCITYFIELD_" + sfx + "=union{"), 1u) << c.what;
        EXPECT_EQ(CountOf(text, "#macro VF_MACRO_TEX" + sfx + "(CLR)"), 1u) << c.what;
        // The second scale is n/(n-1) for n = 4 voxels, 4/3. The scales come before the
        // translation, so the shift by half a box is not scaled itself.
        EXPECT_NE(text.find("\tscale<1.000000000000,1.000000000000,1.000000000000>\n\tscale<1.33333,1.33333,1.33333>"
                            "\n\ttranslate <-0.5, -0.5, -0.5>\n}\n"),
                  std::string::npos)
            << text;
    }
    // The first arrow of the defaults, from its point to the shaft's end:
    // t = 0.25 + 0.2 * 127/255, less 0.99 of the head's 0.01.
    data.arrowWidth.value = 1.0f;
    // The last case of the table left the width at 0, so the defaults are put back before the
    // exact numbers are checked.
    data.arrowHeadSize.value = 1.0f;
    data.arrowLength.value = 0.2f;
    data.material.colorType.value = 0;
    const std::string text = Text(*entry, field);
    // 0.25 + 0.2 * 127/255 is 0.349608, and taking off 0.0099 leaves 0.339708.
    EXPECT_NE(text.find("cylinder{<0.250000,0.250000,0.250000>,<0.33970"), std::string::npos) << text;
    // The base of the head lies the full 0.01 behind the tip, at 0.339608. The shaft ends 0.0001
    // further on, inside the head, so the two shapes overlap and leave no gap.
    EXPECT_NE(text.find("cone{<0.349608,0.250000,0.250000>,0,<0.33960"), std::string::npos) << text;
}

TEST_F(VelocityField, WrittenOncePerSceneAtTheRootAndAgainAfterClearing)
{
    const uint32_t sizes[3] = {4, 4, 4};
    const uint8_t values[3] = {255, 128, 128};
    LoadSlots(sizes, values);
    PovVelField_cls* entry = Add();
    ASSERT_NE(entry, nullptr);
    PovNodeValues root;
    root.suffix = "0";
    PovNodeValues child = root;
    // Starts as a copy of the root, so depth and suffix are what set the child apart.
    child.depth = 1;
    child.suffix = "01";
    PovSlotBoxArgs args;
    std::string text;

    args.node = &child;
    entry->WritePovBoxText(text, args);
    EXPECT_TRUE(text.empty()) << "a child node carries no arrows";
    // The refusal for the child must not use up the single writing of this scene, which the root
    // needs next.
    EXPECT_FALSE(entry->IsPovObjectDeclared());

    args.node = &root;
    entry->WritePovBoxText(text, args);
    EXPECT_EQ(CountOf(text, "#declare OBJECT_VELOCITYFIELD_"), 1u);
    // The default of 10 points per axis gives 1000 arrows, and with a velocity in every voxel none
    // is skipped.
    EXPECT_EQ(LinesStartingWith(text, "cone{").size(), 1000u);
    EXPECT_TRUE(entry->IsPovObjectDeclared());
    const std::string first = text;
    entry->WritePovBoxText(text, args);
    // The text is appended to, so an unchanged string means that the second call added nothing.
    EXPECT_EQ(text, first) << "once per identifier";

    list.ClearTextCaches();
    EXPECT_FALSE(entry->IsPovObjectDeclared());
    text.clear();
    entry->WritePovBoxText(text, args);
    // Equal to the first text as a whole: writing keeps nothing from the previous scene that would
    // change names or numbers.
    EXPECT_EQ(text, first) << "the next scene declares it again";

    // Switched off: nothing, and not declared.
    list.ClearTextCaches();
    entry->FieldData().SetValid(false);
    text.clear();
    entry->WritePovBoxText(text, args);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(entry->IsPovObjectDeclared());
}

TEST_F(VelocityField, ComponentsOfDifferentSizesDeclareNothing)
{
    // Slot s holds a cube of sizes[s] voxels per side, so the third component is 5 wide where the
    // others are 4.
    const uint32_t sizes[3] = {4, 4, 5};
    const uint8_t values[3] = {255, 128, 128};
    LoadSlots(sizes, values);
    PovVelField_cls* entry = Add();
    ASSERT_NE(entry, nullptr);
    PovNodeValues root;
    root.suffix = "0";
    PovSlotBoxArgs args;
    args.node = &root;
    std::string text;
    entry->WritePovBoxText(text, args);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(entry->IsPovObjectDeclared());
    EXPECT_NE(entry->GetGridMessage().Find(wxT("differ in size")), wxNOT_FOUND);
    VelocityGridInput in;
    // Without blocks given, PrepareGrid reads the data slots itself and meets the same mismatch.
    EXPECT_FALSE(entry->PrepareGrid(in));

    // Vz taken from slot 0 instead: the three agree and the arrows come.
    entry->FieldData().compZ.value = 0;
    entry->WritePovBoxText(text, args);
    // A refused attempt also counts as the one writing of the scene, even though the object is not
    // declared. Changed settings take effect only after the caches are cleared.
    EXPECT_TRUE(text.empty()) << "this scene already asked once";
    list.ClearTextCaches();
    entry->WritePovBoxText(text, args);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(entry->IsPovObjectDeclared());
}

TEST_F(VelocityField, HostileBlockIsHeldWhereTheArithmeticNeedsIt)
{
    const std::string block = "FilterValid=1\nFilterName=Hostile\nPovVelocityFiledX=7\n"
                              "PovVelocityFiledY=1\nPovVelocityFiledZ=4294967295\nPovVelFieldArrowWidth=inf\n"
                              "PovVelFieldArrowHeadSize=-3\nPovVelFieldArrowLength=nan\n"
                              "PovVelFieldArrowNumber=-3 99 2\n--END\n";
    // The section's heading goes to ReadSection as an argument, so the stream starts at the first
    // key and runs to the end mark.
    std::istringstream in(block);
    ASSERT_TRUE(list.ReadSection(in, wxT("--PovVelocityField")));
    ASSERT_EQ(list.GetCount(), 1);
    auto* entry = dynamic_cast<PovVelField_cls*>(list.GetAt(0));
    ASSERT_NE(entry, nullptr);
    PovVelFieldData_cls& data = entry->FieldData();
    // Slot numbers above 3 are held at 3, both the 7 and the largest 32-bit value.
    EXPECT_EQ(data.compX.value, 3u);
    EXPECT_EQ(data.compZ.value, 3u);
    // Numbers that are not finite fall back to the default, 1 for the width and 0.2 for the
    // length, while the finite but negative head size is raised to 0.
    EXPECT_EQ(data.arrowWidth.value, 1.0f);
    EXPECT_EQ(data.arrowHeadSize.value, 0.0f);
    EXPECT_EQ(data.arrowLength.value, 0.2f);
    EXPECT_EQ(data.arrowNumber.values[0], 0);
    // Arrow counts are held between 0 and 40, so a file cannot ask for more than 40^3 = 64000
    // arrows.
    EXPECT_EQ(data.arrowNumber.values[1], 40);
    EXPECT_EQ(data.arrowNumber.values[2], 2);
    // No arrows along x: nothing drawn or written, nothing divided by 0.
    const Field field = Field::Uniform(4, 255, 128, 128);
    // A count of 0 still makes a valid grid: Text expects both the preparation and the writing to
    // succeed, only with no shapes in the result.
    const std::string text = Text(*entry, field);
    EXPECT_EQ(LinesStartingWith(text, "cylinder{").size(), 0u);
    EXPECT_EQ(LinesStartingWith(text, "cone{").size(), 0u);
    // What the program writes reads back unchanged.
    const wxString written = entry->ToText();
    // The held values are written, not those of the file, so reading the text again has nothing
    // left to correct.
    EXPECT_NE(written.Find(wxT("PovVelFieldArrowNumber=0 40 2")), wxNOT_FOUND) << written;
    EXPECT_NE(written.Find(wxT("Parameter_")), wxNOT_FOUND) << written;
}

TEST_F(VelocityField, PovRayParsesAndRendersTheArrowsWherePlaced)
{
    struct Case {
        const char* name;
        uint32_t colourType;
        float head;
        uint8_t vx;
        // Subsurface on, diffuse 1.9 and a pure red: POV-Ray's subsurface
        // transport aborts on a lit channel of 0 or above 1.
        bool subsurface = false;
    };
    const Case cases[] = {
        {"mono", 0, 1.0f, 255},
        {"coloured", 1, 1.0f, 255},
        {"head size 0", 0, 0.0f, 255},
        {"still", 0, 1.0f, 128}, // an empty union
        {"mono under subsurface", 0, 1.0f, 255, true},
        {"coloured under subsurface", 1, 1.0f, 255, true},
    };
    for (const Case& c : cases) {
        PovVelField_cls* entry = Add();
        ASSERT_NE(entry, nullptr);
        PovVelFieldData_cls& data = entry->FieldData();
        for (int a = 0; a < 3; ++a) data.arrowNumber.values[a] = 2;
        // Width 5 gives a shaft radius of 0.05, or 0.067 after the scale of 4/3. At 1.2 units over
        // 60 pixels the shaft is then more than 6 pixels thick, enough to hit with a single probe.
        data.arrowWidth.value = 5.0f;
        data.arrowHeadSize.value = c.head;
        data.arrowLength.value = 1.0f;
        data.material.colorType.value = c.colourType;
        if (c.subsurface) {
            data.material.subsurfaceFactor.value = 0.5f;
            data.material.diffuse.value = 1.9f;
            const float red[3] = {1.0f, 0.0f, 0.0f};
            std::copy(red, red + 3, data.material.colorArray.values);
        }
        const Field field = Field::Uniform(4, c.vx, 128, 128);
        const std::string text = Text(*entry, field);
        const std::string sfx = entry->GetIdSuffix().utf8_string() + "0";
        // The camera is orthographic and looks along +z, so the image shows a square of 1.2 units
        // around the origin and a position maps to a pixel without perspective.
        std::string scene = std::string("global_settings { assumed_gamma 1.0 ") +
                            (c.subsurface ? "subsurface { samples 10, 10 } " : "") + "}\nbackground { rgb 0 }\n"
                            "camera { orthographic location <0,0,-3> look_at <0,0,0> right x*1.2 up y*1.2 }\n"
                            "light_source { <0,0,-10> rgb 1 }\n";
        scene += text;
        // The field's text only declares the union and its texture; this object places them in the
        // scene.
        scene += "union {\n\tobject { OBJECT_VELOCITYFIELD_" + sfx + "\n\t\ttexture { VELOCITYFIELD_TEX_" + sfx +
                 " }\n\t}\n}\n";
        vxtest::PovRayRunOptions options;
        options.width = options.height = 60;
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
        ASSERT_TRUE(run.Succeeded()) << c.name << "\n" << run.Describe() << "\n" << text;
        int lit = 0;
        // The background is black, so a channel sum above 30 counts a pixel as covered while a
        // faint trace does not.
        for (size_t i = 0; i < run.rgb.size(); i += 3) lit += run.rgb[i] + run.rgb[i + 1] + run.rgb[i + 2] > 30;
        // Byte 128 leaves no arrows, so the scene has to parse with an empty union and render
        // fully dark.
        if (c.vx == 128) {
            EXPECT_EQ(lit, 0) << c.name;
            continue;
        }
        EXPECT_GT(lit, 0) << c.name;
        // The arrow from (0.25, 0.25) runs along +x; its middle lies where
        // the views draw it, p n/(n-1) - 0.5 in the data box.
        const double px = 0.25 + 0.5 * (127.0 / 255.0), py = 0.25;
        const double wx = px * 4.0 / 3.0 - 0.5, wy = py * 4.0 / 3.0 - 0.5;
        // Image rows run downwards, hence the minus for y. The middle of the shaft at x = 0.499, y
        // = 0.25 goes to 0.165 and -0.167 in the box, which is pixel (38, 38).
        const int ix = static_cast<int>((wx / 1.2 + 0.5) * 60), iy = static_cast<int>((0.5 - wy / 1.2) * 60);
        const vxtest::Rgb at = run.Pixel(ix, iy);
        EXPECT_GT(at[0] + at[1] + at[2], 30) << c.name << " at " << ix << "," << iy;
        // A corner away from the arrows must stay black, which rules out an image that is lit all
        // over.
        const vxtest::Rgb corner = run.Pixel(1, 1);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << c.name;
    }
}

TEST_F(VelocityField, HeadsOpenAcrossTheLineOfSight)
{
    PovVelField_cls* entry = Add();
    ASSERT_NE(entry, nullptr);
    PovVelFieldData_cls& data = entry->FieldData();
    data.arrowHeadSize.value = 2.0f;
    // Vx and Vy both +127/255: the arrows run along (1, 1, 0).
    const Field field = Field::Uniform(4, 255, 255, 128);
    VelocityGridInput in = GridOf(field, 2);
    struct Case {
        const char* what;
        double direction[3];
        size_t arrows;
    };
    // Length of each component of a unit vector along (1, 1, 0), the direction of the arrows
    // themselves.
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"seen from the front", {0, 0, -1}, 8},
        {"seen from the side", {1, 0, 0}, 8},
        {"seen end on", {s, s, 0}, 0}, // no side to open to
    };
    for (const Case& c : cases) {
        std::vector<float> vertices, colours;
        entry->BuildArrowLines(in, c.direction, vertices, colours);
        // Three lines of two vertices with three coordinates make 18 floats per arrow, so 8 arrows
        // give 144.
        ASSERT_EQ(vertices.size(), c.arrows * 18) << c.what << ": three lines of two vertices each";
        EXPECT_TRUE(colours.empty()) << "one colour for all";
        for (size_t i = 0; i + 18 <= vertices.size(); i += 18) {
            // The first line runs from the point to the tip, the other two from the tip to the
            // ends of the head. The tip is therefore vertices 1, 2 and 4, and the head's ends are
            // vertices 3 and 5.
            const float* p = &vertices[i];
            const float* t = &vertices[i + 3];
            const float* a = &vertices[i + 9];
            const float* b = &vertices[i + 15];
            EXPECT_EQ(vertices[i + 6], t[0]);
            double across = 0.0, along = 0.0, width = 0.0, back = 0.0;
            double u[3];
            const double ul = std::hypot(t[0] - p[0], t[1] - p[1], t[2] - p[2]);
            // Unit vector from the point to the tip, so the projections below come out as lengths.
            for (int k = 0; k < 3; ++k) u[k] = (t[k] - p[k]) / ul;
            for (int k = 0; k < 3; ++k) {
                const double d = a[k] - b[k];
                across += d * c.direction[k];
                along += d * u[k];
                width += d * d;
                // Measures from the tip to the middle between the head's two ends, along the
                // arrow; a negative value lies behind the tip.
                back += ((a[k] + b[k]) / 2.0 - t[k]) * u[k];
            }
            EXPECT_NEAR(across, 0.0, 1e-6) << c.what << ": the head lies across the line of sight";
            EXPECT_NEAR(along, 0.0, 1e-6) << c.what;
            EXPECT_NEAR(std::sqrt(width), 0.04 * 2.0, 1e-6) << c.what << ": 0.02 each side, times the head size";
            EXPECT_NEAR(back, -0.04 * 2.0, 1e-6) << c.what << ": the head's base lies behind the tip";
        }
    }
    // In a colour mode every vertex carries its arrow's colour.
    data.material.colorType.value = 1;
    std::vector<float> vertices, colours;
    const double front[3] = {0, 0, -1};
    entry->BuildArrowLines(in, front, vertices, colours);
    // Four floats of colour for every three of position: 48 vertices need 192 colour values.
    EXPECT_EQ(colours.size() / 4, vertices.size() / 3);
}
