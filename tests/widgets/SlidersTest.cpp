/*
 * Drives slider controls with hand-made scroll, focus and key events, and checks how values map to
 * native positions, how moves are clamped and passed on, and how a drag is gathered into one undo
 * step. Events go in through HandleWindowEvent and are handled at once. Copies that the slider
 * posts arrive only when Flush runs the queue, so checks before and after a Flush see different
 * counts. The drag test plays the owner itself, with PushEdit recording an undoable change for the
 * track events it receives.
 */
#include <memory>

#include "WidgetFixture.h"
#include "core/AnimationContext.h"
#include "widgets/SliderInt.h"

namespace {

using vxtest::Flush;
using vxtest::MakeKey;

class Sliders : public vxtest::WidgetTest {
protected:
    void SetUp() override
    {
        // The context is reset outside the widgets' lifetime: here before the base sets up, and in
        // TearDown after the base has taken them down.
        AnimationContext::Get().Reset();
        vxtest::WidgetTest::SetUp();
    }
    void TearDown() override
    {
        vxtest::WidgetTest::TearDown();
        AnimationContext::Get().Reset();
    }
};

// Carries the slider's value at the moment of the call, so the position must be set first.
wxScrollEvent MakeScroll(wxEventType type, wxSlider* slider)
{
    wxScrollEvent scroll(type, slider->GetId(), slider->GetValue(), wxHORIZONTAL);
    scroll.SetEventObject(slider);
    return scroll;
}

// Sets an int; the do and undo commands of one owner's edit.
class SetValueCommand : public CommandItem_cls {
public:
    SetValueCommand(int& target, int value) : target_(target), value_(value) {}
    bool Execute(bool) override
    {
        target_ = value_;
        return false;
    }

private:
    // Refers to the owner's variable and does not copy it, so the variable must be alive whenever
    // the command runs.
    int& target_;
    int value_;
};

void PushEdit(int& variable, int newValue)
{
    CommandHistory_cls& history = GetCommandHistory();
    // The undo command takes its copy of the variable before Redo runs the do command: with 0 in
    // the variable and 5 asked for, the pair holds 5 and 0.
    history.Push(std::make_unique<SetValueCommand>(variable, newValue),
                 std::make_unique<SetValueCommand>(variable, variable));
    history.Redo();
}

TEST_F(Sliders, FloatAndDoubleValuesMapToTruncatedPositions)
{
    auto* floats = new SliderFloat_cls(panel, 60, 0, -100, 100);
    auto* doubles = new SliderDouble_cls(panel, 61, 0, -100, 100);
    floats->SetRange(-100, 100, 100);
    doubles->SetRange(-100, 100, 100);
    struct Case {
        double value;
        int position;
        double readBack;
    };
    // With 100 steps to the unit the product is cut toward zero: 0.257 gives 25.7 and position 25,
    // -0.257 gives -25 and not -26. Reading back divides the position, so the part cut off is
    // lost.
    const Case cases[] = {{0.257, 25, 0.25}, {-0.257, -25, -0.25}, {1.0, 100, 1.0}, {0.999, 99, 0.99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        floats->SetValue(static_cast<float>(c.value));
        doubles->SetValue(c.value);
        // The qualified call reads the native position; the class's own GetValue returns the
        // scaled value.
        EXPECT_EQ(floats->wxSlider::GetValue(), c.position);
        EXPECT_EQ(doubles->wxSlider::GetValue(), c.position);
        EXPECT_EQ(floats->GetValue(), static_cast<float>(c.position) / 100.0f);
        EXPECT_DOUBLE_EQ(doubles->GetValue(), c.readBack);
    }
    EXPECT_EQ(floats->GetMin(), -100);
    EXPECT_EQ(floats->GetMax(), 100);
}

TEST_F(Sliders, StepsAboveTenMakeThePageTenPositions)
{
    auto* slider = new SliderDouble_cls(panel, 62, 0, 0, 100);
    EXPECT_EQ(slider->GetPageSize(), 1);
    slider->SetRange(0, 100, 10);
    EXPECT_EQ(slider->GetPageSize(), 1);
    // Ten steps still leave a page of 1; eleven are the first count that makes it 10.
    slider->SetRange(0, 110, 11);
    EXPECT_EQ(slider->GetPageSize(), 10);
    slider->SetRange(0, 100, 0);
    EXPECT_EQ(slider->GetStepsPerUnit(), 1) << "no step count divides by zero";
    slider->SetValue(7.0);
    EXPECT_EQ(slider->GetValue(), 7.0);
}

TEST_F(Sliders, ClampsIntoItsOwnBoundsOnEveryMove)
{
    auto* slider = new SliderInt_cls(panel, 63, 50, 0, 100);
    slider->SetRange(20, 80);
    EXPECT_EQ(slider->GetMax(), 100) << "the native range stays";
    log.Watch(panel, {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_CHANGED});

    // Inside the native range of 0 to 100 but above the slider's own limit of 80, to which the
    // value is pulled back while the event is handled.
    slider->SetValue(95);
    wxScrollEvent track = MakeScroll(wxEVT_SCROLL_THUMBTRACK, slider);
    slider->HandleWindowEvent(track);
    EXPECT_EQ(slider->GetValue(), 80);
    EXPECT_EQ(log.Of(wxEVT_SCROLL_THUMBTRACK).size(), 1u) << "skipped on to the parent";
    Flush();
    EXPECT_EQ(log.Of(wxEVT_SCROLL_THUMBTRACK).size(), 2u) << "and a copy posted to it";

    slider->SetValue(3);
    wxScrollEvent changed = MakeScroll(wxEVT_SCROLL_CHANGED, slider);
    slider->HandleWindowEvent(changed);
    EXPECT_EQ(slider->GetValue(), 20);
    Flush();
    EXPECT_EQ(log.Of(wxEVT_SCROLL_CHANGED).size(), 2u);

    slider->SetRange(0, 0);
    slider->SetValue(95);
    slider->Clamp();
    EXPECT_EQ(slider->GetValue(), 95) << "bounds 0..0 never clamp";
}

// How a drag can end: the regular release, a scroll-changed without release
// (GTK lost the grab), a focus loss, the slider's destruction.
enum class DragEnd { Release, ChangedOnly, FocusLoss, Destroyed };

TEST_F(Sliders, ADragIsOneUndoStepHoweverItEnds)
{
    const DragEnd ends[] = {DragEnd::Release, DragEnd::ChangedOnly, DragEnd::FocusLoss, DragEnd::Destroyed};
    for (const DragEnd end : ends) {
        SCOPED_TRACE(static_cast<int>(end));
        AnimationContext::Get().Reset();
        CommandHistory_cls& history = GetCommandHistory();
        int owned = 0;
        PushEdit(owned, 5); // an edit before the drag, which the undo must keep

        // The owner is the parent, as in the input panels: it pushes an edit
        // for every track event, the ones that travel up and the posted copies.
        auto* owner = new wxPanel(panel);
        auto* slider = new SliderInt_cls(owner, 64, 0, 0, 100);
        // Reads the slider when the event arrives, not the position in the event. Hence the Flush
        // after each step: a copy handled later would push a later value. Three positions, each
        // with the event and its posted copy, make six edits that a single Undo must take back.
        owner->Bind(wxEVT_SCROLL_THUMBTRACK, [&](wxScrollEvent& e) {
            PushEdit(owned, slider->GetValue());
            e.Skip();
        });
        for (const int position : {10, 20, 30}) {
            slider->SetValue(position);
            wxScrollEvent track = MakeScroll(wxEVT_SCROLL_THUMBTRACK, slider);
            slider->HandleWindowEvent(track);
            Flush();
        }
        EXPECT_TRUE(slider->IsDragging());
        EXPECT_EQ(owned, 30);

        switch (end) {
        case DragEnd::Release: {
            wxScrollEvent release = MakeScroll(wxEVT_SCROLL_THUMBRELEASE, slider);
            slider->HandleWindowEvent(release);
            // Follows a release that has closed the block already, and must not close it again.
            wxScrollEvent changed = MakeScroll(wxEVT_SCROLL_CHANGED, slider);
            slider->HandleWindowEvent(changed);
            break;
        }
        case DragEnd::ChangedOnly: {
            wxScrollEvent changed = MakeScroll(wxEVT_SCROLL_CHANGED, slider);
            slider->HandleWindowEvent(changed);
            break;
        }
        case DragEnd::FocusLoss: {
            wxFocusEvent leave = vxtest::MakeFocus(wxEVT_KILL_FOCUS, slider);
            slider->HandleWindowEvent(leave);
            wxScrollEvent release = MakeScroll(wxEVT_SCROLL_THUMBRELEASE, slider);
            slider->HandleWindowEvent(release); // a late release closes nothing more
            break;
        }
        case DragEnd::Destroyed:
            delete slider;
            slider = nullptr;
            break;
        }
        EXPECT_EQ(history.GetBlockDepth(), 0);
        if (slider) EXPECT_FALSE(slider->IsDragging());
        // One more change event after the end of the drag must add nothing to the history.
        const int length = history.GetLength();
        if (slider) {
            wxScrollEvent changed = MakeScroll(wxEVT_SCROLL_CHANGED, slider);
            slider->HandleWindowEvent(changed);
        }
        EXPECT_EQ(history.GetLength(), length) << "the block is closed once";

        // The first Undo goes from 30 to 5, the value before the drag; the second takes back the
        // edit made ahead of it.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(owned, 5) << "the whole drag is undone at once";
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(owned, 0);
        history.Redo();
        history.Redo();
        EXPECT_EQ(owned, 30);
        Flush();
        // Takes the slider with it where one is left, since a window deletes its children.
        delete owner;
    }
}

TEST_F(Sliders, KeysGoToTheParentAndTheTopLevelWindow)
{
    auto* slider = new SliderInt_cls(panel, 65, 50, 0, 100);
    log.Watch(panel, {wxEVT_KEY_DOWN});
    log.Watch(frame, {wxEVT_KEY_DOWN});

    struct Case {
        int key;
        bool control;
        // Listed in the order of arrival. Id 65 marks an event that names the slider; the others
        // carry the id of the window that receives them.
        std::vector<std::pair<const wxEvtHandler*, int>> expected; // receiver and id
    };
    const Case cases[] = {
        {'Z', true, {{panel, 65}}},                                  // a shortcut: the parent's handler only
        {WXK_RIGHT, false, {{panel, 65}, {panel, kPanelId}, {frame, kFrameId}}},
        {WXK_TAB, false, {{panel, kPanelId}, {frame, kFrameId}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        log.Clear();
        // The toolkit does not pass key-down events up to the parent by itself, so what the panel
        // logs was handed on by the slider.
        wxKeyEvent key = MakeKey(wxEVT_KEY_DOWN, c.key, slider, false, c.control);
        const bool consumed = slider->HandleWindowEvent(key);
        EXPECT_EQ(consumed, c.key != WXK_TAB) << "the native slider never acts on a key; Tab still moves the focus";
        EXPECT_EQ(slider->GetValue(), 50);
        Flush();
        std::vector<std::pair<const wxEvtHandler*, int>> seen;
        for (const auto& e : log.events) seen.emplace_back(e.receiver, e.id);
        EXPECT_EQ(seen, c.expected);
    }
}

} // namespace
