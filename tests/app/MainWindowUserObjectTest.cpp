// User objects added in the running main window as a user adds them, from
// Filter > Add Primitive: the row shows what each kind uses, the text editor
// and the font dialog change the settings as one undo step each (Cancel
// changes nothing), and "Auto Resize" fits the object to the data box as one
// key.
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>
#include <wx/combobox.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/timer.h>

#include "SlotZeroWindow.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "objects/PovObject.h"
#include "objects/PovObjectGUI.h"
#include "app/Main.h"
#include "core/SideImageWriter.h"
#include "support/ComboChoice.h"
#include "support/KeyboardGrab.h"
#include "support/NativeDialogs.h"
#include "support/PovRayCheck.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextEntryDialogEX.h"

namespace {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

class MainWindowUserObject : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::WriteDf3(dir / "cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
        OpenInSlotZero(dir / "cube000.df3");
    }
    void TearDown() override
    {
        PovObjectGUI_cls::SetFontChooser(nullptr);
        SlotZeroWindow::TearDown();
    }

    PovObject_cls* AddKind(uint32_t kind)
    {
        // The menu lists the kinds in its own order.
        for (int id = cmd::AddPrimitiveFirst; id <= cmd::AddPrimitiveLast; ++id)
            if (FrameMain_cls::GetPrimitiveKind(id) == kind) return AddFromMenu<PovObject_cls>(id);
        ADD_FAILURE() << "no menu item adds kind " << kind;
        return nullptr;
    }
    static PovObjectGUI_cls& RowOf(PovObject_cls& object) { return dynamic_cast<PovObjectGUI_cls&>(*object.GetRow()); }
    static bool Shown(PovObjectGUI_cls& row, int32_t item)
    {
        wxWindow* control = row.GetInputs()->GetItemWindow(item);
        return control && control->IsShown();
    }
    // Presses the button as a click does: a row button's command reaches the
    // filter panel, which hands it back to the row.
    static void PressButton(wxWindow* window)
    {
        auto* button = dynamic_cast<wxButton*>(window);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    void Press(PovObjectGUI_cls& row, int slot) { PressButton(row.GetButton(slot)); }
    // Runs `open` (which shows the text editor) and, once it is up, puts the
    // text into its editor and ends it with the button.
    void AnswerEditor(const std::function<void()>& open, const wxString& text, int button)
    {
        bool reached = false;
        int tries = 0;
        std::function<void()> answer = [&] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<TextEntryDialogEX_cls*>(top);
                if (!dialog || !dialog->IsModal()) continue;
                dialog->GetEditor()->SetValue(text);
                wxWindow* end = dialog->FindWindow(button);
                wxCommandEvent click(wxEVT_BUTTON, button);
                click.SetEventObject(end);
                end->GetEventHandler()->ProcessEvent(click);
                reached = true;
                return;
            }
            // Not up yet: asked again from the next pass of the loop.
            if (++tries < 200) wxTheApp->CallAfter(answer);
        };
        wxTheApp->CallAfter(answer);
        // A dialog that never got its answer is closed, so the test goes on.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<TextEntryDialogEX_cls*>(top); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
        });
        guard.StartOnce(10000);
        open();
        guard.Stop();
        Flush();
        EXPECT_TRUE(reached) << "the text editor opened";
    }
};

// Counts the paints of the main window's views while it lives.
class ViewPaints {
public:
    explicit ViewPaints(FrameMain_cls& frame)
    {
        for (int view = 0; view < 4; ++view)
            if (MainGLCanvas_cls* canvas = frame.GetCanvas(view)) views.push_back(canvas);
        for (MainGLCanvas_cls* canvas : views) canvas->Bind(wxEVT_PAINT, &ViewPaints::OnPaint, this);
    }
    ~ViewPaints()
    {
        for (MainGLCanvas_cls* canvas : views) canvas->Unbind(wxEVT_PAINT, &ViewPaints::OnPaint, this);
    }
    int count = 0;

private:
    void OnPaint(wxPaintEvent& event)
    {
        ++count;
        event.Skip();
    }
    std::vector<MainGLCanvas_cls*> views;
};

struct Visibility {
    uint32_t kind;
    bool text, path, meshOffset, autoResize, meshColour, open, shape, plugin, tree, colour;
};

TEST_F(MainWindowUserObject, TheRowShowsWhatEachKindUses)
{
    const std::vector<Visibility> table = {
        // kind  text   path   offset resize colour open   shape  plugin tree   colour bar
        {0, false, false, false, false, false, false, false, false, false, true},
        {1, false, false, false, false, false, false, false, false, false, true},
        {2, false, false, false, false, false, false, false, false, false, true},
        {3, false, false, false, false, false, true, true, false, false, true},
        {4, false, false, false, false, false, false, true, false, false, true},
        {5, true, false, false, false, false, false, false, false, false, true},
        {6, false, false, false, true, false, false, true, false, false, true},
        {7, false, true, true, true, true, false, false, false, false, true},
        {8, false, false, false, false, false, false, false, true, true, false},
    };
    for (const Visibility& v : table) {
        SCOPED_TRACE(testing::Message() << "kind " << v.kind);
        PovObject_cls* object = AddKind(v.kind);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ObjectData().kind.value, v.kind);
        PovObjectGUI_cls& row = RowOf(*object);
        ASSERT_NE(row.GetInputs(), nullptr);
        EXPECT_EQ(Shown(row, row.GetTextItem()), v.text);
        EXPECT_EQ(Shown(row, row.GetFontItem()), v.text);
        EXPECT_EQ(Shown(row, row.GetFaceGroup() + 1), v.text);
        EXPECT_EQ(Shown(row, row.GetPathItem()), v.path);
        EXPECT_EQ(Shown(row, row.GetMeshOffsetItem()), v.meshOffset);
        EXPECT_EQ(Shown(row, row.GetAutoResizeItem()), v.autoResize);
        EXPECT_EQ(Shown(row, row.GetMeshColourItem()), v.meshColour);
        EXPECT_EQ(Shown(row, row.GetOpenItem()), v.open);
        EXPECT_EQ(Shown(row, row.GetShapeGroup() + 1), v.shape);
        EXPECT_EQ(Shown(row, row.GetPluginGroup() + 1), v.plugin);
        EXPECT_EQ(Shown(row, row.GetTreeGroup() + 1), v.tree);
        EXPECT_EQ(Shown(row, row.GetColourGroup() + 1), v.colour);
        if (v.kind == 8) {
            auto* plugins = dynamic_cast<wxComboBox*>(row.GetInputs()->GetItemWindow(row.GetPluginGroup() + 1));
            ASSERT_NE(plugins, nullptr);
            EXPECT_EQ(plugins->GetValue(), wxT("TOMTREE.inc"));
        }
    }
}

TEST_F(MainWindowUserObject, EditorAndFontChangeTheSettingsAsOneUndoStepEach)
{
    PovObject_cls* object = AddKind(5);
    ASSERT_NE(object, nullptr);
    PovObjectGUI_cls& row = RowOf(*object);
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();

    AnswerEditor([&] { Press(row, 3); }, wxT("not taken"), wxID_CANCEL);
    EXPECT_EQ(object->ObjectData().text.GetValue(), wxT("Text"));
    EXPECT_EQ(history.GetPosition(), start) << "Cancel records nothing";
    AnswerEditor([&] { Press(row, 3); }, wxT("Text"), wxID_OK);
    EXPECT_EQ(history.GetPosition(), start) << "the same text records nothing";

    AnswerEditor([&] { Press(row, 3); }, wxT("Hello \"you\"\nsecond line   \n\n"), wxID_OK);
    EXPECT_EQ(object->ObjectData().text.GetValue(), wxT("Hello \"you\"\nsecond line"));
    EXPECT_EQ(history.GetPosition(), start + 1);
    auto* field = row.GetInputs()->GetItemWindow(row.GetTextItem());
    ASSERT_NE(field, nullptr);

    int offered = 0;
    PovObjectGUI_cls::SetFontChooser([&](wxWindow*, const wxString& current, wxString&) {
        ++offered;
        EXPECT_EQ(current, object->ObjectData().textFont.GetValue());
        return false;
    });
    Press(row, 2);
    Flush();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(history.GetPosition(), start + 1) << "a cancelled font records nothing";
    PovObjectGUI_cls::SetFontChooser([](wxWindow*, const wxString&, wxString& chosen) {
        chosen = wxT("DejaVu Serif Bold 30");
        return true;
    });
    Press(row, 2);
    Flush();
    EXPECT_EQ(object->ObjectData().textFont.GetValue(), wxT("DejaVu Serif Bold 30"));
    EXPECT_EQ(history.GetPosition(), start + 2);

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(object->ObjectData().textFont.GetValue(), wxT("DejaVu Sans 24"));
    EXPECT_EQ(object->ObjectData().text.GetValue(), wxT("Hello \"you\"\nsecond line"));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(object->ObjectData().text.GetValue(), wxT("Text"));
    EXPECT_EQ(history.GetPosition(), start);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
    Flush();
    EXPECT_EQ(object->ObjectData().text.GetValue(), wxT("Hello \"you\"\nsecond line"));
    EXPECT_EQ(history.GetPosition(), start + 1);
}

// The text's row stays on show while the views paint. Undo, Redo and a
// project read change the text behind its field, each followed by a paint
// of every view: the field shows the text right after each, and no paint
// writes it (the test program fails any test in which a paint writes a
// control; a paint that replaced the multi-line buffer crashed GTK).
TEST_F(MainWindowUserObject, TheTextFieldFollowsUndoRedoAndAProjectReadWhileTheViewsPaint)
{
    PovObject_cls* object = AddKind(5);
    ASSERT_NE(object, nullptr);
    const auto textField = [this]() -> wxTextCtrl* {
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (auto* text = dynamic_cast<PovObject_cls*>(list->GetAt(i)); text && text->ObjectData().kind.value == 5)
                return dynamic_cast<wxTextCtrl*>(RowOf(*text).GetInputs()->GetItemWindow(RowOf(*text).GetTextItem()));
        return nullptr;
    };
    wxTextCtrl* field = textField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->IsMultiLine());
    ASSERT_TRUE(vxtest::WaitUntil([&] { return field->IsShownOnScreen(); }));
    ViewPaints paints(*frame);
    // Whether the field and the text hold the text once a view has painted
    // since the count was taken.
    const auto settlesAt = [&](const wxString& text, int before) -> testing::AssertionResult {
        wxTextCtrl* shown = nullptr;
        if (vxtest::WaitUntil([&] {
                shown = textField();
                return paints.count > before && shown && shown->GetValue() == text && object &&
                       object->ObjectData().text.GetValue() == text;
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << (paints.count - before) << " paints since; the field shows \""
                                           << (shown ? shown->GetValue() : wxString("(none)")) << "\", the text is \""
                                           << (object ? object->ObjectData().text.GetValue() : wxString("(none)"))
                                           << "\"";
    };

    // Two lines written in the row's text editor: one undo step.
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();
    const wxString typed = wxT("AB\nCD");
    AnswerEditor([&] { Press(RowOf(*object), 3); }, typed, wxID_OK);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return field->GetValue() == typed; })) << field->GetValue();
    EXPECT_EQ(history.GetPosition(), start + 1) << "the text is one undo step";

    int before = paints.count;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    EXPECT_TRUE(settlesAt(wxT("Text"), before));
    before = paints.count;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
    EXPECT_TRUE(settlesAt(typed, before));

    const fs::path project = dir / "text.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(project), true));
    before = paints.count;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    ASSERT_TRUE(settlesAt(wxT("Text"), before));
    // File > Open project: the entries are made anew from the file.
    fileAnswer = Name(project);
    before = paints.count;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    object = nullptr;
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        for (int32_t i = 0; i < list->GetCount() && !object; ++i)
            if (auto* text = dynamic_cast<PovObject_cls*>(list->GetAt(i)); text && text->ObjectData().kind.value == 5)
                object = text;
        return object && !ProjectLoadPending;
    }));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(settlesAt(typed, before));
}

TEST_F(MainWindowUserObject, AutoResizeFitsTheDataBoxAsOneKeyAndUndoTakesItBack)
{
    PovObject_cls* object = AddKind(6);
    ASSERT_NE(object, nullptr);
    Parameter_cls& placement = *object->GetParameter();
    double* v = placement.GetValue();
    v[6] = 15.0;
    v[10] = 0.5;
    placement.ClearKeys(std::vector<double>(v, v + 11).data());
    const std::vector<double> before(v, v + 11);
    double min[3];
    double max[3];
    ASSERT_TRUE(frame->GetDataController()->GetBoxSize(min, max));
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();

    Press(RowOf(*object), 1);
    Flush();
    EXPECT_EQ(history.GetPosition(), start + 1) << "one undo step";
    EXPECT_EQ(placement.GetKeyCount(), 1) << "the key at the current time holds the fit";
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_DOUBLE_EQ(v[axis], (min[axis] + max[axis]) / 2.0);
        EXPECT_DOUBLE_EQ(v[3 + axis], max[axis] - min[axis]);
    }
    EXPECT_EQ(std::vector<double>(v + 6, v + 11), std::vector<double>(before.begin() + 6, before.end()));

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    placement.Evaluate(GetCurrentTime());
    EXPECT_EQ(std::vector<double>(v, v + 11), before);
    EXPECT_EQ(history.GetPosition(), start);
}

// A mesh's "Path" set from its row as a user sets it: typed and committed
// by Enter, Tab or going to another field, or chosen with "..". Each loads
// and draws the mesh, is one undo step and is saved with the project.
TEST_F(MainWindowUserObject, AMeshPathTypedOrBrowsedLoadsDrawsAndIsSaved)
{
    vxtest::WriteFileBytes(dir / "cube.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\n"
                                             "v 0 1 1\nf 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\n"
                                             "f 4 1 5 8\n");
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    wxUIActionSimulator user;
    // Under a display without a window manager a click does not move the
    // keyboard focus; the focus is put where the click would put it.
    const auto focus = [&](wxWindow* window) {
        window->SetFocus();
        ASSERT_TRUE(vxtest::YieldUntil([&] { return window->HasFocus(); })) << "no keyboard focus under this display";
        Flush();
    };
    // Another field to go to, outside the filter rows (a click in another
    // row would select its entry): the first field of "Sim. Box".
    wxWindow* elsewhere = nullptr;
    MultiNumericalInputsPanel_cls* simBox = frame->GetSimBoxPage();
    for (int32_t i = 0; i < static_cast<int32_t>(simBox->items.size()) && !elsewhere; ++i)
        if (auto* text = dynamic_cast<wxTextCtrl*>(simBox->GetItemWindow(i)); text && text->IsShownOnScreen())
            elsewhere = text;
    ASSERT_NE(elsewhere, nullptr);

    // ".." answered as a user answers it: the toolkit's own file dialog, the
    // file clicked in it and Open pressed.
    const auto browse = [&](AtoWXSTextPathCtrl_cls& path, const fs::path& file) {
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            void* chooser = vxtest::FindShownFileChooser();
            if (!chooser) return;
            if (vxtest::FileChooserSelection(chooser) != file.string()) {
                vxtest::SelectInFileChooser(chooser, file.string());
                return;
            }
            answer.Stop();
            vxtest::RespondToNativeDialog(chooser, vxtest::kGtkResponseAccept);
        });
        answer.Start(50);
        vxtest::ShowWithTimer(
            [&] {
                PressButton(path.GetBrowseButton());
                return 0;
            },
            [] {},
            [] {
                if (void* chooser = vxtest::FindShownFileChooser())
                    vxtest::RespondToNativeDialog(chooser, vxtest::kGtkResponseCancel);
            });
    };
    struct Case {
        const char* how;
        std::function<void(AtoWXSTextPathCtrl_cls&, const fs::path&)> commit; // after the path was typed
        bool typed;
    };
    const std::vector<Case> cases = {
        {"Enter", [&](AtoWXSTextPathCtrl_cls&, const fs::path&) { user.Char(WXK_RETURN); }, true},
        {"Tab", [&](AtoWXSTextPathCtrl_cls&, const fs::path&) { user.Char(WXK_TAB); }, true},
        {"another field", [&](AtoWXSTextPathCtrl_cls&, const fs::path&) { focus(elsewhere); }, true},
        {"..", browse, false},
    };
    PovObject_cls* previous = nullptr;
    CommandHistory_cls& history = GetCommandHistory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (previous) previous->GetData()->SetValid(false);
        PovObject_cls* object = AddKind(7);
        ASSERT_NE(object, nullptr);
        previous = object;
        PovObjectGUI_cls& row = RowOf(*object);
        auto* path = dynamic_cast<AtoWXSTextPathCtrl_cls*>(row.GetInputs()->GetItemWindow(row.GetPathItem()));
        ASSERT_NE(path, nullptr);
        const fs::path file = dir / (std::string("cube_") + (c.typed ? c.how[0] : 'b') + ".obj");
        fs::copy_file(dir / "cube.obj", file, fs::copy_options::overwrite_existing);
        // Added, it is the selected entry: a click into its row keeps it so.
        std::vector<unsigned char> before;
        std::vector<unsigned char> last;
        ASSERT_TRUE(vxtest::LoopUntilViewPicture(*frame->GetCanvas(0), [] { Flush(); },
                                                 [&](const std::vector<unsigned char>& p) {
                                                     const bool same = Differing(p, last) == 0;
                                                     last = p;
                                                     return same;
                                                 },
                                                 before));
        const int32_t start = history.GetPosition();

        if (c.typed) {
            focus(path->GetTextField());
            user.Char('A', wxMOD_CONTROL);
            user.Text(Name(file).utf8_string().c_str());
            ASSERT_TRUE(vxtest::YieldUntil([&] { return path->GetValue() == Name(file); })) << path->GetValue();
        }
        c.commit(*path, file);
        ASSERT_TRUE(vxtest::YieldUntil([&] { return object->ObjectData().meshPath.GetValue() == Name(file); }, 400))
            << object->ObjectData().meshPath.GetValue();
        Flush();
        ASSERT_EQ(history.GetPosition(), start + 1) << "one undo step";

        std::vector<unsigned char> drawn;
        EXPECT_TRUE(vxtest::LoopUntilViewPicture(*frame->GetCanvas(0), [] { Flush(); },
                                                 [&](const std::vector<unsigned char>& p) { return Differing(p, before) > 2000; },
                                                 drawn))
            << "the mesh shows in view 0";
        EXPECT_EQ(object->GetDrawnMeshFile(), Name(file));

        const fs::path project = dir / "mesh.nbp";
        ASSERT_TRUE(frame->SaveProject(Name(project), true));
        EXPECT_NE(vxtest::ReadFileBytes(project).find("PovObjectPath=" + file.string() + "\n"), std::string::npos);

        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
        EXPECT_EQ(object->ObjectData().meshPath.GetValue(), wxT("NONE"));
        EXPECT_EQ(path->GetValue(), wxT("NONE"));
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
        Flush();
        EXPECT_EQ(object->ObjectData().meshPath.GetValue(), Name(file));
    }
}

// The mean colour and the centre of the pixels that differ between two
// pictures of one size (RGB, rows in either order alike), leaving out the
// view's text lines along the top and bottom edges.
struct Footprint {
    int count = 0;
    double x = 0.0, y = 0.0;
    std::array<double, 3> colour{};
};

Footprint FootprintOf(const std::vector<unsigned char>& with, const std::vector<unsigned char>& without, int width,
                      int height)
{
    Footprint f;
    if (with.size() != without.size() || with.size() != static_cast<size_t>(width) * height * 3) return f;
    constexpr int kTextRows = 24;
    for (int y = kTextRows; y < height - kTextRows; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                    std::abs(with[i + 2] - without[i + 2]) < 30)
                continue;
            ++f.count;
            f.x += x;
            f.y += y;
            for (int c = 0; c < 3; ++c) f.colour[c] += with[i + c];
        }
    if (f.count == 0) return f;
    f.x /= f.count;
    f.y /= f.count;
    for (double& c : f.colour) c /= f.count;
    return f;
}

bool Reddish(const std::array<double, 3>& c) { return c[0] > 60.0 && c[0] > 2.0 * c[1] && c[0] > 2.0 * c[2]; }

// "Original Color": a cube whose library says red (Ka 0.5 0 0, Kd 1 0 0)
// shows red in view 0, where and as POV-Ray renders the scene that the
// program writes.
TEST_F(MainWindowUserObject, OriginalColourShowsTheFilesColoursInTheViewAsInTheRender)
{
    vxtest::WriteFileBytes(dir / "red.mtl", "newmtl red\nKa 0.5 0 0\nKd 1 0 0\nKs 0.1 0 0\n");
    vxtest::WriteFileBytes(dir / "red.obj", "mtllib red.mtl\nusemtl red\n"
                                            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\n"
                                            "v 0 1 1\nf 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\n"
                                            "f 4 1 5 8\n");
    // The volume off, the view without its box and grid: the cube stands on
    // the background in the view as in the render, whose camera has 4:3 sides.
    list->GetAt(0)->GetData()->SetValid(false);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    view.showBox.flag = false;
    view.showGrid.flag = false;
    const wxSize outer = frame->GetSize();
    const wxSize inner = view.GetClientSize();
    frame->SetSize(outer.x, outer.y - inner.y + inner.x * 3 / 4);
    ASSERT_TRUE(vxtest::YieldUntil([&] {
        const wxSize now = view.GetClientSize();
        return std::abs(now.x * 3 - now.y * 4) <= 4;
    }));

    PovObject_cls* object = AddKind(7);
    ASSERT_NE(object, nullptr);
    object->ObjectData().meshPath.SetValue(Name(dir / "red.obj"));
    const double placement[11] = {0, 0, 0, 0.8, 0.8, 0.8, 30, 20, 0, 0, 1};
    object->GetParameter()->ClearKeys(placement);
    PovObjectGUI_cls& row = RowOf(*object);
    vxtest::ChooseComboText(dynamic_cast<wxComboBox*>(row.GetInputs()->GetItemWindow(row.GetMeshColourItem())),
                            wxT("Original Color"));
    ASSERT_EQ(object->ObjectData().materialType.value, 1u);

    const auto settled = [&] {
        view.showItems.flag = false;
        SetActiveParameter(nullptr);
        std::vector<unsigned char> last, picture;
        int same = 0;
        EXPECT_TRUE(vxtest::LoopUntilViewPicture(view, [] { Flush(); },
                                                 [&](const std::vector<unsigned char>& p) {
                                                     same = !last.empty() && Differing(last, p) == 0 ? same + 1 : 0;
                                                     last = p;
                                                     return same >= 3;
                                                 },
                                                 picture));
        return picture;
    };
    const auto rendered = [&] {
        const std::string scene = core->WritePovScene(0);
        EXPECT_TRUE(WaitForSideImages().empty());
        vxtest::PovRayRunOptions options;
        options.width = view.GetClientSize().x;
        options.height = view.GetClientSize().y;
        options.extraArguments = {"+L/usr/share/povray-3.7/include"};
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
        EXPECT_TRUE(run.Succeeded()) << run.Describe();
        // The view's rows run from the bottom.
        std::vector<unsigned char> rows(run.rgb.size());
        for (int y = 0; y < run.height; ++y)
            std::copy_n(&run.rgb[static_cast<size_t>(run.height - 1 - y) * run.width * 3], run.width * 3,
                        &rows[static_cast<size_t>(y) * run.width * 3]);
        return rows;
    };
    object->GetData()->SetValid(false);
    const std::vector<unsigned char> viewWithout = settled();
    const std::vector<unsigned char> renderWithout = rendered();
    object->GetData()->SetValid(true);
    const std::vector<unsigned char> viewWith = settled();
    const std::vector<unsigned char> renderWith = rendered();
    const int width = view.GetClientSize().x;
    const int height = view.GetClientSize().y;
    vxtest::DumpViewPixels(viewWith, view.GetClientSize(), "mesh-view");
    vxtest::DumpViewPixels(renderWith, view.GetClientSize(), "mesh-pov");
    const Footprint inView = FootprintOf(viewWith, viewWithout, width, height);
    const Footprint inRender = FootprintOf(renderWith, renderWithout, width, height);
    ASSERT_GT(inView.count, 200) << "the view shows the cube";
    ASSERT_GT(inRender.count, 200) << "POV-Ray renders the cube";
    EXPECT_TRUE(Reddish(inRender.colour)) << inRender.colour[0] << "," << inRender.colour[1] << "," << inRender.colour[2];
    EXPECT_TRUE(Reddish(inView.colour)) << inView.colour[0] << "," << inView.colour[1] << "," << inView.colour[2];
    EXPECT_NEAR(inView.x, inRender.x, 0.05 * width);
    EXPECT_NEAR(inView.y, inRender.y, 0.05 * height);
    EXPECT_NEAR(inView.count, inRender.count, 0.25 * inRender.count);
}

// A mesh is what its file holds now: the file written again (a larger
// square in place of a small one) draws anew in view 0 without any edit.
TEST_F(MainWindowUserObject, AMeshFileWrittenAgainDrawsAnew)
{
    const auto square = [](double side) {
        const std::string s = std::to_string(side);
        return "v 0 0 0.5\nv " + s + " 0 0.5\nv " + s + " " + s + " 0.5\nv 0 " + s + " 0.5\nf 1 2 3 4\n";
    };
    const fs::path file = dir / "square.obj";
    vxtest::WriteFileBytes(file, square(0.2));
    PovObject_cls* object = AddKind(7);
    ASSERT_NE(object, nullptr);
    object->ObjectData().meshPath.SetValue(Name(file));
    object->PostRefresh();
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    std::vector<unsigned char> small, last;
    ASSERT_TRUE(vxtest::LoopUntilViewPicture(view, [] { Flush(); },
                                             [&](const std::vector<unsigned char>& p) {
                                                 const bool same = object->GetDrawnMeshFile() == Name(file) &&
                                                                   Differing(p, last) == 0;
                                                 last = p;
                                                 return same;
                                             },
                                             small));
    const auto written = fs::last_write_time(file);
    vxtest::WriteFileBytes(file, square(0.9));
    // The clock may not have moved since the first write: dated a second on.
    fs::last_write_time(file, written + std::chrono::seconds(1));
    std::vector<unsigned char> large;
    EXPECT_TRUE(vxtest::LoopUntilViewPicture(view, [] { Flush(); },
                                             [&](const std::vector<unsigned char>& p) { return Differing(p, small) > 2000; },
                                             large, 5000))
        << "the larger square shows";
}

// What a mesh file leaves out (a texture image that is not there, a face
// that names a vertex the file does not hold) is told once, after the paint
// that loaded it, however often the view paints.
TEST_F(MainWindowUserObject, WhatAMeshFileLeavesOutIsToldOnce)
{
    vxtest::WriteFileBytes(dir / "skin.mtl", "newmtl skin\nKd 1 0.8 0.6\nmap_Kd skin.png\n");
    vxtest::WriteFileBytes(dir / "torn.obj", "mtllib skin.mtl\nusemtl skin\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                             "vt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\nf 1/1 3/3 9/2\nf 1 3 4\n");
    vxtest::Ui().Reset();
    PovObject_cls* object = AddKind(7);
    ASSERT_NE(object, nullptr);
    object->ObjectData().meshPath.SetValue(Name(dir / "torn.obj"));
    object->PostRefresh();
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    std::vector<unsigned char> picture;
    int paints = 0;
    EXPECT_TRUE(vxtest::LoopUntilViewPicture(view, [] { Flush(); },
                                             [&](const std::vector<unsigned char>&) {
                                                 view.GetWantedState().ForceRedraw();
                                                 return object->GetDrawnMeshFile() == Name(dir / "torn.obj") && ++paints > 5;
                                             },
                                             picture));
    Flush();
    // The work the paints handed to the GUI thread, as its loop runs it.
    vxtest::Ui().RunPending();
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find(wxT("skin.png")), wxNOT_FOUND) << messages[0].text;
    EXPECT_NE(messages[0].text.Find(wxT("does not hold: 1")), wxNOT_FOUND) << messages[0].text;
    EXPECT_NE(messages[0].text.Find(Name(dir / "torn.obj")), wxNOT_FOUND) << messages[0].text;
}

} // namespace
