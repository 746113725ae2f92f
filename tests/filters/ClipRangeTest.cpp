// The clip range a filter list gives a target: clipping boxes relative to
// each other, cross sections cutting at their slice, the stop at the asking
// entry, and the tracking correction when clip boxes do not follow the data.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filters/FilterClipping.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"

using namespace filtertest;

namespace {

using Box = std::array<double, 6>;

// Adds a clipping box whose six numbers are the lower corner and then the upper corner. Target and
// validity are set on the settings first, because the entry is created from them.
FilterClipping_cls& AddClip(FilterParamList_cls& list, const wxString& target, const Box& box, bool valid = true)
{
    FilterClippingData_cls settings(&list, true);
    settings.target.SetValue(target);
    settings.SetValid(valid);
    Parameter_cls* parameter = settings.GetParameter();
    parameter->ClearKeys(box.data());
    auto* entry = settings.CreateFilter(-1, list);
    return static_cast<FilterClipping_cls&>(*entry);
}

// A cross section as far as clip ranges see it.
class SectionStandIn : public FilterBase_cls {
public:
    // Name and validity are set in the body, when the base and both members have been built. The
    // clip range sees this entry through its name, its kind, its validity and the cut it hands
    // out.
    SectionStandIn(FilterParamList_cls* list, const FilterSectionClip& cut, bool valid) : FilterBase_cls(list), clip(cut)
    {
        data.SetValid(valid);
        InitName(list, wxT("Cross-section"), kKindCrossSection);
    }
    FilterData_cls* GetData() override { return &data; }
    wxString GetSignature() override { return wxT("Section::"); }
    FilterSectionClip GetSectionClip() override { return clip; }

    SmearData data;
    FilterSectionClip clip;
};

FilterBase_cls& AddSection(FilterParamList_cls& list, int32_t mode, int32_t axis, double position, bool valid = true)
{
    // The cut is marked as shown in each case, so where a section cuts nothing the reason is its
    // mode, its validity or the stop, not its visibility.
    FilterSectionClip cut;
    cut.mode = mode;
    cut.axis = axis;
    cut.slicePosition = position;
    cut.shown = true;
    // The list takes ownership; the reference is good as long as the entry stays in the list.
    return *list.Insert(-1, std::make_unique<SectionStandIn>(&list, cut, valid));
}

struct ExpectedBox {
    std::array<double, 3> lower;
    std::array<double, 3> upper;
};

// One row of the table: how to fill the list, what to ask, and what must come back. The defaults
// describe an unclipped volume with no tracking offset, so a case sets just what differs from
// that.
struct ClipCase {
    const char* name;
    // Fills the list; answers the stop name to ask with.
    std::function<wxString(FilterParamList_cls&)> build;
    wxString target = wxT("Volume");
    // GetClipRange reads its bounds and writes them back; these are the values it is started with.
    std::array<double, 3> startMin = {0.0, 0.0, 0.0};
    std::array<double, 3> startMax = {1.0, 1.0, 1.0};
    bool applyTracking = true;
    bool followTracking = true;
    std::array<double, 3> offset = {0.0, 0.0, 0.0};
    // The expected return value. It is true when a box or section has cut and the walk was not
    // stopped; a mere tracking correction leaves it false.
    bool answer = false;
    bool stopped = false;
    std::array<double, 3> min = {0.0, 0.0, 0.0};
    std::array<double, 3> max = {1.0, 1.0, 1.0};
    // One box for each entry that cuts, in list order. Each holds the range reached so far, not
    // the entry's own numbers.
    std::vector<ExpectedBox> boxes;
};

// Restores the process-wide tracking state after each case.
struct TrackingState {
    TrackingState(bool follow, const std::array<double, 3>& offset)
    {
        ClippingFollowTracking.flag = follow;
        for (int axis = 0; axis < 3; ++axis) MeanTrackingOffset[axis] = offset[static_cast<size_t>(axis)];
    }
    ~TrackingState()
    {
        // These are fixed defaults, not the values found on entry: boxes follow the data and the
        // offset is zero.
        ClippingFollowTracking.flag = true;
        for (double& value : MeanTrackingOffset) value = 0.0;
    }
};

} // namespace

TEST(ClipRange, ClippingBoxesCrossSectionsStopsAndTrackingAsOneTable)
{
    const wxString noStop;
    // The lambdas below hold references to this box and to the empty stop name, and they run in
    // the loop at the end, after the blocks around them have closed. Whatever they refer to must
    // therefore live at function level, and not in a block.
    const Box xInner = {0.2, 0.0, 0.0, 0.8, 1.0, 1.0};
    std::vector<ClipCase> cases;
    {
        ClipCase c{"no entries: only the tracking correction moves bounds other than 0 and 1",
                   [&](FilterParamList_cls& list) {
                       AddSmear(list);
                       return noStop;
                   }};
        c.startMin = {0.0, 0.3, 0.0};
        c.startMax = {1.0, 0.7, 1.0};
        c.followTracking = false;
        c.offset = {0.1, 0.1, 0.1};
        // The offset is subtracted: 0.3 - 0.1 = 0.2 and 0.7 - 0.1 = 0.6. Bounds at exactly 0 or 1
        // stand for an uncut side and stay where they are.
        c.min = {0.0, 0.2, 0.0};
        c.max = {1.0, 0.6, 1.0};
        cases.push_back(c);
    }
    {
        ClipCase c{"two All boxes: the second is relative to the first", [&](FilterParamList_cls& list) {
                       AddClip(list, wxT("All"), xInner);
                       AddClip(list, wxT("All"), xInner);
                       return noStop;
                   }};
        c.answer = true;
        // The second box is a fraction of what the first has left, which is 0.6 wide: 0.2 + 0.2 *
        // 0.6 = 0.32 and 0.2 + 0.8 * 0.6 = 0.68.
        c.min = {0.32, 0.0, 0.0};
        c.max = {0.68, 1.0, 1.0};
        c.boxes = {{{0.2, 0.0, 0.0}, {0.8, 1.0, 1.0}}, {{0.32, 0.0, 0.0}, {0.68, 1.0, 1.0}}};
        cases.push_back(c);
    }
    {
        ClipCase c{"a box on a named entry does not clip the volume", [&](FilterParamList_cls& list) {
                       AddClip(list, wxT("Tracker"), xInner);
                       return noStop;
                   }};
        // The table takes a copy, so the same case can be renamed, altered and added again. Fields
        // that are not set again carry over to the next row.
        cases.push_back(c);
        c.name = "... but applies to _FILTER_ALLINFO";
        c.target = wxT("_FILTER_ALLINFO");
        c.answer = true;
        c.min = {0.2, 0.0, 0.0};
        c.max = {0.8, 1.0, 1.0};
        c.boxes = {{{0.2, 0.0, 0.0}, {0.8, 1.0, 1.0}}};
        cases.push_back(c);
        c.name = "... and to its own name";
        c.target = wxT("Tracker");
        cases.push_back(c);
    }
    {
        ClipCase c{"cross section mode 1 on z at slice 32 of 64", [&](FilterParamList_cls& list) {
                       AddSection(list, 1, 2, 32.0 / 64.0);
                       return noStop;
                   }};
        c.answer = true;
        // A section cut stays 0.0001 inside the volume on the uncut sides and 0.001 short of the
        // slice itself: 0.5 - 0.001 = 0.499. Mode 2 begins at 0.501 on the other side.
        c.min = {0.0001, 0.0001, 0.0001};
        c.max = {0.9999, 0.9999, 0.499};
        c.boxes = {{c.min, c.max}};
        cases.push_back(c);
        c.name = "cross section mode 2 keeps the part above";
        c.build = [&](FilterParamList_cls& list) {
            AddSection(list, 2, 2, 32.0 / 64.0);
            return noStop;
        };
        c.min = {0.0001, 0.0001, 0.501};
        c.max = {0.9999, 0.9999, 0.9999};
        c.boxes = {{c.min, c.max}};
        cases.push_back(c);
        c.name = "cross sections in mode 0 or switched off cut nothing";
        c.build = [&](FilterParamList_cls& list) {
            AddSection(list, 0, 2, 0.5);
            AddSection(list, 1, 2, 0.5, false);
            return noStop;
        };
        // The expectations of the previous row have to be put back by hand, because this is still
        // the same case object.
        c.answer = false;
        c.min = {0.0, 0.0, 0.0};
        c.max = {1.0, 1.0, 1.0};
        c.boxes.clear();
        cases.push_back(c);
    }
    {
        ClipCase c{"the stop name of the first clipping entry ends the walk at once", [&](FilterParamList_cls& list) {
                       FilterClipping_cls& first = AddClip(list, wxT("All"), xInner);
                       AddClip(list, wxT("All"), xInner);
                       return first.GetFullName();
                   }};
        // The stopping entry does not clip for itself, so the range comes back as it went in and
        // no box is listed.
        c.stopped = true;
        cases.push_back(c);
        c.name = "a stop at the second entry keeps the first box, without the tracking correction";
        c.build = [&](FilterParamList_cls& list) {
            AddClip(list, wxT("All"), xInner);
            return AddClip(list, wxT("All"), xInner).GetFullName();
        };
        // With these settings the correction would move 0.2 to 0.1. The expected 0.2 shows that a
        // stopped walk skips it, and the answer stays false although the first box has narrowed
        // the range.
        c.followTracking = false;
        c.offset = {0.1, 0.0, 0.0};
        c.min = {0.2, 0.0, 0.0};
        c.max = {0.8, 1.0, 1.0};
        c.boxes = {{{0.2, 0.0, 0.0}, {0.8, 1.0, 1.0}}};
        cases.push_back(c);
        c.name = "a cross section bearing the stop name stops too";
        c.build = [&](FilterParamList_cls& list) {
            // The section comes first and the box after it, so a walk that went past the section
            // would come back narrowed.
            const wxString name = AddSection(list, 1, 2, 0.5).GetFullName();
            AddClip(list, wxT("All"), xInner);
            return name;
        };
        c.followTracking = true;
        c.offset = {0.0, 0.0, 0.0};
        c.min = {0.0, 0.0, 0.0};
        c.max = {1.0, 1.0, 1.0};
        c.boxes.clear();
        cases.push_back(c);
        c.name = "the name of an entry of another kind never stops the walk";
        c.build = [&](FilterParamList_cls& list) {
            // The smear entry bears the stop name but is neither a clipping box nor a section, so
            // the walk goes on and reaches the box behind it.
            const wxString name = AddSmear(list).GetFullName();
            AddClip(list, wxT("All"), xInner);
            return name;
        };
        c.answer = true;
        c.stopped = false;
        c.min = {0.2, 0.0, 0.0};
        c.max = {0.8, 1.0, 1.0};
        c.boxes = {{{0.2, 0.0, 0.0}, {0.8, 1.0, 1.0}}};
        cases.push_back(c);
    }
    {
        ClipCase c{"an invalid clipping entry is ignored though its target matches", [&](FilterParamList_cls& list) {
                       AddClip(list, wxT("Volume"), xInner, false);
                       return noStop;
                   }};
        cases.push_back(c);
    }
    {
        ClipCase c{"Follow Tracking off moves 0.2 to 0.1, leaves 1, replaces the first corners",
                   [&](FilterParamList_cls& list) {
                       AddClip(list, wxT("Volume"), {0.2, 0.0, 0.0, 1.0, 1.0, 1.0});
                       AddClip(list, wxT("All"), {0.0, 0.0, 0.0, 1.0, 0.5, 1.0});
                       return noStop;
                   }};
        c.followTracking = false;
        // The two boxes together give x from 0.2 and y up to 0.5, which the offset moves to 0.1
        // and 0.4. The lower y bound is 0 and stays, although y has an offset.
        c.offset = {0.1, 0.1, 0.0};
        c.answer = true;
        c.min = {0.1, 0.0, 0.0};
        c.max = {1.0, 0.4, 1.0};
        // The corrected final range goes into the first listed box, so that one also shows the y
        // cut of the second entry. The second box keeps its uncorrected corners.
        c.boxes = {{{0.1, 0.0, 0.0}, {1.0, 0.4, 1.0}}, {{0.2, 0.0, 0.0}, {1.0, 0.5, 1.0}}};
        cases.push_back(c);
        c.name = "... a caller that asks for no correction gets the box as computed";
        c.applyTracking = false;
        c.min = {0.2, 0.0, 0.0};
        c.max = {1.0, 0.5, 1.0};
        c.boxes = {{{0.2, 0.0, 0.0}, {1.0, 1.0, 1.0}}, {{0.2, 0.0, 0.0}, {1.0, 0.5, 1.0}}};
        cases.push_back(c);
        c.name = "... and with Follow Tracking on the boxes move with the data";
        // The expected numbers are those of the row before: with Follow Tracking on, asking for
        // the correction changes nothing.
        c.applyTracking = true;
        c.followTracking = true;
        cases.push_back(c);
    }

    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the globals are reset after each case, also when a failed
        // assertion leaves the test early.
        TrackingState tracking(c.followTracking, c.offset);
        FilterParamList_cls list(nullptr, 0);
        // The list has to be filled first, since a stop name may belong to an entry made by this
        // call.
        const wxString stopName = c.build(list);
        double min[3], max[3];
        std::copy(c.startMin.begin(), c.startMin.end(), min);
        std::copy(c.startMax.begin(), c.startMax.end(), max);
        std::vector<ClipBoxEntry> boxes;
        bool stopped = false;
        EXPECT_EQ(list.GetClipRange(c.target, min, max, c.applyTracking, stopName, &stopped, &boxes), c.answer);
        EXPECT_EQ(stopped, c.stopped);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(min[axis], c.min[static_cast<size_t>(axis)], 1e-12) << "min axis " << axis;
            EXPECT_NEAR(max[axis], c.max[static_cast<size_t>(axis)], 1e-12) << "max axis " << axis;
        }
        // A differing count ends the test here, because the loop below indexes both vectors with
        // the same number.
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(boxes[i].lower[axis], c.boxes[i].lower[static_cast<size_t>(axis)], 1e-12) << i;
                EXPECT_NEAR(boxes[i].upper[axis], c.boxes[i].upper[static_cast<size_t>(axis)], 1e-12) << i;
            }
        // The same question without the optional outputs gives the same box.
        double bareMin[3], bareMax[3];
        std::copy(c.startMin.begin(), c.startMin.end(), bareMin);
        std::copy(c.startMax.begin(), c.startMax.end(), bareMax);
        EXPECT_EQ(list.GetClipRange(c.target, bareMin, bareMax, c.applyTracking, stopName, nullptr), c.answer);
        // Compared exactly: the optional outputs must not influence the calculation.
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(bareMin[axis], min[axis]);
    }
}

TEST(ClipRange, BoxesCarryTheRowSelectionAndTheParameterVisibility)
{
    FilterParamList_cls list(nullptr, 0);
    FilterClipping_cls& hidden = AddClip(list, wxT("All"), {0.1, 0.1, 0.1, 0.9, 0.9, 0.9});
    AddClip(list, wxT("All"), {0.0, 0.0, 0.0, 1.0, 1.0, 1.0});
    // The two marks come from different places: shown from the entry's parameter, selected from
    // its row. They are set to opposite values here, so mixing them up would be noticed.
    hidden.GetParameter()->SetVisible(false);
    hidden.GetRow()->SetSelectedFlag(true);
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {1.0, 1.0, 1.0};
    std::vector<ClipBoxEntry> boxes;
    ASSERT_TRUE(list.GetClipRange(wxT("Volume"), min, max, true, wxString(), nullptr, &boxes));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].selected);
    // A hidden box is still listed and still clips; it is merely marked as not shown.
    EXPECT_FALSE(boxes[0].shown);
    EXPECT_FALSE(boxes[1].selected);
    EXPECT_TRUE(boxes[1].shown);
}

TEST(ClipRange, TheFilterNameOfARenamedEntryStopsLikeItsFullName)
{
    FilterParamList_cls list(nullptr, 0);
    FilterClipping_cls& first = AddClip(list, wxT("All"), {0.2, 0.0, 0.0, 0.8, 1.0, 1.0});
    first.GetData()->SetName(wxT("MyBox"));
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {1.0, 1.0, 1.0};
    bool stopped = false;
    EXPECT_FALSE(list.GetClipRange(wxT("Volume"), min, max, true, wxT("MyBox"), &stopped));
    EXPECT_TRUE(stopped);
    // The entry that stops the walk has not applied its own 0.2.
    EXPECT_EQ(min[0], 0.0);
}
