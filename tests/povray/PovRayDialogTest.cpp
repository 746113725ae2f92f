// The render settings dialog as the user meets it: built hidden by the
// controller, its path indicators and checks before a run, the run buttons
// and what they post, the camera choice, the volume and isosurface pages,
// the advanced settings and the background colour buttons. Buttons are
// clicked through the event loop; questions are answered by the recorder,
// modal dialogs from a timer inside their own loop.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "core/UserPresenter.h"
#include "povray/PovFormatPage.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovMethodPages.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "povray/PovSkyPage.h"
#include "povray/PovVolumeCommon.h"
#include "support/ComboChoice.h"
#include "support/EventLoop.h"
#include "support/NativeDialogs.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

namespace fs = std::filesystem;
using Item = NumericalInputItem_cls;

// The path indicators are compared with these two by exact value: green for a path that passes its
// check, red for one that fails it.
const wxColour kGreen(0, 255, 0);
const wxColour kRed(255, 0, 0);

// Stands in for the program's scene with plain public fields. A test can change the stereo type
// and eye in two ways: by writing the fields, which leaves the choice count as it was, or through
// Choose, which raises it. The camera test depends on that difference.
class StereoScene : public PovSceneLink_cls {
public:
    int32_t GetCameraCount() const override { return cameras; }
    uint32_t GetStereoType() const override { return stereoType; }
    uint32_t GetStereoEye() const override { return stereoEye; }
    uint64_t GetStereoChoiceCount() const override { return choices; }
    // Stores the eye without raising the choice count, so a write through the link does not look
    // like a new pick by the user.
    void SetStereoEye(uint32_t eye) override { stereoEye = eye; }
    // The user's pick of a type and an eye in the stereo settings.
    void Choose(uint32_t type, uint32_t eye)
    {
        stereoType = type;
        stereoEye = eye;
        ++choices;
    }
    int32_t cameras = 0;
    uint32_t stereoType = 0;
    uint32_t stereoEye = 0;
    uint64_t choices = 0;
};

// The volume and isosurface settings are reached through global accessors and outlive each dialog.
// Without this reset, before the controller is built and again at the end, the edits of one test
// would be the starting values of the next.
void ResetSharedSettings()
{
    PovVolumeCommon_cls& volume = GetPovVolumeCommon();
    volume.ResetMethod();
    // Set apart from the method's reset: the "Set to default" test expects a cleared flag to stay
    // cleared when the button resets the method.
    volume.periodic.flag = true;
    PovIsosurfaceCommon_cls& iso = GetPovIsosurfaceCommon();
    iso.outputType.value = 0;
    iso.typeGradient.value = 1;
    iso.maxTrace.value = 1;
    iso.accuracy.value = 0.001f;
    iso.maxGradient.value = 200.0f;
}

// Shown state of a panel item: for a group header its label and every item
// of its row; 1 all shown, 0 all hidden, -1 mixed.
int Shown(MultiNumericalInputsPanel_cls* panel, int32_t index)
{
    // Counts the windows that exist and those that are shown. A header with a label and three
    // controls gives 1 for four shown, 0 for none and -1 for two. IsShown reads the window's own
    // flag, not its parents', so a row on an unselected tab or in a hidden dialog can still count
    // as shown.
    int shown = 0;
    int windows = 0;
    const auto count = [&](wxWindow* window) {
        // An item without a window counts neither as shown nor as hidden, so it cannot turn a row
        // into a mixed one.
        if (!window) return;
        ++windows;
        shown += window->IsShown() ? 1 : 0;
    };
    const Item& item = panel->items[index];
    // The members of a row are found by their link back to the header, so the index passed in must
    // be the header's. With a member's own index the answer covers that one control.
    if (item.type == Item::kGroup) {
        count(item.labelWindow);
        for (const Item& member : panel->items)
            if (member.inGroup && member.groupHeader == index) count(member.control);
    } else {
        count(item.control);
    }
    // The comparison with the window count comes first, so an item with no windows at all gives 1,
    // not 0: zero shown equals zero windows.
    return shown == windows ? 1 : shown == 0 ? 0 : -1;
}

// Picks the entry by its zero-based position but hands its text to the helper. The item must
// already have its control and that control must be a combo box, as the cast is not checked.
// Taking the base class lets one function serve the page panels and the advanced dialog.
void Choose(MultiNumericalInputsBase_cls& form, int32_t index, int entry)
{
    auto* box = static_cast<wxComboBox*>(form.items[index].control);
    vxtest::ChooseComboText(box, box->GetString(entry));
}

// Builds a controller with its dialog for each test. The frame and the dialog are plain pointers:
// the frame is destroyed in TearDown, and the dialog is what the controller returned, so it must
// not be used once the controller is reset.
class PovRayDialog : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        // The shared settings and the scene link are put in place before the controller exists, so
        // whatever it reads while building its dialog already belongs to this test.
        ResetSharedSettings();
        SetPovSceneLink(&scene);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("main"), wxPoint(20, 20), wxSize(300, 200));
        povRay = std::make_unique<PovRay_cls>(frame, nullptr);
        // The cast gives null both for a missing dialog and for one of another type, so the
        // assertion below covers both.
        dialog = dynamic_cast<PovRayGUI_cls*>(povRay->GetGUI());
        ASSERT_NE(dialog, nullptr) << "the controller builds its dialog";
        work = temp.Path() / "work";
        fs::create_directories(work);
        // Each test starts with a program path and a folder that pass their checks, so a run
        // button asks nothing unless the test spoils a path or a setting.
        SetPaths(vxtest::kPovRayExecutable, work.string());
        // A file dialog that is already installed is left alone. Otherwise the fixture makes one,
        // and a filled `files` later tells TearDown that it has to be uninstalled.
        if (!GetFileDialogEX()) {
            files = std::make_unique<FileDialogEX>();
            files->Create(frame);
            SetFileDialogEX(files.get());
        }
    }
    void TearDown() override
    {
        // Google Test calls TearDown even when SetUp stopped early. A null frame means that
        // nothing was built or installed, so there is nothing to undo.
        if (!frame) return;
        // A test that failed halfway may leave the advanced dialog in its modal loop; the loop is
        // ended before the controller goes away.
        if (dialog && dialog->GetAdvancedDialog() && dialog->GetAdvancedDialog()->IsModal())
            dialog->GetAdvancedDialog()->EndModal(wxID_CANCEL);
        // The controller goes first, while the scene and the parent frame still exist. After that
        // the link to the scene, a member of this fixture, can be cleared.
        povRay.reset();
        SetPovSceneLink(nullptr);
        // Empty functions remove the test's own hooks. One of them captures the fixture by
        // reference and must not be called after the test has ended.
        FileDialogEX::SetShowFunction({});
        SetPovDirectoryChooser({});
        if (files) SetFileDialogEX(nullptr);
        // Destroy only schedules a top-level window for deletion, so the event loop is run
        // afterwards to let that happen within this test.
        frame->Destroy();
        vxtest::Flush();
        ResetSharedSettings();
    }

    // The settings as a project would bring them, shown in the fields.
    void SetPaths(const std::string& executable, const std::string& directory)
    {
        povRay->povRayPath.SetValue(wxString::FromUTF8(executable));
        povRay->workingDir.SetValue(wxString::FromUTF8(directory));
        // Comes after both values are set, because the tests read the text fields and the
        // indicator colours straight after this call without running the event loop.
        povRay->UpdateGUI(true);
    }

    void ShowDialog()
    {
        povRay->ShowGUI(frame);
        vxtest::WaitRealized(dialog);
    }

    // A click on the dialog's button of that id, through the event loop.
    void Click(int id)
    {
        // The assertion leaves this helper but not the test that called it, so after a missing
        // button the test goes on and its later checks fail too.
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        // QueueEvent takes ownership of the heap copy, so the local event may go out of scope. The
        // handler runs inside Flush, and its effects can be checked as soon as Click returns.
        // Since the event goes straight to the button's handler, this also works while the dialog
        // is hidden.
        button->GetEventHandler()->QueueEvent(click.Clone());
        vxtest::Flush();
    }

    // A click on a button row of a page panel: the panel posts the button's
    // command to the notebook, from where it reaches the dialog.
    void ClickPanelButton(MultiNumericalInputsPanel_cls* panel, int32_t row)
    {
        wxWindow* button = panel->items[row].control;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->QueueEvent(click.Clone());
        vxtest::Flush();
    }

    // Joins the recorded texts with a bar after each, so "a" and "b" become "a|b|" and a searched
    // phrase cannot match across two messages. The result is empty when nothing was shown, which
    // the cases without a question check.
    wxString AllMessages() const
    {
        wxString text;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages()) text += message.text + wxT("|");
        return text;
    }

    vxtest::TempDir temp;
    fs::path work;
    // The scene link holds the address of this member, so TearDown clears the link before the
    // fixture is destroyed.
    StereoScene scene;
    wxFrame* frame = nullptr;
    std::unique_ptr<PovRay_cls> povRay;
    PovRayGUI_cls* dialog = nullptr;
    std::unique_ptr<FileDialogEX> files;
};

TEST_F(PovRayDialog, BuiltHiddenWithItsNotebooksAndEqualPages)
{
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), wxT("Pov-Ray Rendering Configure"));
    // Joining the tab texts lets one comparison check the names, their order and their number.
    const auto tabs = [](wxNotebook* notebook) {
        wxString texts;
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) texts += notebook->GetPageText(i) + wxT(",");
        return texts;
    };
    EXPECT_EQ(tabs(dialog->GetUpperNotebook()), wxT("Volume,Isosurface,Radiosity,Photons,"));
    EXPECT_EQ(tabs(dialog->GetLowerNotebook()), wxT("Format,Render Type,BG,Focal Blur,"));
    EXPECT_EQ(dialog->GetUpperNotebook()->GetId(), 9004);
    EXPECT_EQ(dialog->GetLowerNotebook()->GetId(), 9003);

    ShowDialog();
    // Every page as wide as the others, and nothing sticks out of the dialog.
    const int width = povRay->GetVolumePage().panel->GetMinSize().x;
    // The volume page gives the width and the other seven pages must match it. Minimum sizes are
    // compared because they are what each page asks for, independent of the room the notebook
    // gives it.
    for (wxNotebook* notebook : {dialog->GetUpperNotebook(), dialog->GetLowerNotebook()})
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            EXPECT_EQ(notebook->GetPage(i)->GetMinSize().x, width) << notebook->GetPageText(i);
    // The pages' controls stay within their page.
    for (wxNotebook* notebook : {dialog->GetUpperNotebook(), dialog->GetLowerNotebook()})
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            wxWindow* page = notebook->GetPage(i);
            for (wxWindow* control : page->GetChildren()) {
                // Hidden controls are skipped, as the rows of choices not in use need not have a
                // place in the current layout.
                if (!control->IsShown()) continue;
                // GetRight is the last column inside the rectangle, x + width - 1: a control at 10
                // with a width of 90 ends at 99 in a page 100 wide.
                EXPECT_LE(control->GetRect().GetRight(), page->GetClientSize().x)
                    << notebook->GetPageText(i) << " " << control->GetClassInfo()->GetClassName();
                // GTK 3 draws a spin control's buttons inside it: narrower than
                // the theme asks, they are cut off.
                if (dynamic_cast<wxSpinCtrl*>(control))
                    EXPECT_GE(control->GetSize().x, control->GetBestSize().x) << notebook->GetPageText(i);
            }
        }
    const wxSize client = dialog->GetClientSize();
    for (wxWindow* child : dialog->GetChildren()) {
        // A child that is a top-level window, such as another dialog, has its position in screen
        // coordinates, so it cannot be compared with this dialog's client area.
        if (!child->IsShown() || child->IsTopLevel()) continue;
        const wxRect rect = child->GetRect();
        EXPECT_LE(rect.GetRight(), client.x) << child->GetClassInfo()->GetClassName() << " " << child->GetLabel();
        EXPECT_LE(rect.GetBottom(), client.y) << child->GetClassInfo()->GetClassName() << " " << child->GetLabel();
        // Buttons, labels and the counter are not cut by a size below the theme's.
        if (dynamic_cast<wxButton*>(child) || dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxSpinCtrl*>(child))
            EXPECT_GE(rect.width, child->GetBestSize().x) << child->GetLabel();
    }
}

TEST_F(PovRayDialog, IndicatorsAndChecksBeforeEveryRun)
{
    const fs::path plain = temp.Path() / "not a program";
    vxtest::WriteFileBytes(plain, "data");
    // Without an execute permission the file exists but cannot be run, which separates a check for
    // a runnable program from a mere check for existence. The same file also serves as a working
    // directory that is not a folder.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    const std::string missing = (temp.Path() / "missing").string();
    struct Case {
        const char* name;
        std::string executable;
        std::string directory;
        int button;
        wxColour programColour;
        wxColour directoryColour;
        bool asks;
        int posted; // after answering No; 0 nothing
        // What the question names between its first and last line.
        std::string detail;
    };
    // A missing path, a plain file and a folder all give this same first line, followed by the
    // path.
    const std::string noProgram = "No program that can be run at Pov-Ray Path=:\n";
    // The program matters for a render but not for an export: with a missing program, export snap
    // posts 6071 without a question although the indicator is red, while render snap asks. The
    // working directory is asked about for both kinds. Where a question is expected the answer is
    // No, so those rows post nothing.
    const Case cases[] = {
        {"all valid, render", vxtest::kPovRayExecutable, work.string(), PovRayGUI_cls::kRenderSnap, kGreen, kGreen,
         false, 6073, ""},
        {"all valid, export", vxtest::kPovRayExecutable, work.string(), PovRayGUI_cls::kExportAnim, kGreen, kGreen,
         false, 6072, ""},
        {"missing program, export", missing, work.string(), PovRayGUI_cls::kExportSnap, kRed, kGreen, false, 6071, ""},
        {"missing program, render", missing, work.string(), PovRayGUI_cls::kRenderSnap, kRed, kGreen, true, 0,
         noProgram + missing + "\n"},
        {"plain file, render", plain.string(), work.string(), PovRayGUI_cls::kRenderAnim, kRed, kGreen, true, 0,
         noProgram + plain.string() + "\n"},
        {"a folder as program", work.string(), work.string(), PovRayGUI_cls::kRenderSnap, kRed, kGreen, true, 0,
         noProgram + work.string() + "\n"},
        {"empty directory field", vxtest::kPovRayExecutable, "", PovRayGUI_cls::kExportSnap, kGreen, kRed, true, 0,
         "Work Dir= is empty.\n"},
        {"missing directory", vxtest::kPovRayExecutable, missing, PovRayGUI_cls::kRenderSnap, kGreen, kRed, true, 0,
         "The folder of Work Dir= does not exist yet; it is made when you continue:\n" + missing + "\n"},
        {"a file as directory", vxtest::kPovRayExecutable, plain.string(), PovRayGUI_cls::kExportAnim, kGreen, kRed,
         true, 0, "Work Dir= names a file, not a folder:\n" + plain.string() + "\n"},
        {"missing program and directory", missing, missing, PovRayGUI_cls::kRenderAnim, kRed, kRed, true, 0,
         noProgram + missing + "\nThe folder of Work Dir= does not exist yet; it is made when you continue:\n" +
             missing + "\n"},
    };
    ShowDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorder so that the messages and commands of the case before do not count
        // for this one.
        vxtest::Ui().Reset();
        SetPaths(c.executable, c.directory);
        EXPECT_EQ(dialog->GetPovRayIndicator()->GetBackgroundColour(), c.programColour);
        EXPECT_EQ(dialog->GetWorkDirIndicator()->GetBackgroundColour(), c.directoryColour);
        // Queued for every case. Where no question is expected the answer goes unused, and the
        // check for empty messages shows it.
        vxtest::Ui().QueueAnswer(wxID_NO);
        Click(c.button);
        const wxString messages = AllMessages();
        if (c.asks) {
            // The first line, the detail and the last line are searched as one piece, so a
            // missing, extra or reordered warning between them fails the case. With both paths
            // missing, the program must be named before the folder.
            EXPECT_NE(messages.Find(wxT("!! File path discrepancy. Please Check.\n") + wxString::FromUTF8(c.detail) +
                                    wxT("Above warnings detected. Continue?")),
                      wxNOT_FOUND)
                << messages;
        } else {
            EXPECT_TRUE(messages.empty()) << messages;
        }
        // The whole list is compared, so a command posted twice or a second, different command
        // fails as well.
        if (c.posted)
            EXPECT_EQ(vxtest::Ui().PostedCommands(), std::vector<int>{c.posted});
        else
            EXPECT_TRUE(vxtest::Ui().PostedCommands().empty());
    }
    // Answered Yes, a render goes on with the paths as they are.
    vxtest::Ui().Reset();
    SetPaths(missing, work.string());
    vxtest::Ui().QueueAnswer(wxID_YES);
    Click(PovRayGUI_cls::kRenderSnap);
    EXPECT_EQ(vxtest::Ui().PostedCommands(), std::vector<int>{6073});
}

TEST_F(PovRayDialog, SampleMinimumAboveMaximumIsLoweredWhateverTheAnswer)
{
    ShowDialog();
    PovVolumeCommon_cls& volume = GetPovVolumeCommon();
    for (const int answer : {wxID_NO, wxID_YES}) {
        vxtest::Ui().Reset();
        // Both values are written again in each pass, because the pass before has lowered the
        // minimum from 64 to 50. UpdateControls then puts them into the fields; a run takes the
        // fields over first and would otherwise bring back the old numbers.
        volume.sampleMin.value = 64;
        volume.sampleMax.value = 50;
        povRay->GetVolumePage().UpdateControls();
        vxtest::Ui().QueueAnswer(answer);
        Click(PovRayGUI_cls::kExportSnap);
        EXPECT_EQ(volume.sampleMin.value, 50);
        const wxString messages = AllMessages();
        EXPECT_NE(messages.Find(wxT("!! Detect SampleMin > SampleMax")), wxNOT_FOUND) << messages;
        EXPECT_NE(messages.Find(wxT("Setting SampleMin to 50.")), wxNOT_FOUND) << messages;
        MultiNumericalInputsPanel_cls* panel = povRay->GetVolumePage().panel;
        bool shows50 = false;
        // The row is found by the address of the value it is bound to, not by its position, so the
        // page's layout may change. If no row is bound to the minimum, the flag stays false and
        // the test fails.
        for (const Item& item : panel->items)
            if (item.var == &volume.sampleMin.value)
                shows50 = static_cast<wxSpinCtrl*>(item.control)->GetValue() == 50;
        EXPECT_TRUE(shows50) << "the volume page shows the lowered minimum";
        // The answer decides only whether the command is posted. The minimum has been lowered by
        // then, after No as well as after Yes.
        EXPECT_EQ(vxtest::Ui().Posted(6071), answer == wxID_YES);
    }
}

// POV-Ray refuses a radiosity pretrace that ends above its start: before a
// run the end is lowered to the start and the warning says so.
TEST_F(PovRayDialog, PretraceEndAboveItsStartIsLoweredWhateverTheAnswer)
{
    ShowDialog();
    PovRadiosityPage_cls& radiosity = povRay->GetRadiosityPage();
    for (const int answer : {wxID_NO, wxID_YES}) {
        vxtest::Ui().Reset();
        radiosity.type.value = 1;
        // The end of 0.5 lies above the start of 0.05, so it is lowered to 0.05 and the start
        // stays. Each pass sets the pair anew, since the one before has already corrected it.
        radiosity.pretraceStart.value = 0.05f;
        radiosity.pretraceEnd.value = 0.5f;
        radiosity.UpdateControls();
        vxtest::Ui().QueueAnswer(answer);
        Click(PovRayGUI_cls::kExportSnap);
        EXPECT_FLOAT_EQ(radiosity.pretraceEnd.value, 0.05f);
        const wxString messages = AllMessages();
        EXPECT_NE(messages.Find(wxT("!! Detect Pretrace End > Pretrace Start")), wxNOT_FOUND) << messages;
        EXPECT_NE(messages.Find(wxT("Setting Pretrace End to 0.05.")), wxNOT_FOUND) << messages;
        EXPECT_EQ(vxtest::Ui().Posted(6071), answer == wxID_YES);
    }
}

TEST_F(PovRayDialog, RunButtonsTakeTheFieldsFirstAndStopButtonsOnlyStop)
{
    ShowDialog();
    // Typed but not confirmed: the run takes the fields over before it posts.
    povRay->snapPattern.GetTextField()->ChangeValue(wxT("mysnap%04d"));
    // Neither ChangeValue on the text field nor SetValue on the spin control sends a change event,
    // so the controller still has the old pattern and counter until the click reads the fields.
    dialog->GetCounterControl()->SetValue(7);
    // Type 0 is mono. The page still asks for eye 2, and the run must set that back to 0.
    scene.stereoType = 0;
    povRay->GetRenderTypePage().stereoEye.value = 2;
    Click(PovRayGUI_cls::kExportSnap);
    EXPECT_EQ(povRay->snapPattern.GetValue(), wxT("mysnap%04d"));
    EXPECT_EQ(povRay->snapCounter, 7);
    EXPECT_EQ(povRay->GetRenderTypePage().stereoEye.value, 0u) << "a mono scene renders no stereo pair";
    EXPECT_EQ(vxtest::Ui().PostedCommands(), std::vector<int>{6071});

    // While an animation export runs: "ExportAnim" stops it, "Close" keeps the dialog.
    vxtest::Ui().Reset();
    // The flag is set by hand and no export really runs, so the test sees just what the buttons do
    // with it. While it is 1, "Close" leaves the dialog open and "ExportAnim" clears the flag
    // without posting 6072; after that "Close" hides the dialog.
    povRay->exportRunning = 1;
    Click(wxID_CANCEL);
    EXPECT_TRUE(dialog->IsShown());
    Click(PovRayGUI_cls::kExportAnim);
    EXPECT_EQ(povRay->exportRunning, 0);
    EXPECT_TRUE(vxtest::Ui().PostedCommands().empty());
    Click(wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());

    // "Advanced" asks the main window for the advanced settings.
    Click(PovRayGUI_cls::kAdvanced);
    // The recorder was last reset before the stop, so a lone 6070 also shows that closing the
    // dialog posted nothing.
    EXPECT_EQ(vxtest::Ui().PostedCommands(), std::vector<int>{6070});
}

TEST_F(PovRayDialog, PathFieldsTakeEnterAndTheBrowseButtons)
{
    ShowDialog();
    const fs::path other = temp.Path() / "other";
    fs::create_directories(other);
    // Enter in the working-directory field takes the typed folder.
    AtoWXSTextCtrl_cls* field = povRay->workingDir.GetTextField();
    // ChangeValue sends no event, so the typed folder becomes the setting only through the Enter
    // key sent below.
    field->ChangeValue(wxString::FromUTF8(other.string()));
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(field->GetId());
    enter.SetEventObject(field);
    // Unlike the button clicks, the key is handled at once; Flush then runs whatever the handler
    // may have queued.
    field->GetEventHandler()->ProcessEvent(enter);
    vxtest::Flush();
    EXPECT_EQ(povRay->workingDir.GetValue(), wxString::FromUTF8(other.string()));

    // "..." beside the program: a cancelled dialog keeps the path, an answered one sets it.
    SetPaths((temp.Path() / "missing").string(), work.string());
    // Starting from red makes the green at the end proof that the answered dialog refreshed the
    // indicator.
    ASSERT_EQ(dialog->GetPovRayIndicator()->GetBackgroundColour(), kRed);
    // The function answers in place of the modal loop. Inside it `dialog` is the file chooser and
    // hides the fixture's member of the same name. The cancelled answer carries an empty path,
    // which must not replace the one in use.
    FileDialogEX::SetShowFunction([](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        return FileDialogAnswer{wxID_CANCEL, wxString()};
    });
    Click(PovRayGUI_cls::kBrowsePovRay);
    EXPECT_EQ(povRay->povRayPath.GetValue(), wxString::FromUTF8((temp.Path() / "missing").string()));
    EXPECT_EQ(dialog->GetPovRayIndicator()->GetBackgroundColour(), kRed);
    FileDialogEX::SetShowFunction([](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        return FileDialogAnswer{wxID_OK, wxString(vxtest::kPovRayExecutable)};
    });
    Click(PovRayGUI_cls::kBrowsePovRay);
    EXPECT_EQ(povRay->povRayPath.GetValue(), wxString(vxtest::kPovRayExecutable));
    // The setting and its text field hold separate copies, so both are checked: a field left
    // behind would overwrite the new path at the next run.
    EXPECT_EQ(povRay->povRayPath.GetTextField()->GetValue(), wxString(vxtest::kPovRayExecutable));
    EXPECT_EQ(dialog->GetPovRayIndicator()->GetBackgroundColour(), kGreen);

    // "..." beside the working directory.
    SetPovDirectoryChooser([](wxWindow*, const wxString&, wxString&) { return false; });
    Click(PovRayGUI_cls::kBrowseWorkDir);
    EXPECT_EQ(povRay->workingDir.GetValue(), wxString::FromUTF8(work.string()));
    // The chosen folder does not exist. The choice is taken all the same, and the red indicator
    // shows that browsing does not create the folder.
    SetPovDirectoryChooser([&](wxWindow*, const wxString&, wxString& path) {
        path = wxString::FromUTF8((temp.Path() / "gone").string());
        return true;
    });
    Click(PovRayGUI_cls::kBrowseWorkDir);
    EXPECT_EQ(povRay->workingDir.GetValue(), wxString::FromUTF8((temp.Path() / "gone").string()));
    EXPECT_EQ(povRay->workingDir.GetTextField()->GetValue(), povRay->workingDir.GetValue());
    EXPECT_EQ(dialog->GetWorkDirIndicator()->GetBackgroundColour(), kRed);
}

TEST_F(PovRayDialog, CameraChoiceFollowsTheCameraList)
{
    PovRenderTypePage_cls& page = povRay->GetRenderTypePage();
    auto* box = static_cast<wxComboBox*>(page.panel->items[page.cameraChoice].control);
    // Five fixed entries are followed by one for each camera: 3 cameras give 8 entries ending in
    // Cam2, 4 give 9 ending in Cam3. Going down to 0 must leave the five, which shows that the
    // list is rebuilt and not appended to.
    for (const int cameras : {3, 4, 0}) {
        scene.cameras = cameras;
        dialog->FillCameraViewChoice();
        ASSERT_EQ(box->GetCount(), static_cast<unsigned>(5 + cameras));
        EXPECT_EQ(box->GetString(box->GetCount() - 1),
                  cameras ? wxString::Format(wxT("Cam%d"), cameras - 1) : wxString(wxT("Same view to Preview3")));
    }
    // An eye chosen in the stereo settings becomes the page's; anaglyph eyes
    // need both pictures.
    for (const auto& [eye, expected] : {std::pair{1u, 1u}, {2u, 2u}, {4u, 3u}, {5u, 3u}}) {
        // Choose raises the choice count, so every pass is a new pick and the page takes it over:
        // eyes 1 and 2 stay as they are, while 4 and 5 both become 3.
        scene.Choose(1, eye);
        dialog->FillCameraViewChoice();
        EXPECT_EQ(page.stereoEye.value, expected) << eye;
    }
    // The type goes before the eye: with mono the leftover eye 5 is ignored and the page gets 0.
    scene.Choose(0, 5);
    dialog->FillCameraViewChoice();
    EXPECT_EQ(page.stereoEye.value, 0u) << "mono chosen: no stereo";

    // The page's own choice, as a project brings it, stands while the page is
    // looked at with whatever the stereo settings hold meanwhile (mono, then
    // the project's "No Parallax"), until the user chooses there again.
    page.stereoEye.value = 3;
    for (const auto& [type, eye] : {std::pair{0u, 0u}, {1u, 0u}}) {
        // The fields are written directly and the choice count stays the same, so the refill must
        // not take these values for a new pick.
        scene.stereoType = type;
        scene.stereoEye = eye;
        dialog->FillCameraViewChoice();
        EXPECT_EQ(page.stereoEye.value, 3u) << type << " " << eye;
    }
    // Now the count rises, and the eye picked here replaces the page's own 3.
    scene.Choose(1, 2);
    dialog->FillCameraViewChoice();
    EXPECT_EQ(page.stereoEye.value, 2u);
}

TEST_F(PovRayDialog, VolumeAndIsosurfacePagesShowTheirRows)
{
    ShowDialog();
    PovVolumePage_cls& volume = povRay->GetVolumePage();
    // The stored method is the entry plus one, so the adaptive entry 2 is stored as 3. The
    // intervals field and the antialiasing row take turns, and coming back to entry 2 at the end
    // checks that rows hidden in between return.
    for (const auto& [entry, adaptive] : {std::pair{2, true}, {0, false}, {1, false}, {2, true}}) {
        Choose(*volume.panel, volume.samplingChoice, entry);
        EXPECT_EQ(GetPovVolumeCommon().samplingMethod.value, static_cast<uint32_t>(entry + 1));
        EXPECT_EQ(Shown(volume.panel, volume.intervalsField), adaptive ? 0 : 1) << entry;
        EXPECT_EQ(Shown(volume.panel, volume.aaRow), adaptive ? 1 : 0) << entry;
    }

    PovIsosurfacePage_cls& iso = povRay->GetIsosurfacePage();
    struct IsoCase {
        // The expected numbers are results of Shown. Accuracy and the gradient row go with type 0,
        // the dynamic row needs type 0 and gradient 1, and the mesh2 field and the sequential box
        // go with type 1. The last case repeats the first, to check that the way back restores the
        // rows.
        int type;
        int gradient;
        int accuracy, gradientRow, dynamicRow, mesh2, sequential;
        bool maxGradientEnabled;
    };
    const IsoCase cases[] = {
        {0, 0, 1, 1, 0, 0, 0, true},  {0, 1, 1, 1, 1, 0, 0, false}, {1, 1, 0, 0, 0, 1, 1, false},
        {2, 0, 0, 0, 0, 0, 0, true},  {0, 0, 1, 1, 0, 0, 0, true},
    };
    for (const IsoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " gradient " << c.gradient);
        Choose(*iso.panel, iso.gradientChoice, c.gradient);
        Choose(*iso.panel, iso.typeChoice, c.type);
        EXPECT_EQ(GetPovIsosurfaceCommon().outputType.value, static_cast<uint32_t>(c.type));
        EXPECT_EQ(Shown(iso.panel, iso.typeChoice), 1);
        EXPECT_EQ(Shown(iso.panel, iso.accuracyField), c.accuracy);
        EXPECT_EQ(Shown(iso.panel, iso.gradientRow), c.gradientRow);
        EXPECT_EQ(Shown(iso.panel, iso.dynamicRow), c.dynamicRow);
        EXPECT_EQ(Shown(iso.panel, iso.mesh2Field), c.mesh2);
        EXPECT_EQ(Shown(iso.panel, iso.sequentialBox), c.sequential);
        // Whether the field is enabled follows the gradient entry and not the type: type 1 with
        // gradient 1 has it disabled, type 2 with gradient 0 enabled.
        EXPECT_EQ(iso.panel->items[iso.maxGradientField].control->IsEnabled(), c.maxGradientEnabled);
        // The trace spin control shows with every type.
        EXPECT_EQ(Shown(iso.panel, iso.accuracyField - 1), 1);
    }
}

TEST_F(PovRayDialog, SetToDefaultAsksAndResetsOnlyTheVolumeMethod)
{
    ShowDialog();
    PovVolumeCommon_cls& volume = GetPovVolumeCommon();
    PovIsosurfaceCommon_cls& iso = GetPovIsosurfaceCommon();
    // Gives the volume method values that differ from its defaults, and also changes the periodic
    // flag and two isosurface values that the reset must leave alone. UpdateControls shows the
    // volume values on the page, so that the reset has to replace them there too.
    const auto edit = [&] {
        volume.interpolate.value = 2;
        volume.samplingMethod.value = 1;
        volume.intervals.value = 9;
        volume.sampleMin.value = 16;
        volume.sampleMax.value = 32;
        volume.aaLevel.value = 8;
        volume.aaThreshold.value = 0.5f;
        volume.periodic.flag = false;
        iso.outputType.value = 2;
        iso.maxTrace.value = 7;
        povRay->GetVolumePage().UpdateControls();
    };
    edit();
    vxtest::Ui().QueueAnswer(wxID_NO);
    Click(PovRayGUI_cls::kSetDefault);
    EXPECT_EQ(volume.intervals.value, 9);
    EXPECT_EQ(volume.sampleMin.value, 16);

    vxtest::Ui().QueueAnswer(wxID_YES);
    Click(PovRayGUI_cls::kSetDefault);
    // The recorder is not cleared between the two clicks, so the first message is the question
    // answered with No and the second the one answered with Yes.
    ASSERT_EQ(vxtest::Ui().Messages().size(), 2u);
    EXPECT_EQ(vxtest::Ui().Messages()[1].text, wxT("Set to default ?"));
    // Runs twice, after the reset and after a run. The run reads the page's fields, so a page not
    // refreshed by the reset would bring back, for example, the 9 intervals. The periodic flag,
    // output type 2 and trace 7 are the edited values and must survive.
    const auto check = [&] {
        EXPECT_EQ(volume.interpolate.value, 1u);
        EXPECT_EQ(volume.samplingMethod.value, 3u);
        EXPECT_EQ(volume.intervals.value, 1);
        EXPECT_EQ(volume.sampleMin.value, 64);
        EXPECT_EQ(volume.sampleMax.value, 128);
        EXPECT_EQ(volume.aaLevel.value, 4);
        EXPECT_FLOAT_EQ(volume.aaThreshold.value, 0.05f);
        EXPECT_FALSE(volume.periodic.flag);
        EXPECT_EQ(iso.outputType.value, 2u);
        EXPECT_EQ(iso.maxTrace.value, 7);
    };
    check();
    // The page shows the reset values, so the next run keeps them (the reset
    // working directory does not exist here: the run asks, and goes on).
    vxtest::Ui().QueueAnswer(wxID_YES);
    Click(PovRayGUI_cls::kExportSnap);
    check();
    EXPECT_TRUE(vxtest::Ui().Posted(6071));
}

class AdvancedDialog : public PovRayDialog {
protected:
    MultiNumericalInputs_cls& Advanced() { return *dialog->GetAdvancedDialog(); }
    // Finds a row by its label, the first one if there are several; controls that follow a label
    // are then reached by adding 1 or 2. A label not found fails the test but returns 0, so the
    // caller goes on with the first row.
    int32_t Row(const wxString& label)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(Advanced().items.size()); ++i)
            if (Advanced().items[i].label == label) return i;
        ADD_FAILURE() << "no row " << label;
        return 0;
    }
    // Shows the dialog modally, runs `edit` inside its loop, then presses the button.
    void ShowAndAnswer(const std::function<void()>& edit, int button)
    {
        // The first function blocks in the modal loop, the second works inside that loop, and the
        // last ends the loop if the dialog is still open. The button's click is queued, so it is
        // handled after the edit has finished.
        vxtest::ShowWithTimer([&] { return Advanced().ShowModalNotify(); },
                              [&] {
                                  edit();
                                  wxWindow* target = Advanced().FindWindow(button);
                                  wxCommandEvent click(wxEVT_BUTTON, button);
                                  click.SetEventObject(target);
                                  target->GetEventHandler()->QueueEvent(click.Clone());
                              },
                              [&] { Advanced().EndModal(wxID_CANCEL); });
        // Refreshes the controller's pages once the modal loop has ended; the tweaks test reads
        // the radiosity rows after this.
        povRay->UpdateGUI();
        vxtest::Flush();
    }
};

TEST_F(AdvancedDialog, SpinsAndSliderKeepTheirRanges)
{
    auto* trace = static_cast<AtoiSpinCtrl_cls*>(Advanced().items[Row(wxT("max_trace_level"))].control);
    EXPECT_EQ(trace->GetLower(), 2);
    EXPECT_EQ(trace->GetUpper(), 128);
    auto* depth = static_cast<AtoiSpinCtrl_cls*>(Advanced().items[Row(wxT("AA Depth"))].control);
    EXPECT_EQ(depth->GetLower(), 2);
    EXPECT_EQ(depth->GetUpper(), 5);
    auto* threads = static_cast<AtoiSpinCtrl_cls*>(Advanced().items[Row(wxT("Thread,blocksize")) + 1].control);
    EXPECT_EQ(threads->GetUpper(), 16);

    PovFormatPage_cls& format = povRay->GetFormatPage();
    const int32_t thresholdRow = Row(wxT("AA Threshold"));
    ShowAndAnswer(
        [&] {
            auto* slider = static_cast<wxSlider*>(Advanced().items[thresholdRow + 1].control);
            // SetValue moves the slider without sending an event, so the scroll event is made by
            // hand to let the dialog react as it would to a drag.
            slider->SetValue(slider->GetMax());
            wxScrollEvent moved(wxEVT_SCROLL_CHANGED, slider->GetId(), slider->GetMax());
            moved.SetEventObject(slider);
            slider->GetEventHandler()->ProcessEvent(moved);
        },
        wxID_OK);
    // The slider's right end stands for 0.59. The value is read after the dialog has closed with
    // OK, so it has passed through the whole way from the slider to the format page.
    EXPECT_NEAR(format.antialiasThreshold.value, 0.59f, 1e-6);

    ShowAndAnswer(
        [&] {
            auto* field = static_cast<wxTextCtrl*>(Advanced().items[thresholdRow + 2].control);
            field->ChangeValue(wxT("1.5"));
        },
        wxID_OK);
    EXPECT_FLOAT_EQ(format.antialiasThreshold.value, 1.5f) << "the field takes values past the slider's end";
}

TEST_F(AdvancedDialog, CancelKeepsTheGammasAndOkReachesTheIni)
{
    const int32_t gammas = Row(wxT("Gamma(Disp,File)"));
    ShowAndAnswer(
        [&] {
            static_cast<wxTextCtrl*>(Advanced().items[gammas + 1].control)->ChangeValue(wxT("2.2"));
            static_cast<wxTextCtrl*>(Advanced().items[gammas + 2].control)->ChangeValue(wxT("1.8"));
        },
        wxID_CANCEL);
    // Both gammas still have their starting value of 1.0, so the 2.2 and 1.8 typed before Cancel
    // were dropped.
    EXPECT_FLOAT_EQ(povRay->displayGamma.value, 1.0f);
    EXPECT_FLOAT_EQ(povRay->fileGamma.value, 1.0f);

    ShowAndAnswer([&] { Choose(Advanced(), Row(wxT("Max Image Buffer")), 3); }, wxID_OK);
    std::string ini;
    povRay->WriteIni(ini, wxT("scene"));
    const size_t at = ini.find("Max_Image_Buffer_Memory=");
    ASSERT_NE(at, std::string::npos) << ini;
    // Cuts the setting out of the text up to the end of its line. If it were the last line without
    // a line break, the length would simply reach to the end of the text.
    const std::string line = ini.substr(at, ini.find('\n', at) - at);
    EXPECT_EQ(line, "Max_Image_Buffer_Memory=0");
    vxtest::PovRayRunOptions options;
    options.width = 8;
    options.height = 8;
    // The line goes to the real program as an argument, so the test shows that POV-Ray accepts the
    // setting and not just that the text looks right. A small scene with nothing but a blue
    // background is enough for that.
    options.extraArguments.push_back(line);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(
        "global_settings { assumed_gamma 1.0 }\ncamera { location -z look_at 0 }\nbackground { rgb <0,0,1> }\n",
        options);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(run.Pixel(4, 4), (vxtest::Rgb{0, 0, 255}));
}

TEST_F(AdvancedDialog, TweaksShowTheRadiosityRowsOnceItCloses)
{
    PovRadiosityPage_cls& radiosity = povRay->GetRadiosityPage();
    radiosity.type.value = 1;
    povRay->UpdateGUI();
    // The dialog is never shown in this test; that works because Shown reads each window's own
    // flag. Radiosity is already switched on here and the row is still hidden, so it takes the
    // tweaks choice to bring it out.
    const auto tweakShown = [&] { return Shown(radiosity.panel, radiosity.rows.highReproduce); };
    EXPECT_EQ(tweakShown(), 0);
    ShowAndAnswer([&] { Choose(Advanced(), Row(wxT("Tweaks")), 1); }, wxID_OK);
    EXPECT_EQ(povRay->showTweaks.value, 1u);
    EXPECT_EQ(tweakShown(), 1) << "the tuning rows show once the dialog closed";
}

TEST_F(PovRayDialog, BackgroundColourButtonsReachTheRenderedPicture)
{
    ShowDialog();
    PovSkyPage_cls& sky = povRay->GetSkyPage();
    // Clicks a colour button and answers the native dialog it opens. The click does not return
    // until that dialog is closed, so the answer has to come from the timer, and the last function
    // cancels a dialog that is still open.
    const auto pick = [&](int32_t row, int red, int green, int blue, bool ok) {
        bool answered = false;
        vxtest::ShowWithTimer(
            [&] {
                ClickPanelButton(sky.panel, row);
                return 0;
            },
            [&] {
                void* shown = vxtest::FindShownColourDialog();
                ASSERT_NE(shown, nullptr);
                // The assertion above leaves just this inner function. The flag stays false if no
                // dialog was found, and the check after the loop then fails the test.
                answered = true;
                vxtest::ChooseNativeColour(shown, red, green, blue);
                vxtest::RespondToNativeDialog(shown, ok ? vxtest::kGtkResponseOk : vxtest::kGtkResponseCancel);
            },
            [&] {
                if (void* shown = vxtest::FindShownColourDialog())
                    vxtest::RespondToNativeDialog(shown, vxtest::kGtkResponseCancel);
            });
        vxtest::Flush();
        EXPECT_TRUE(answered) << "a colour dialog was on screen";
    };
    pick(sky.rows.bgColour0, 255, 0, 0, true);
    EXPECT_EQ(sky.GetBGColour(0), wxColour(255, 0, 0));
    // The scene has a camera and no objects, so every pixel shows the background the page has
    // written. The red picked in the dialog must therefore come out at the tested pixel.
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay("global_settings { assumed_gamma 1.0 }\n"
                                                           "camera { location -z look_at 0 }\n" +
                                                           sky.WriteBackground(false));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(run.Pixel(16, 16), (vxtest::Rgb{255, 0, 0}));

    // A cancelled nebula colour keeps the colour it had.
    const wxColour before = sky.GetNebulaColour(1);
    sky.bgType.value = 2;
    povRay->UpdateGUI();
    int32_t nebulaButton = -1;
    // The button is found by its command together with its type, as the command alone might also
    // belong to another kind of item. If there is none, the index stays -1 and the assertion stops
    // the test before it is used.
    for (int32_t i = 0; i < static_cast<int32_t>(sky.panel->items.size()); ++i)
        if (sky.panel->items[i].first == PovSkyPage_cls::kNebulaColour1Command &&
            sky.panel->items[i].type == Item::kButton)
            nebulaButton = i;
    ASSERT_GE(nebulaButton, 0);
    pick(nebulaButton, 0, 255, 0, false);
    EXPECT_EQ(sky.GetNebulaColour(1), before);
    // The same green, now confirmed, is taken over. So it was the cancel that kept the old colour
    // before, not a pick that failed to reach the dialog.
    pick(nebulaButton, 0, 255, 0, true);
    EXPECT_EQ(sky.GetNebulaColour(1), wxColour(0, 255, 0));

    // The plug-in help is a message box.
    vxtest::Ui().Reset();
    ClickPanelButton(sky.panel, sky.rows.pluginHelp);
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].caption, wxT("Plugin description"));
}

} // namespace
