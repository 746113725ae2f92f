// User objects in the running window: each "Add Primitive" item adds its
// kind to the active slot's list as one undo step and selects it, a project
// keeps the objects, and the views draw an object's outline where its
// placement puts it, follow a new placement without being forced, and show
// the manipulator of a selected object. Pictures are read after the view
// decided by itself to draw.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/menu.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/FrameViews.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/TextCodec.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "objects/PovObject.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/NativeDialogs.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "view/ViewMouseKit.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;
using Picture = std::vector<unsigned char>;

// The yellows of a selected object's outline (1, 1, 0.5) and of a wired
// box (1, 1, 0.2): nothing else in an empty scene is drawn in them.
bool IsOutline(const unsigned char* p) { return p[0] >= 200 && p[1] >= 200 && p[2] >= 30 && p[2] <= 160; }

// The tests check the object list and its undo steps through menu commands, and the drawing by
// looking for outline-coloured pixels around a projected scene point. Object pointers come from
// the active slot's list, which keeps new entries at its end, so the tests find an object by its
// index.
class MainWindowObject : public CoreTest {
protected:
    FilterParamList_cls& ActiveList()
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetActiveSlotParams());
    }
    PovObject_cls* ObjectAt(int32_t index)
    {
        FilterParamList_cls& list = ActiveList();
        // Null both for an index past the end and for an entry of another type, so callers assert
        // on the result before using it. The index must not be negative.
        return index < list.GetCount() ? dynamic_cast<PovObject_cls*>(list.GetAt(index)) : nullptr;
    }
    void Post(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }

    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }

    // The view paints as its paint event has it paint, between turns of the
    // toolkit's loop; nothing is forced.
    bool LoopUntilPicture(const std::function<bool(const Picture&)>& passes, Picture& picture, int limitMs = 20000)
    {
        return vxtest::LoopUntilViewPicture(View(), [] { Flush(); }, passes, picture, limitMs);
    }

    // Outline pixels within the radius of where the world point shows.
    int OutlineNear(const Picture& picture, const double* point, double radius)
    {
        MainGLCanvas_cls& view = View();
        double wx = 0.0, wy = 0.0, wz = 0.0;
        // Projects with the matrices the view holds now, so the picture passed in should be one
        // just painted with them. The result counts rows from the bottom like the picture, and no
        // flip is needed.
        gluProject(point[0], point[1], point[2], view.modelMatrix, view.projectionMatrix, view.viewport, &wx, &wy,
                   &wz);
        const wxSize size = view.GetClientSize();
        // Protects the indexing below when the view was resized after the picture was read; the 0
        // keeps a caller that waits for an outline waiting.
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) return 0;
        int n = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (std::hypot(x - wx, y - wy) < radius && IsOutline(&picture[(static_cast<size_t>(y) * size.x + x) * 3]))
                    ++n;
        return n;
    }
};

TEST_F(MainWindowObject, EveryPrimitiveAddsItsKindSelectedAsOneUndoStep)
{
    // The kind is the number stored in the object's data. It does not follow the order of the ids:
    // 6057 stores 6 while 6058 after it stores 2.
    struct Item {
        int id;
        uint32_t kind;
    };
    // The menu's order, as the user sees it.
    const Item items[] = {{6055, 0}, {6056, 1}, {6057, 6}, {6058, 2}, {6059, 3},
                          {6060, 4}, {6061, 5}, {6062, 7}, {6063, 8}};
    // The fixed numbers further down depend on this slot's list being empty at the start: nine
    // adds make nine entries, and the sphere, added fourth, has index 3.
    frame->GetDataController()->SetActiveSlotIndex(1);
    CommandHistory_cls& history = GetCommandHistory();
    // Earlier steps are dropped so that the undos below can only meet the adds made here.
    history.Clear();
    frame->DoMenuUpdates();
    for (const Item& item : items) {
        SCOPED_TRACE(item.id);
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(item.id));
        // Serves twice: as the count that undo must return to, and as the index of the new object,
        // which is appended.
        const int32_t before = ActiveList().GetCount();
        Post(item.id);
        ASSERT_EQ(ActiveList().GetCount(), before + 1);
        PovObject_cls* object = ObjectAt(before);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ObjectData().kind.value, item.kind);
        EXPECT_TRUE(object->IsSelected());
        for (int32_t i = 0; i < before; ++i) EXPECT_FALSE(ActiveList().GetAt(i)->IsSelected()) << i;
        Parameter_cls* placement = object->GetParameter();
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->GetName(), wxT("PovObject"));
        EXPECT_EQ(placement->GetDimension(), 11);
        EXPECT_NE(object->GetTimeLineRow(), nullptr) << "its row on the time line";
        const bool wired = item.kind == 6;
        // The expected values of the other kinds are read from a freshly made texture data object,
        // so this check follows the defaults if they change. Only the wired box has its own:
        // little diffuse and much ambient light.
        EXPECT_FLOAT_EQ(object->ObjectData().material.diffuse.value, wired ? 0.2f : FilterWithTextureData_cls().diffuse.value);
        EXPECT_FLOAT_EQ(object->ObjectData().material.ambient.value, wired ? 0.8f : FilterWithTextureData_cls().ambient.value);
        const wxString name = object->GetFullName();

        Post(cmd::Undo);
        EXPECT_EQ(ActiveList().GetCount(), before);
        Post(cmd::Redo);
        ASSERT_EQ(ActiveList().GetCount(), before + 1);
        // Compares pointers, not values: redo must bring back the same parameter object, so that
        // whatever refers to it still fits. Each round ends redone, and the next object is added
        // on top of it.
        EXPECT_EQ(ObjectAt(before)->GetParameter(), placement) << "the same placement comes back";
        EXPECT_EQ(ObjectAt(before)->GetFullName(), name);
    }
    // Delete and undo: the object comes back on its placement with its keys.
    PovObject_cls* sphere = ObjectAt(3);
    ASSERT_NE(sphere, nullptr);
    Parameter_cls* placement = sphere->GetParameter();
    // Set before the commit so that the value becomes a further key at 0.5. The count of 2
    // expected below is that key and the one the placement already had.
    placement->SetTimeDependentFlag(true);
    placement->GetValue()[0] = 0.25;
    ASSERT_TRUE(placement->CommitValue(0.5, false));
    ActiveList().DeleteEntry(sphere);
    Flush();
    EXPECT_EQ(ActiveList().GetCount(), 8);
    Post(cmd::Undo);
    ASSERT_EQ(ActiveList().GetCount(), 9);
    // Looked up by index again, which also shows that undo returns the object to its old position
    // and not to the end of the list.
    EXPECT_EQ(ObjectAt(3)->GetParameter(), placement);
    EXPECT_EQ(placement->GetKeyCount(), 2);

    // The view's menu pops up a copy of the same items, enabled alike.
    const std::unique_ptr<wxMenu> popup = FrameViews_cls::CopyMenuItems(*frame->GetAddPrimitiveMenu());
    for (const Item& item : items) EXPECT_TRUE(popup->FindItem(item.id) && popup->FindItem(item.id)->IsEnabled()) << item.id;
}

TEST_F(MainWindowObject, TheAdvancedSettingSwitchesClipping)
{
    Post(6058);
    PovObject_cls* sphere = ObjectAt(ActiveList().GetCount() - 1);
    ASSERT_NE(sphere, nullptr);
    // OpenSelected works on the selection, so the dialog depends on the add having left the sphere
    // selected.
    ASSERT_TRUE(sphere->IsSelected());
    wxString title;
    wxString label;
    // Starts as the wrong answer: if the dialog is never read, the check for an unticked box fails
    // instead of passing by default.
    bool shownChecked = true;
    // Opening the dialog blocks in its modal loop, so the first function does not return until the
    // dialog closes. The second one runs from a timer meanwhile, reads the dialog, ticks the box
    // and confirms; the third reports that no dialog came up.
    vxtest::ShowWithTimer(
        [&] {
            ActiveList().OpenSelected();
            return 0;
        },
        [&] {
            MultiNumericalInputs_cls* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<MultiNumericalInputs_cls*>(window); found && found->IsModal())
                    dialog = found;
            ASSERT_NE(dialog, nullptr);
            title = dialog->GetTitle();
            // Exactly one item is required before items[0] is used. Title, label and state are
            // copied out, since the dialog is gone when they are compared.
            ASSERT_EQ(dialog->items.size(), 1u);
            label = dialog->items[0].label;
            auto* box = dynamic_cast<wxCheckBox*>(dialog->items[0].control);
            ASSERT_NE(box, nullptr);
            shownChecked = box->GetValue();
            // SetValue sends no event of its own in wxWidgets, so the new state has to be picked
            // up when OK is handled.
            box->SetValue(true);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog);
            dialog->GetEventHandler()->ProcessEvent(ok);
        },
        [] { ADD_FAILURE() << "the advanced dialog did not open"; });
    EXPECT_EQ(title, wxT("Advanced Setting"));
    EXPECT_EQ(label, wxT("Use Clipping"));
    EXPECT_FALSE(shownChecked);
    EXPECT_TRUE(sphere->ObjectData().useClipping.flag);
    // The switch is one undo step of its own.
    Post(cmd::Undo);
    EXPECT_FALSE(sphere->ObjectData().useClipping.flag);
    // The same pointer at the end of the list shows that undo took back the switch alone; had it
    // been merged with the add, the sphere would be gone.
    EXPECT_EQ(ObjectAt(ActiveList().GetCount() - 1), sphere) << "the add is still done";
    Post(cmd::Redo);
    EXPECT_TRUE(sphere->ObjectData().useClipping.flag);
}

TEST_F(MainWindowObject, AProjectKeepsTheObjectsAndASecondSaveWritesTheSameBytes)
{
    vxtest::TempDir dir;
    // In this slot an entry already stands at index 0, so these four take indices 1 to 4: the
    // wired box is at 2 and the text at 3, as the lookups below expect.
    for (int id : {6055, 6057, 6061, 6063}) Post(id);
    PovObject_cls* text = ObjectAt(3);
    ASSERT_NE(text, nullptr);
    // A line break, quotes, a backslash and a word that looks like an end marker: content that a
    // text format must escape to read back unchanged.
    text->ObjectData().text.SetValue(wxT("line one\nsay \"hi\" \\ --END"));
    text->ObjectData().useClipping.flag = true;
    // 0.125 is a power of two and exact in binary, so writing and reading it need not round.
    text->ObjectData().material.roughness.value = 0.125f;
    Parameter_cls* placement = text->GetParameter();
    placement->SetTimeDependentFlag(true);
    placement->GetValue()[2] = 0.75;
    ASSERT_TRUE(placement->CommitValue(0.5, false));
    const int32_t count = ActiveList().GetCount();

    const fs::path file = dir / "objects.vxp";
    ASSERT_TRUE(frame->SaveProject(Name(file), true));
    // Kept in memory because the second save writes over the same file.
    const std::string first = vxtest::ReadFileBytes(file);
    // Answers the open dialog with the saved file. The function refers to local variables of this
    // test, so it has to be cleared before they go out of scope.
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        return FileDialogAnswer{wxID_OK, Name(file)};
    });
    Post(cmd::OpenProject);
    ProjectLoadPending = false;
    FileDialogEX::SetShowFunction({});
    ASSERT_EQ(ActiveList().GetCount(), count);
    // Fetched anew, because the pointers taken before the load belong to the objects that the
    // project replaced.
    PovObject_cls* read = ObjectAt(3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ObjectData().kind.value, 5u);
    EXPECT_EQ(read->ObjectData().text.GetValue(), wxT("line one\nsay \"hi\" \\ --END"));
    EXPECT_TRUE(read->ObjectData().useClipping.flag);
    EXPECT_FLOAT_EQ(read->ObjectData().material.roughness.value, 0.125f);
    EXPECT_EQ(read->GetParameter()->GetKeyCount(), 2);
    EXPECT_EQ(ObjectAt(2)->ObjectData().kind.value, 6u);
    ASSERT_TRUE(frame->SaveProject(Name(file), true));
    EXPECT_EQ(vxtest::ReadFileBytes(file), first);
}

// The steps build on one another: the box is placed left, moved right, switched off and on, then
// selected and dragged. Each wait passes the picture it ended with to the next check, and the drag
// starts from the position the box was moved to.
TEST_F(MainWindowObject, TheViewDrawsTheOutlineWhereThePlacementPutsItAndFollowsIt)
{
    ASSERT_TRUE(ShowWithOpenGL());
    Post(6057); // a Wired Box: drawn in lines of its own colour
    PovObject_cls* box = ObjectAt(ActiveList().GetCount() - 1);
    ASSERT_NE(box, nullptr);
    // Nothing selected: the outline alone, no manipulator.
    SetActiveParameter(nullptr);
    box->SetSelected(false, true, true);
    Parameter_cls* placement = box->GetParameter();
    const double left[11] = {-0.6, 0, 0, 0.4, 0.4, 0.4, 0, 0, 0, 0, 1};
    placement->ClearKeys(left);
    Picture picture;
    const double leftCentre[3] = {-0.6, 0, 0};
    const double rightCentre[3] = {0.6, 0, 0};
    ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) { return OutlineNear(p, leftCentre, 60) > 20; }, picture));
    // A smaller radius than for the wanted place, so that edges reaching over from the box on the
    // other side are not counted.
    EXPECT_EQ(OutlineNear(picture, rightCentre, 25), 0);

    // A new placement shows without a forced redraw: the view's reuse check
    // sees it.
    const double right[11] = {0.6, 0, 0, 0.4, 0.4, 0.4, 0, 0, 0, 0, 1};
    placement->ClearKeys(right);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) {
        // Both conditions must hold in the same picture: an outline at the new place while the old
        // one remains would mean that the earlier drawing was kept.
        return OutlineNear(p, rightCentre, 60) > 20 && OutlineNear(p, leftCentre, 25) == 0;
    }, picture));

    // Switched off, the object is not drawn.
    box->GetData()->SetValid(false);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return OutlineNear(p, rightCentre, 60) == 0; }, picture));
    box->GetData()->SetValid(true);
    // Also renews the picture, which is the unselected reference for the manipulator check that
    // follows.
    ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) { return OutlineNear(p, rightCentre, 60) > 20; }, picture));

    // Selected, the manipulator stands at the object.
    const Picture unselected = picture;
    SetActiveParameter(placement);
    View().SetGizmoTranslate();
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return p != unselected; }, picture));

    // A drag of it in the view moves the object as one undo step.
    CommandHistory_cls& history = GetCommandHistory();
    // Puts the position at 0, so that a single undo returning to 0 proves the whole drag was one
    // step.
    history.Clear();
    double wx = 0.0, wy = 0.0, wz = 0.0;
    gluProject(rightCentre[0], rightCentre[1], rightCentre[2], View().modelMatrix, View().projectionMatrix,
               View().viewport, &wx, &wy, &wz);
    const int x = static_cast<int>(wx);
    // Mouse positions count from the top and gluProject from the bottom: in a view 400 high, a wy
    // of 150 becomes 250.
    const int y = View().GetClientSize().y - static_cast<int>(wy);
    using viewtest::kLeft;
    using viewtest::kShift;
    viewtest::PostMouse(&View(), wxEVT_LEFT_DOWN, x, y, kLeft, kShift);
    // Four moves of 15 pixels end at x + 60, where the button is then released. The release passes
    // 0 for the buttons because none is held any more, while Shift stays down throughout.
    for (int i = 1; i <= 4; ++i) viewtest::PostMouse(&View(), wxEVT_MOTION, x + 15 * i, y, kLeft, kShift);
    viewtest::PostMouse(&View(), wxEVT_LEFT_UP, x + 60, y, 0, kShift);
    Flush();
    double moved[11];
    // Reads the placement at the time the scene shows now; the array needs room for all eleven
    // values.
    placement->EvaluateInto(frame->GetSceneTime().GetTime(), moved);
    EXPECT_NE(moved[0], 0.6) << "the drag moved the object";
    EXPECT_EQ(moved[3], 0.4) << "a move keeps the size";
    EXPECT_GT(history.GetPosition(), 0);
    Post(cmd::Undo);
    EXPECT_EQ(history.GetPosition(), 0) << "the drag was one undo step";
    placement->EvaluateInto(frame->GetSceneTime().GetTime(), moved);
    // An exact comparison is right here: undo must restore the stored number, not compute it back
    // from the movement.
    EXPECT_EQ(moved[0], 0.6);
    // Leaves no active parameter pointing at this test's placement.
    SetActiveParameter(nullptr);
}

} // namespace
