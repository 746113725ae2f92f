/*
 * Drives the real main window, which the CoreTest fixture supplies as frame next to core, and
 * checks its menus, shortcuts, layout, idle-time work, camera keys, input pages and file commands.
 * A test acts as a user would, by a command event, a field commit, an idle event or a simulated
 * key, then reads the result from the window, the data controller or the undo history. Commands
 * that are posted take effect only once Flush has run the queue, so the checks come after it.
 * Where the order or number of repaints matters, the frame's view and camera links are replaced by
 * recorders. The history and several flags are shared by the whole program, so tests that change
 * them put them back.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/regex.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "CoreFixture.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "app/FrameMainInitializer.h"
#include "app/FrameViews.h"
#include "app/Main.h"
#include "app/MyApp.h"
#include "app/ShortcutManager.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/DownSize.h"
#include "core/SceneTime.h"
#include "filters/FilterBase.h"
#include "filters/FilterGUI.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/TexPropertyCtrl.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/KeyboardGrab.h"
#include "support/RecordingPresenter.h"
#include "view/MainGLCanvas.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

// ---- menus

// One row of a menu as the tables give it: "id kind label", kind N normal,
// C check, S sub-menu, "-" a separator.
std::vector<std::string> Rows(const wxMenu* menu)
{
    std::vector<std::string> rows;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            rows.push_back("-");
            continue;
        }
        // The sub-menu test comes first, so an item that opens a sub-menu is listed as S whatever
        // its checkable state.
        const char kind = item->IsSubMenu() ? 'S' : item->IsCheckable() ? 'C' : 'N';
        // The label is taken in full, with the tab and the key text behind it, so comparing rows
        // also checks the accelerators.
        rows.push_back(std::to_string(item->GetId()) + " " + kind + " " + item->GetItemLabel().utf8_string());
    }
    return rows;
}

// A menu command as the menu item sends it, handled before this returns.
void PostMenu(wxWindow* frame, int id)
{
    // ProcessEvent runs the handlers synchronously, so a test may look at the outcome on the next
    // line. Commands sent through WidgetCommon_cls::PostCommandEvent are queued instead and need a
    // Flush.
    wxCommandEvent command(wxEVT_MENU, id);
    frame->GetEventHandler()->ProcessEvent(command);
}

// Looks among the menu's own items only, not inside nested menus. The result is null both for an
// unknown id and for an item without a sub-menu, while Rows needs a real menu.
const wxMenu* SubMenu(const wxMenu* menu, int id)
{
    const wxMenuItem* item = menu->FindChildItem(id);
    return item ? item->GetSubMenu() : nullptr;
}

// Compares whole menus as lists of rows, so an added, missing, moved or renumbered item fails as
// well as a changed label. The ids are written as literal numbers to pin the values themselves and
// not just the names of the constants.
TEST_F(CoreTest, MenuBarFollowsTheTablesWithTheDefaultKeys)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const std::vector<std::string> titles = {"File(&F)",   "Edit(&E)",   "Filter(&L)", "Pov-Ray(&P)",
                                             "Panel(&D)", "Dialog(&D)", "Help(&H)"};
    // This has to be an ASSERT: the lines below fetch menus 0 to 6 by position, which is valid
    // only if all seven exist.
    ASSERT_EQ(bar->GetMenuCount(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(bar->GetMenuLabel(i).utf8_string(), titles[i]);

    const std::vector<std::string> file = {
        "6000 N Open project\tCtrl-O", "6002 N Save project\tCtrl-S", "6003 N Save project as\tShift-Ctrl-S", "-",
        "6001 N Open data file\tAlt-Ctrl-O", "6004 N Append data file\tAlt-Shift-Ctrl-O", "-",
        "6005 N Open data file by name\tAlt-Ctrl-E", "6006 N append data file by name\tAlt-Shift-Ctrl-E", "-",
        "6007 S Import", "6010 S Export", "-", "6017 N Save snapshot\tF7", "6018 N Copy snapshot\tAlt-Ctrl-C",
        "6019 N Save image sequence\tF8", "-", "6021 N Close active data\tCtrl-W", "5006 N Quit\tCtrl-Q"};
    EXPECT_EQ(Rows(bar->GetMenu(0)), file);
    EXPECT_EQ(Rows(SubMenu(bar->GetMenu(0), 6007)),
              (std::vector<std::string>{"6008 N Import camera path", "6009 N Import render parameter"}));
    EXPECT_EQ(Rows(SubMenu(bar->GetMenu(0), 6010)),
              (std::vector<std::string>{"6011 N Export DF3 snap", "6012 N Export DF3 sequence",
                                        "6013 N Export image sequence for a snap", "-",
                                        "6014 N Export isosurface", "6015 N Export isosurface sequence"}));

    const std::vector<std::string> edit = {"6026 N Undo\tCtrl-Z", "6027 N Redo\tCtrl-Y", "-",
                                           "6028 N Move Frame\tCtrl-G", "-", "6029 N Auto rescale",
                                           "6030 N Reload data", "-", "6032 N Preference\tAlt-Ctrl-P",
                                           "6031 N Scene config\tCtrl-K", "-", "6034 C Use time-remap"};
    EXPECT_EQ(Rows(bar->GetMenu(1)), edit);
    // Compares pointers, not texts: the frame must hand out the very menu that hangs in the bar,
    // or changes made through GetEditMenu would not be seen there.
    EXPECT_EQ(frame->GetEditMenu(), bar->GetMenu(1));

    const std::vector<std::string> filter = {"6036 S Object Filter", "6039 S Add Primitive", "6037 S Box Filter",
                                             "6038 S Data Filter",   "6065 S Velocity Field", "6051 S Analizer",
                                             "6068 N Advanced filter setting\tCtrl-F"};
    EXPECT_EQ(Rows(bar->GetMenu(2)), filter);
    EXPECT_EQ(Rows(SubMenu(bar->GetMenu(2), 6036)),
              (std::vector<std::string>{"6043 N Volume", "6035 N Isosurface", "6050 N Cross-section",
                                        "6064 N Three-view", "6040 N Fog", "6054 N Diff Object"}));
    // The same identity check for a nested menu. After it the rows can be read through the frame's
    // accessor and still describe what the bar shows.
    EXPECT_EQ(SubMenu(bar->GetMenu(2), 6039), frame->GetAddPrimitiveMenu());
    EXPECT_EQ(Rows(frame->GetAddPrimitiveMenu()),
              (std::vector<std::string>{"6055 N Plane", "6056 N Box", "6057 N Wired Box", "6058 N Sphere",
                                        "6059 N Cylinder/Cone", "6060 N Arrow", "6061 N Text", "6062 N Mesh",
                                        "6063 N Plugin"}));
    EXPECT_EQ(Rows(SubMenu(bar->GetMenu(2), 6037)),
              (std::vector<std::string>{"6041 N Box Copy", "6042 N Clipping", "6047 N FixPosition"}));
    EXPECT_EQ(Rows(SubMenu(bar->GetMenu(2), 6038)),
              (std::vector<std::string>{"6045 N Level and Gamma", "6044 N Gauss Blur", "6046 N Inverse Diffuse",
                                        "6048 N Data Rotate", "6049 N Density Curve"}));
    EXPECT_EQ(Rows(SubMenu(bar->GetMenu(2), 6065)),
              (std::vector<std::string>{"6066 N Stream Line", "6067 N Velocity Field"}));
    EXPECT_EQ(Rows(SubMenu(bar->GetMenu(2), 6051)),
              (std::vector<std::string>{"6052 N CenterOfMass", "6053 N Morphological Filter"}));

    const std::vector<std::string> povRay = {"6069 N Rendering preference\tCtrl-R", "6070 N Advanced PovRay setting",
                                             "-", "6071 N PovRay Export (Snap)", "6072 N PovRay Export (Animation)",
                                             "-", "6073 N Export and Render (Snap)",
                                             "6074 N Export and Render (Animation)"};
    EXPECT_EQ(Rows(bar->GetMenu(3)), povRay);

    const std::vector<std::string> panel = {"6083 N 1 panel\tAlt-1", "6084 N 2 panels (vertical)\tAlt-2",
                                            "6085 N 2 panels (horizontal)\tAlt-3", "6086 N 4 panelsA\tAlt-4",
                                            "6087 N 4 panelsB\tAlt-5", "-", "6088 N Extra Panel\tAlt-0"};
    EXPECT_EQ(Rows(bar->GetMenu(4)), panel);

    const std::vector<std::string> dialog = {
        "6090 N Preview property\tCtrl-P", "6091 N View and camera config\tCtrl-U",
        "6092 N Stereogram preference\tCtrl-M", "6093 N Texture\tCtrl-T", "6094 N Custom color\tCtrl-J",
        "6095 N Light preference\tCtrl-L", "-", "6096 N Tree preference\tAlt-Ctrl-T",
        "6097 N Hotspot preference\tCtrl-H"};
    EXPECT_EQ(Rows(bar->GetMenu(5)), dialog);

    const std::vector<std::string> help = {"5014 N About\tCtrl-F1", "6098 N Help\tF1", "6089 C ToolTip"};
    EXPECT_EQ(Rows(bar->GetMenu(6)), help);

    // Help texts: the command's name for table items, the table's own text
    // for the others; the primitives' help is shown as written.
    EXPECT_EQ(bar->FindItem(cmd::OpenProject)->GetHelp(), wxT("Open project"));
    // Label and help text come from different places: this item reads "Use time-remap" in the menu
    // but "Use time-remap 2" in its help, so one can't be derived from the other.
    EXPECT_EQ(bar->FindItem(cmd::UseTimeRemap)->GetHelp(), wxT("Use time-remap 2"));
    EXPECT_EQ(bar->FindItem(cmd::AddVolume)->GetHelp(), wxT("Add Volume"));
    EXPECT_EQ(bar->FindItem(6063)->GetHelp(), wxT("Add Plugin"));
    EXPECT_EQ(bar->FindItem(cmd::PovRenderSnap)->GetHelp(), wxT("Export and Render 2"));
    EXPECT_FALSE(bar->FindItem(cmd::UseTimeRemap)->IsChecked());
    EXPECT_FALSE(bar->FindItem(cmd::ToolTip)->IsChecked());
}

// The scene's flag is set before BuildMainMenus because the check mark is read while the menus are
// built. Both values are tried, so a mark that is fixed either way fails one round.
TEST(MainMenus, TimeRemapIsCheckedWhenTheSceneRemapsBeforeTheMenusAreBuilt)
{
    VX_REQUIRE_GUI();
    for (const bool remap : {false, true}) {
        SceneTime_cls time;
        time.SetUseTimeRemap(remap);
        ShortcutManager_cls keys(nullptr);
        const MainMenus menus = BuildMainMenus(keys, time);
        EXPECT_EQ(menus.edit->IsChecked(cmd::UseTimeRemap), remap);
        // The bar was never attached to a frame, so the test has to delete it. A wxMenuBar deletes
        // the menus it holds, so they are not deleted separately.
        delete menus.bar;
    }
}

// A binding takes two lines, the entry's name and then three modifier flags with a key code. "0 1
// 0 88" gives Ctrl-X, 88 being the code of X, and "1 0 1 344" gives Alt-Shift-F5, 344 being
// wxWidgets' code for F5.
TEST(MainMenus, UserBindingsFromTheSettingsBlockReplaceTheDefaultKeyTexts)
{
    VX_REQUIRE_GUI();
    SceneTime_cls time;
    ShortcutManager_cls keys(nullptr);
    // Only the exact begin line opens the block; the lines after a wrong one
    // are no bindings.
    std::istringstream ignored("Undo\n0 1 0 88\n-ShortcutEnd\n");
    // The begin line is passed as an argument and the stream holds only what follows it. Here its
    // case is wrong, so the Ctrl-X for Undo must not be taken over; the check of Undo at the end
    // would show it.
    keys.ReadConfig(ignored, wxT("-shortcutbegin"));
    // NoSuchEntry has no numbers after it, and the reader must still find the Auto rescale pair
    // that follows. The Undo pair stands behind the end line and would take away Ctrl-Z if reading
    // went on.
    std::istringstream block("Quit\n0 1 0 88\nNoSuchEntry\nAuto rescale\n1 0 1 344\n-ShortcutEnd\nUndo\n0 0 0 0\n");
    keys.ReadConfig(block, wxT("-ShortcutBegin"));
    const MainMenus menus = BuildMainMenus(keys, time);
    EXPECT_EQ(menus.bar->FindItem(cmd::Quit)->GetItemLabel(), wxT("Quit\tCtrl-X"));
    EXPECT_EQ(menus.bar->FindItem(cmd::AutoRescale)->GetItemLabel(), wxT("Auto rescale\tAlt-Shift-F5"));
    EXPECT_EQ(menus.bar->FindItem(cmd::Undo)->GetItemLabel(), wxT("Undo\tCtrl-Z"))
        << "the block ends at its end line";
    delete menus.bar;
}

// An id that is not in the table still yields a menu item, so the gap is visible to the user. The
// help falls back to the same two bangs only when the caller passes no text of its own.
TEST(MainMenus, ACommandMissingFromTheTableIsLabelledWithTwoBangs)
{
    VX_REQUIRE_GUI();
    ShortcutManager_cls keys(nullptr);
    wxMenu menu;
    keys.AppendMenuItem(&menu, 6999, wxString(), wxString());
    keys.AppendMenuItem(&menu, 6998, wxString(), wxT("own help"));
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabel(), wxT("!!"));
    EXPECT_EQ(menu.FindItemByPosition(0)->GetHelp(), wxT("!!"));
    EXPECT_EQ(menu.FindItemByPosition(1)->GetHelp(), wxT("own help"));
}

// Changes one binding first, so the round trip has to carry something a fresh manager doesn't
// have. With defaults alone, a reader that ignored its input would pass too.
TEST(Shortcuts, TheBlockWrittenReadsBackUnchanged)
{
    ShortcutManager_cls keys(nullptr);
    // Only the key code is replaced and the Ctrl flag of Quit stays, which is why the block is
    // expected to hold "0 1 0 88" for it.
    keys.GetItem(keys.FindByName(wxT("Quit"))).keyCode = 'X';
    const wxString text = keys.WriteConfig();
    EXPECT_EQ(text.Freq('\n'), 162);
    EXPECT_TRUE(text.Contains(wxT("\nQuit\n0 1 0 88\n")));
    ShortcutManager_cls other(nullptr);
    std::istringstream stream(text.utf8_string());
    std::string first;
    // ReadConfig wants the begin line apart from the stream, so it is taken off here. Left in the
    // stream, it would stand where the first entry's name is expected.
    std::getline(stream, first);
    other.ReadConfig(stream, wxString::FromUTF8(first));
    EXPECT_EQ(other.WriteConfig(), text);
}

// ---- settings, status bar, layout

TEST_F(CoreTest, FirstRunSettingsHoldTheEmptyFileKeysTheMemoAndTheLayout)
{
    // The text is compared as a whole, so the order of the keys and the final newline count as
    // well as the values.
    EXPECT_EQ(frame->GetFrameItemsText(), wxT("MainLastOpenedFileDF3=\n"
                                              "MainLastOpenedFileNBP=\n"
                                              "MainLastOpenedFileIMG=\n"
                                              "MainLastOpenedFileTXT=\n"
                                              "MainLastExportFileDF3=\n"
                                              "MainLastExportFileIMG=\n"
                                              "MainLastExportFileISO=\n"
                                              "MemoString=Memo\n"
                                              "ExportIsosurfaceInitNum=0\n"
                                              "MainPreviewPanelType=0\n"));
}

// Checks how the windows are nested: preview area and time line share the splitter, while the
// control panel hangs directly under the frame. Each input page sits inside a notebook page, hence
// the comparisons through GetParent.
TEST_F(CoreTest, WindowIsBuiltWithItsPlacesAndPages)
{
    EXPECT_EQ(frame->GetBackgroundColour(), wxColour(wxT("WHEAT")));
    EXPECT_NE(GetFileDialogEX(), nullptr);
    EXPECT_TRUE(frame->GetIcon().IsOk()) << "ICONS/NimbraS.ico";
    wxSplitterWindow* splitter = frame->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetWindow1(), frame->GetPreviewArea());
    EXPECT_EQ(splitter->GetWindow2(), frame->GetTimeLinePane());
    EXPECT_EQ(frame->GetControlPanelWindow()->GetParent(), frame);

    wxNotebook* pages = frame->GetFilterNotebook();
    ASSERT_NE(pages, nullptr);
    std::vector<std::string> names;
    for (size_t i = 0; i < pages->GetPageCount(); ++i) names.push_back(pages->GetPageText(i).utf8_string());
    EXPECT_EQ(names, (std::vector<std::string>{"Sim. Box", "Play", "Down Size"}));
    EXPECT_EQ(frame->GetSimBoxPage()->GetParent(), pages->GetPage(0));
    EXPECT_EQ(frame->GetPlayPage()->GetParent(), pages->GetPage(1));
    EXPECT_EQ(frame->GetDownSizePage()->GetParent(), pages->GetPage(2));

    // The scene starts 99 frames long with slot 0 showing its data as a volume.
    EXPECT_EQ(frame->GetSceneTime().GetSceneLength(), 99);
    // The controller hands out its slot parameters by a base type, and the lookup below needs the
    // concrete list. A null result means the slot holds some other kind of list, so the test stops
    // there.
    auto* slot0 = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
    ASSERT_NE(slot0, nullptr);
    FilterBase_cls* volume = nullptr;
    EXPECT_TRUE(slot0->GetNthOfType(4, true, &volume, 0));
}

// Checks both the splitter's minimum and the pane's real height, since the first limits what a
// user can drag and the second is what is on screen.
TEST_F(CoreTest, TimeLinePaneIsFittedToItsRowsButNeverAbove120Pixels)
{
    // The rows of the fixed parameters only: the start-up light's row goes
    // with its list.
    core->SetLights(nullptr);
    frame->Show();
    Flush();
    wxSplitterWindow* splitter = frame->GetSplitter();
    wxSizer* rows = frame->GetTimeLinePane()->GetSizer();
    ASSERT_NE(rows, nullptr);
    // Never lower than its rows need: a wish below that fits them.
    const int natural = rows->CalcMin().y;
    // The first pair asks for just what the rows need: rows of 90 pixels give 90, rows of 130 give
    // 120. The second asks for 300, which is cut to 120 whatever the rows need.
    for (const auto& [wanted, expected] :
         std::vector<std::pair<int, int>>{{natural, std::min(natural, 120)}, {300, 120}}) {
        // Setting the sizer's minimum stands in for a larger number of rows. The width of -1
        // leaves that direction without a wish of its own.
        rows->SetMinSize(wxSize(-1, wanted));
        frame->FitTimeLinePane(true);
        EXPECT_EQ(splitter->GetMinimumPaneSize(), expected);
        EXPECT_EQ(frame->GetTimeLinePane()->GetSize().y, expected) << wanted;
    }
}

// The offset from PanelLayoutFirst is the number stored, so the command at offset 4 gives 4. The
// settings text must show it too, or the layout would be lost with the session.
TEST_F(CoreTest, PanelLayoutCommandsStoreTheLayout)
{
    wxCommandEvent layout(wxEVT_MENU, cmd::PanelLayoutFirst + 4);
    frame->ProcessWindowEvent(layout);
    EXPECT_EQ(frame->panelLayout.value, 4u);
    EXPECT_TRUE(frame->GetFrameItemsText().EndsWith(wxT("MainPreviewPanelType=4\n")));
}

// Runs two adds on slot 2, a slot other than the first, so that a command which ignored the active
// slot would be noticed.
TEST_F(CoreTest, FilterAddCommandsAppendToTheActiveSlotAsOneStep)
{
    DF3SeqCtrl_cls& controller = *frame->GetDataController();
    controller.SetActiveSlotIndex(2);
    auto& list = dynamic_cast<FilterParamList_cls&>(controller.GetActiveSlotParams());
    CommandHistory_cls& history = GetCommandHistory();
    history.Clear();
    const int32_t before = list.GetCount();

    // The order matters for the checks below: the blur lands at index before and the volume right
    // behind it, because new entries go to the end of the list.
    for (int id : {cmd::AddGaussBlur, cmd::AddVolume}) {
        wxCommandEvent add(wxEVT_MENU, id);
        frame->ProcessWindowEvent(add);
    }
    ASSERT_EQ(list.GetCount(), before + 2);
    EXPECT_EQ(list.GetAt(before)->GetKind(), kKindBlurGauss);
    EXPECT_EQ(list.GetAt(before)->GetFullName(), wxT("Gauss Blur20"));
    EXPECT_EQ(list.GetAt(before + 1)->GetKind(), kKindVolume);
    EXPECT_FALSE(FreshAddFlag);
    // The history was cleared at the start, so a position of 2 means one step for each add,
    // however many changes an add makes inside.
    EXPECT_EQ(history.GetPosition(), 2);

    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(list.GetCount(), before);
    history.Redo();
    // One redo after two undos must bring back the first add only, so the list grows by one and
    // its last entry is the blur, not the volume.
    ASSERT_EQ(list.GetCount(), before + 1);
    EXPECT_EQ(list.GetAt(before)->GetKind(), kKindBlurGauss);
    // The history outlives this test's use of the list, so the steps are dropped here and can't be
    // undone later against something else.
    history.Clear();
}

// ---- the main loop

// Views that report navigation on request and record the main loop's paints.
class RecordingFrameViews : public ViewsLink_cls {
public:
    // Reports whatever the test put into dirty. UpdateNavigation clears the entry, so after one
    // pass of the main loop the view no longer asks for a redraw, and paints tells how often one
    // was requested.
    bool IsNavigationDirty(int32_t view) override { return dirty[static_cast<size_t>(view)]; }
    void UpdateNavigation(int32_t view) override { dirty[static_cast<size_t>(view)] = false; }
    void ForceRedraw(int32_t view) override { ++forced[static_cast<size_t>(view)]; }
    void RequestPaint(int32_t view) override { ++paints[static_cast<size_t>(view)]; }
    std::array<bool, 5> dirty{};
    std::array<int, 5> forced{};
    std::array<int, 5> paints{};
};

// Base for tests that send idle events by hand or run a real event loop. It swaps in the recording
// views and gets the work of the first idle event out of the way, so later ones do just what the
// test set up.
class MainLoopTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The base set-up can end without a window, and everything below needs one.
        if (!frame) return;
        auto recording = std::make_unique<RecordingFrameViews>();
        // The plain pointer is taken before ownership passes to the frame. It stays usable only as
        // long as the frame keeps these views, so a test using it must not call SetViews again.
        views = recording.get();
        frame->SetViews(std::move(recording));
        // The first idle event reads the settings file; it is done here.
        Idle();
    }
    void TearDown() override
    {
        // Some tests switch idle events to delivery on request, a setting for the whole process.
        // It is put back together with the global flags before the base class takes the window
        // down, so the next test starts from the usual state.
        wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
        ProjectLoadPending = false;
        ProjectLoadFinished = false;
        DataReloadFlag = false;
        FilterBusyFlag = 0;
        CoreTest::TearDown();
    }

    // True means a handler asked for more idle time. A test can therefore repeat this call until
    // the main loop has nothing left to do.
    bool Idle() { return vxtest::SendIdle(frame); }

    bool RunLoopUntil(const std::function<bool()>& done, int limitMs)
    {
        return vxtest::RunLoopUntil(done, limitMs, false);
    }

    // Writes seq000.df3, seq001.df3 and so on, and returns the name of the first, which is what
    // LoadData gets. The frame number is added to each voxel so that frames differ: in frame 3 the
    // voxel at 1, 2, 3 holds 9.
    wxString WriteSequence(int frames, uint32_t size)
    {
        for (int f = 0; f < frames; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "seq%03d.df3", f);
            vxtest::WriteDf3(dir / name, size, size, size, 8,
                             [f](uint32_t x, uint32_t y, uint32_t z) { return (x + y + z + f) & 0xff; });
        }
        return Name(dir / "seq000.df3");
    }

    vxtest::TempDir dir;
    RecordingFrameViews* views = nullptr;
};

// With the period of 25 ms the loop sleeps for what the drawing left over: 10 ms of drawing leaves
// 15, none leaves 25. At 25 or 30 ms the period is used up and there must be no sleep at all, not
// even one of zero length.
TEST_F(MainLoopTest, NavigationRedrawsArePacedToTheFramePeriod)
{
    vxtest::FakeClock clock;
    struct Case {
        double drawMs;
        std::vector<int> sleeps;
    };
    for (const Case& c : {Case{10, {15}}, Case{30, {}}, Case{25, {}}, Case{0, {25}}}) {
        // The order matters: the period counts from this mark, so the clock is moved on after it.
        // Recorded sleeps are cleared before the idle event, so that only its own are compared.
        frame->MarkFrameStart();
        clock.AdvanceMs(c.drawMs);
        clock.ClearSleeps();
        views->dirty[2] = true;
        const int paintsBefore = views->paints[2];
        EXPECT_FALSE(Idle()) << "a redraw brings its own next idle event";
        EXPECT_EQ(clock.Sleeps(), c.sleeps) << c.drawMs;
        EXPECT_EQ(views->paints[2], paintsBefore + 1);
        EXPECT_FALSE(views->dirty[2]);
    }
}

// The wait is the frame period divided by four in whole numbers: 25 gives 6 and 100 gives 25.
// Without it, a step that changes nothing would come straight back and keep the processor busy.
TEST_F(MainLoopTest, APlayStepThatCannotAdvanceSleepsAQuarterPeriod)
{
    vxtest::FakeClock clock;
    SceneTime_cls& time = frame->GetSceneTime();
    for (const auto& [period, sleep] : std::vector<std::pair<int, int>>{{25, 6}, {100, 25}}) {
        frame->SetFramePeriod(period);
        // Standing on the last frame of the work area and playing forwards, the next step has
        // nowhere to go. That is the state this test needs, so all three values are set anew in
        // each round.
        time.SetCurrentFrame(time.workMax.value);
        time.playing = 1;
        time.playDirection = 1;
        clock.ClearSleeps();
        Idle();
        EXPECT_EQ(clock.Sleeps(), std::vector<int>{sleep}) << period;
        EXPECT_EQ(time.playing, 0) << "the end of the work area stops playback";
        EXPECT_TRUE(vxtest::Ui().Posted(cmd::SequenceOutputEnded));
    }
}

// Runs a real event loop in two stages: first it waits for a quiet spell, then it counts idle
// events for a fixed time. The count must stay near zero, since a loop that keeps asking for idle
// time uses a whole processor core while the program stands still.
TEST_F(MainLoopTest, WithNothingToDoNoIdleEventComes)
{
    MyApp::DeliverIdleOnlyOnRequest();
    frame->Show();
    // The window first settles (mapping, first paints, the settings read),
    // which on a loaded machine can take seconds. The watch starts after a
    // quiet spell; a window that never falls quiet fails. A loop that asks
    // for more idle time spins hundreds of times in the watch; a stray late
    // event of the display (a loaded machine delivers some) is no spin.
    constexpr int kQuietMs = 300;
    constexpr int kWatchMs = 500;
    constexpr int kStrayEvents = 2;
    constexpr int kSettleLimitMs = 15000;
    const wxLongLong begin = wxGetLocalTimeMillis();
    // Starts at the present time, so even a window that sends no idle event at all has to stay
    // quiet for the full 300 ms before the watch begins.
    wxLongLong lastIdle = begin;
    bool tickIdlePending = false;
    wxLongLong watchStart = 0;
    bool watching = false;
    int idleEvents = 0;
    frame->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
        // Our own timer's event is followed by one idle pass; what counts is
        // any other idle event.
        if (tickIdlePending) {
            // A tick excuses just one idle event. In a loop that spins, the second and later
            // events after the same tick are still counted.
            tickIdlePending = false;
        } else {
            lastIdle = wxGetLocalTimeMillis();
            if (watching) ++idleEvents;
        }
        // A handler bound at run time is called before the frame's own. Without Skip the frame
        // would get no idle events, and the test would be watching a window that does nothing.
        event.Skip();
    });
    wxEventLoop loop;
    wxTimer tick;
    tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxLongLong now = wxGetLocalTimeMillis();
        tickIdlePending = true;
        // The watch is asked about first, so once it has begun, a late stray event can't send the
        // test back to settling. The time limit comes last and ends the loop with watching still
        // false, which fails the check below.
        if (watching) {
            if (now - watchStart >= kWatchMs) loop.Exit();
        } else if (now - lastIdle >= kQuietMs) {
            watching = true;
            watchStart = now;
        } else if (now - begin > kSettleLimitMs) {
            loop.Exit();
        }
    });
    // The tick sets how finely the times are measured: with 50 ms between ticks, the watch of 500
    // ms spans about ten of them. The ticks also wake the loop, which would otherwise sleep with
    // nobody to end it.
    tick.Start(50);
    loop.Run();
    tick.Stop();
    EXPECT_TRUE(watching) << "idle events never stopped while the window settled";
    EXPECT_LE(idleEvents, kStrayEvents);
}

// Checks that each played frame asks for the next by itself. Idle events come on request only, so
// if one step forgot to ask, playback would stop midway and the wait would run into its limit.
TEST_F(MainLoopTest, APlayingSequenceReachesTheEndOfTheWorkAreaWithoutInput)
{
    MyApp::DeliverIdleOnlyOnRequest();
    core->LoadData(WriteSequence(20, 32), false);
    SceneTime_cls& time = frame->GetSceneTime();
    ASSERT_EQ(time.playMode, 3) << "play mode \"Full\"";
    const int32_t end = time.workMax.value;
    // With a work area that ends at frame 0, playback would be over before it began and the test
    // would prove nothing.
    ASSERT_GT(end, 0);
    time.SetCurrentFrame(time.workMin.value);
    time.playDirection = 1;
    time.playing = 1;
    // The loop only has to be woken once; playback keeps it going.
    wxWakeUpIdle();
    EXPECT_TRUE(RunLoopUntil([&] { return time.playing == 0; }, 20000));
    EXPECT_EQ(time.GetCurrentFrame(), end);
}

// Prefetching has to keep itself going in the same way, and it also has to stop: when all frames
// are read, idle time must no longer be requested.
TEST_F(MainLoopTest, PrefetchingPreparesTheSequenceInIdleTimeWithoutInput)
{
    MyApp::DeliverIdleOnlyOnRequest();
    core->LoadData(WriteSequence(20, 32), false);
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    DF3Seq_cls& slot = data.GetSlot(0);
    ASSERT_EQ(slot.GetLastFrameIndex(), 19);
    // What a view's paint does for the frame it shows.
    data.PrepareCurrentFrames();
    data.prefetch = 1;
    auto allRead = [&] {
        // Runs up to and including the last frame index, which is 19 for the twenty files.
        for (int32_t f = 0; f <= slot.GetLastFrameIndex(); ++f)
            if (!slot.GetFrame(f).HasVolume()) return false;
        return true;
    };
    // Makes sure loading alone has not read every frame, as the wait below would then succeed at
    // once without any prefetching.
    EXPECT_FALSE(allRead());
    wxWakeUpIdle();
    EXPECT_TRUE(RunLoopUntil(allRead, 20000));
    // Once every frame is prepared (the last slices may still be under way)
    // the loop falls quiet again.
    int steps = 0;
    while (Idle() && steps < 200) ++steps;
    // The limit of 200 turns an endless request for idle time into a failed check instead of a
    // test that hangs.
    EXPECT_LT(steps, 200);
    EXPECT_FALSE(Idle());
}

// Three idle events are sent: the first serves the full refresh, the second ends the pending
// state, and the third shows that it stays ended.
TEST_F(MainLoopTest, ViewsStayUnpaintedUntilTheSecondIdleEventAfterAProjectLoad)
{
    ProjectLoadPending = true;
    ProjectLoadFinished = true;
    frame->RequestFullRefresh();
    Idle();
    EXPECT_TRUE(ProjectLoadPending) << "the full refresh comes first";
    // Every view is redrawn exactly once; a count of 2 would mean that the refresh request had
    // been served twice.
    EXPECT_EQ(views->forced, (std::array<int, 5>{1, 1, 1, 1, 1}));
    Idle();
    EXPECT_FALSE(ProjectLoadPending);
    Idle();
    EXPECT_FALSE(ProjectLoadPending);
}

// Sends the same reload twice, first with a filter running and then without. The second part shows
// that the command does work, so the missing effect in the first comes from the busy flag.
TEST_F(MainLoopTest, ReloadCommandsWhileAFilterRunsAreDroppedNotQueued)
{
    core->LoadData(WriteSequence(3, 8), false);
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    data.PrepareCurrentFrames();
    DF3Frame_cls& shown = data.GetSlot(0).GetCurrentFrame();
    ASSERT_TRUE(shown.HasVolume());

    // The flag has to be up while Flush handles the commands, not merely while they are posted,
    // because the decision to drop them falls in the handler.
    FilterBusyFlag = 1;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadData);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
    Flush();
    // With the flag down, the queue and an idle event get another chance. A reload that had only
    // been put off would happen here and free the volume.
    FilterBusyFlag = 0;
    Flush();
    Idle();
    EXPECT_TRUE(shown.HasVolume());
    EXPECT_FALSE(DataReloadFlag);

    WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadData);
    Flush();
    EXPECT_FALSE(shown.HasVolume()) << "without a running filter the reload frees every frame";
    EXPECT_TRUE(DataReloadFlag);
}

// ---- camera keys

// Views and cameras that write what is done to them into one log, so the
// order of evaluation, sync and paint shows.
class LoggingViews : public ViewsLink_cls {
public:
    // Keeps a reference to the caller's vector. Views and cameras are given the same one, so their
    // entries end up in a single list in the order of the calls.
    explicit LoggingViews(std::vector<std::string>& logIn) : log(logIn) {}
    int32_t GetLastNavigatedView() override { return lastNavigated; }
    bool ShowsFreeOrCameraView(int32_t) override { return freeOrCamera; }
    void SyncViewFromCamera(int32_t view) override { log.push_back("sync" + std::to_string(view)); }
    void RequestPaint(int32_t view) override { log.push_back("paint" + std::to_string(view)); }
    int32_t lastNavigated = -1;
    bool freeOrCamera = false;
    std::vector<std::string>& log;
};

// A camera key is two commands (position and top), as the real paths push.
class LoggingCameras : public CameraPathsLink_cls {
public:
    explicit LoggingCameras(std::vector<std::string>& logIn) : log(logIn) {}
    void EvaluateAt(double) override { log.push_back("evaluate"); }
    void RefreshDialog() override { log.push_back("dialog"); }
    void SetKeyFromView(int32_t kind, int32_t view, double) override
    {
        log.push_back("key" + std::to_string(kind) + "/" + std::to_string(view));
        for (int i = 0; i < 2; ++i) {
            // Push takes the forward and the backward command, and Redo then carries out the
            // forward one. Two rounds bring keys from 0 to 2, and undoing both brings it back to
            // 0.
            GetCommandHistory().Push(std::make_unique<Count>(keys, +1), std::make_unique<Count>(keys, -1));
            GetCommandHistory().Redo();
        }
    }
    struct Count : CommandItem_cls {
        Count(int& counterIn, int stepIn) : counter(counterIn), step(stepIn) {}
        bool Execute(bool) override
        {
            counter += step;
            return false;
        }
        // Refers to the counter of the cameras that pushed the command, so a command may be
        // executed only while those cameras exist.
        int& counter;
        int step;
    };
    int keys = 0;
    std::vector<std::string>& log;
};

// The frame lies under its children and gets no paint of its own, so the
// cameras a key changed are evaluated where the views' repaint is asked for:
// before any view paints, and once.
TEST_F(CoreTest, ACameraKeyIsOneUndoStepAndTheCamerasAreEvaluatedBeforeTheViewsPaint)
{
    // A null key means that no key is expected, though the views may still be repainted.
    struct Case {
        int32_t lastNavigated;
        bool freeOrCamera;
        int32_t kind;
        const char* key;
    };
    // Cameras come first, then all five views are synced, and only then is the first paint
    // requested. If a view painted earlier, it would show the cameras as they were before the key.
    const std::vector<std::string> repaint = {"evaluate", "sync0", "sync1", "sync2", "sync3", "sync4",
                                              "paint0",   "paint1", "paint2", "paint3", "paint4", "dialog"};
    // Kind 0 needs a view that shows the free or camera view: view 2 gives "key0/2", while view 4
    // sets no key but is still repainted. Kind 1 sets its key on view 1 without that condition.
    // With no navigated view, -1, not even a repaint follows.
    for (const Case& c : {Case{2, true, 0, "key0/2"}, Case{4, false, 0, nullptr}, Case{1, false, 1, "key1/1"},
                          Case{-1, true, 0, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.lastNavigated << " " << c.freeOrCamera << " kind " << c.kind);
        std::vector<std::string> log;
        auto views = std::make_unique<LoggingViews>(log);
        views->lastNavigated = c.lastNavigated;
        views->freeOrCamera = c.freeOrCamera;
        auto cameraLink = std::make_unique<LoggingCameras>(log);
        LoggingCameras& cameras = *cameraLink;
        frame->SetViews(std::move(views));
        frame->SetCameraPaths(std::move(cameraLink));
        CommandHistory_cls& history = GetCommandHistory();
        const int32_t positionBefore = history.GetPosition();

        frame->SetCameraKey(c.kind);
        if (c.lastNavigated < 0) {
            EXPECT_TRUE(log.empty()) << "without a navigated view nothing happens";
            continue;
        }
        std::vector<std::string> expected;
        if (c.key) expected.push_back(c.key);
        expected.insert(expected.end(), repaint.begin(), repaint.end());
        EXPECT_EQ(log, expected);

        log.clear();
        // Asks for all views again with no new key. Only the paints may appear, since the
        // evaluation and the sync belonged to the request that was already served.
        frame->RefreshCanvas(-1, false);
        EXPECT_EQ(log, (std::vector<std::string>{"paint0", "paint1", "paint2", "paint3", "paint4"}))
            << "the request is served once";

        if (!c.key) {
            EXPECT_EQ(history.GetPosition(), positionBefore) << "no key, no undo step";
            continue;
        }
        EXPECT_EQ(cameras.keys, 2);
        // A single Undo has to take back both pushed commands, so the frame must have bound them
        // into one step around the call to SetKeyFromView.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(cameras.keys, 0) << "both key commands go back in one step";
        EXPECT_EQ(history.GetPosition(), positionBefore);
    }
    frame->SetViews(nullptr);
    frame->SetCameraPaths(nullptr);
    // Steps that were undone still wait for a redo, and their commands refer to the counters of
    // the recording cameras. They are removed along with them.
    GetCommandHistory().DeleteAll();
}

// ---- the input pages

TEST_F(CoreTest, ASimBoxEditCommitsOneBoxSizeKeyUndoneInOneStep)
{
    Parameter_cls& box = core->GetBoxSizeParam();
    const int32_t keysBefore = box.GetKeyCount();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t positionBefore = history.GetPosition();
    // Items of the page are fetched by position, and item 1 is the field for the lower x limit,
    // component 0 of the box size. The cast fails if the field is of another type or the order
    // changes.
    auto* xmin = dynamic_cast<TextCtrlEX_cls*>(frame->GetSimBoxPage()->GetItemWindow(1));
    ASSERT_NE(xmin, nullptr);
    // ChangeValue sends no text event, so the box changes only through the commit that follows.
    xmin->ChangeValue(wxT("-2.5"));
    xmin->CommitValue();
    Flush();
    EXPECT_EQ(box.GetValue()[0], -2.5);
    // The value is also read through Evaluate at the scene's current time, because the edit has to
    // set a key there and not just alter the stored value.
    EXPECT_EQ(box.Evaluate(frame->GetSceneTime().GetTime())[0], -2.5);

    EXPECT_GT(history.GetPosition(), positionBefore);
    // The position rose by an unknown amount, but one Undo must bring it back to where it was.
    // That proves a single step without counting the commands inside it.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.GetPosition(), positionBefore) << "the edit was one step";
    EXPECT_EQ(box.GetKeyCount(), keysBefore);
    EXPECT_EQ(box.Evaluate(frame->GetSceneTime().GetTime())[0], -1.0);

    // Committing the unchanged field pushes nothing.
    frame->RefreshSimBoxInputs(-1);
    // The refresh after the undo has to put the old value back into the field, or the commit below
    // would count as a new edit.
    EXPECT_EQ(xmin->GetValue(), wxT("-1"));
    xmin->CommitValue();
    // The same for all fields of the page at once: reading them back unchanged must not add an
    // undo step either.
    frame->GetSimBoxPage()->TransferFromControls(MultiNumericalInputsBase_cls::kAll);
    Flush();
    EXPECT_EQ(history.GetPosition(), positionBefore);
}

// The tab of the page already in front sends no page change when clicked, so the texture dialog
// has to be served from the mouse press itself. Page 0 is therefore selected before the click is
// made.
TEST_F(CoreTest, AClickOnTheSimBoxTabGivesTheTextureDialogTheVolumeBoxAsOnItsPage)
{
    TexPropertyCtrl_cls* texture = core->GetTextureSettings();
    ASSERT_NE(texture, nullptr);
    wxNotebook* pages = frame->GetFilterNotebook();
    pages->SetSelection(0);
    Flush();
    // Takes the target away after the page selection has been handled, so whatever is found later
    // was set by the click.
    texture->SetTarget(nullptr, wxString(), nullptr);

    wxPoint onTab(-1, -1);
    // The size of a tab depends on the theme and the font, so the test looks for a point on the
    // first tab, pixel by pixel, and stops at the first hit.
    for (int y = 0; y < 40 && onTab.x < 0; ++y)
        for (int x = 0; x < 120 && onTab.x < 0; ++x)
            if (pages->HitTest(wxPoint(x, y)) == 0) onTab = wxPoint(x, y);
    ASSERT_GE(onTab.x, 0) << "the first tab is on screen";
    ASSERT_EQ(pages->HitTest(onTab), 0);
    // The press as GTK hands it to the notebook: the page stays what it was.
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(onTab);
    press.m_leftDown = true;
    press.SetId(pages->GetId());
    press.SetEventObject(pages);
    pages->GetEventHandler()->ProcessEvent(press);
    Flush();
    EXPECT_NE(texture->GetTarget(), nullptr);
    EXPECT_EQ(texture->GetTargetName(), wxT("VolumeBox"));

    // Coming to the front from another page (the keyboard's way) does the same.
    pages->SetSelection(1);
    // Cleared while page 1 is in front, so the target can only come from the return to page 0.
    texture->SetTarget(nullptr, wxString(), nullptr);
    pages->SetSelection(0);
    Flush();
    EXPECT_EQ(texture->GetTargetName(), wxT("VolumeBox"));
}

TEST_F(CoreTest, ThePopupFilterMenuGreysTheSubMenusTheMenuBarGreys)
{
    wxMenu* filters = frame->GetFilterMenu();
    ASSERT_NE(filters, nullptr);
    // Brings the enabled states of the menu bar's own menu up to date before the copy is made,
    // since the copy is compared with them.
    filters->UpdateUI(frame->GetEventHandler());
    std::unique_ptr<wxMenu> popup = FrameViews_cls::CopyMenuItems(*filters);
    // Checked as copied, and again after the update a popup gets when it opens.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (int id : {cmd::AddPrimitiveMenu, cmd::VelocityFieldMenu, cmd::AnalizerMenu,
                       cmd::ObjectFilterMenu, cmd::BoxFilterMenu, cmd::DataFilterMenu}) {
            wxMenuItem* head = popup->FindChildItem(id);
            ASSERT_NE(head, nullptr) << id;
            ASSERT_NE(head->GetSubMenu(), nullptr) << id;
            EXPECT_EQ(head->IsEnabled(), filters->FindChildItem(id)->IsEnabled()) << id;
        }
        // The comparison above would also hold if both menus were wrongly grey, so the state
        // itself is checked as well.
        EXPECT_TRUE(popup->FindChildItem(cmd::AddPrimitiveMenu)->IsEnabled()) << "it holds the user objects";
        // FindItem also searches the sub-menus, which is needed here because the entry lies inside
        // the Velocity Field menu. FindChildItem, used for the heads, would return null.
        wxMenuItem* arrows = popup->FindItem(cmd::AddVelocityField);
        ASSERT_NE(arrows, nullptr);
        EXPECT_TRUE(arrows->IsEnabled());
        EXPECT_TRUE(popup->FindChildItem(cmd::VelocityFieldMenu)->IsEnabled()) << "it holds the Stream Line";
        EXPECT_TRUE(popup->FindChildItem(cmd::AnalizerMenu)->IsEnabled()) << "it holds the Morphological Filter";
        EXPECT_TRUE(popup->FindChildItem(cmd::DataFilterMenu)->IsEnabled());
        popup->UpdateUI(frame->GetEventHandler());
    }
}

// Changing one value of the down-size settings must make frames that are already loaded stale,
// because their volumes were read with the old values.
TEST_F(CoreTest, ADownSizeEditReadsEveryFrameAgain)
{
    vxtest::TempDir dir;
    vxtest::WriteDf3(dir / "a000.df3", 4, 4, 4, 8, [](uint32_t x, uint32_t, uint32_t) { return x; });
    vxtest::WriteDf3(dir / "a001.df3", 4, 4, 4, 8, [](uint32_t x, uint32_t, uint32_t) { return x; });
    core->LoadData(Name(dir / "a000.df3"), false);
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    data.PrepareCurrentFrames();
    DF3Frame_cls& shown = data.GetSlot(0).GetCurrentFrame();
    ASSERT_FALSE(shown.IsStale());

    // These settings are shared by the whole program, so the value is kept here and written back
    // at the end; otherwise later tests would load their data with a layer of 3.
    const uint32_t saved = DownSizeLayer().values[1];
    auto* layerY = dynamic_cast<AtoiSpinCtrl_cls*>(frame->GetDownSizePage()->GetItemWindow(2));
    ASSERT_NE(layerY, nullptr);
    layerY->SetValue(3);
    layerY->CommitValue(true);
    Flush();
    EXPECT_EQ(DownSizeLayer().values[1], 3u);
    EXPECT_TRUE(shown.IsStale()) << "every frame is read again";
    DownSizeLayer().values[1] = saved;
}

// ---- opening data from the File menu

class OpenDataTest : public CoreTest {
protected:
    // Writes stem000.df3 and the following numbers, and returns the first name, the one a user
    // would pick in the dialog. Different stems keep two sequences apart in one folder.
    wxString Sequence(const std::string& stem, int frames)
    {
        for (int f = 0; f < frames; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%03d.df3", stem.c_str(), f);
            vxtest::WriteDf3(dir / name, 4, 4, 2, 8, [](uint32_t x, uint32_t, uint32_t) { return x; });
        }
        return Name(dir / (stem + "000.df3"));
    }
    // Posts the command and lets the queue run, so the file question has been asked and the
    // loading command handled when this returns.
    void Run(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    vxtest::TempDir dir;
};

TEST_F(OpenDataTest, OpenDataFileLoadsTheChosenSequenceIntoTheActiveSlot)
{
    int volumeCommands = 0;
    // Counts the commands that add a Volume entry. Skip passes each on to the frame, so the entry
    // is still added.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ++volumeCommands; event.Skip(); }, cmd::AddVolume);

    // The fixture answers the file dialog with fileAnswer and notes the title of each question in
    // fileQuestions.
    fileAnswer = Sequence("first", 3);
    Run(cmd::OpenDataFile);
    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_EQ(fileQuestions[0], wxT("Choose first file"));
    DF3Seq_cls& slot = frame->GetDataController()->GetSlot(0);
    ASSERT_EQ(slot.GetSequences().size(), 1u);
    EXPECT_EQ(slot.GetLastFrameIndex(), 2);
    EXPECT_EQ(frame->lastOpenedDF3.GetValue(), fileAnswer);
    // The status text starts with a blank and the time of day, which differs from run to run, so
    // the form of the time is matched here and the file name separately.
    EXPECT_TRUE(wxRegEx(wxT("^ [0-2][0-9]:[0-5][0-9]:[0-5][0-9] Open file ")).Matches(
        frame->GetStatusBar()->GetStatusText(0)));
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(0).EndsWith(fileAnswer));
    EXPECT_EQ(volumeCommands, 0) << "the slot already shows its data as a volume";

    // Without a Volume or Isosurface entry the new data gets a Volume entry;
    // the next dialog starts in the folder of the file opened last.
    frame->GetDataController()->RemoveAllFilters();
    fileAnswer = Sequence("second", 2);
    Run(cmd::OpenDataFile);
    EXPECT_EQ(volumeCommands, 1);
    EXPECT_EQ(GetFileDialogEX()->GetDirectory(), Name(dir.Path()));
    ASSERT_EQ(slot.GetSequences().size(), 1u) << "opening replaces the slot's data";
    // Two files give a last index of 1. Had they been added to the three files already loaded, it
    // would be 4.
    EXPECT_EQ(slot.GetLastFrameIndex(), 1);
}

// The file named .nbp really holds volume data, so once the project question is answered with No
// it can be loaded like any other data file.
TEST_F(OpenDataTest, AProjectFileDeclinedAsAProjectOpensAsData)
{
    vxtest::WriteDf3(dir / "scene.nbp", 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 1; });
    fileAnswer = Name(dir / "scene.nbp");
    Run(cmd::OpenDataFile);
    // The message list has to be checked before its first element is read.
    ASSERT_FALSE(vxtest::Ui().Messages().empty());
    EXPECT_EQ(vxtest::Ui().Messages()[0].caption, wxT("Opening .nbp File"));
    EXPECT_EQ(frame->GetDataController()->GetSlot(0).GetSequences().size(), 1u) << "No opens it as data";
    // Forgets the first question, so the check below sees only the messages of the second file.
    vxtest::Ui().Reset();

    // Only the exact lower-case extension marks a project.
    vxtest::WriteDf3(dir / "volume.NBP", 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 1; });
    fileAnswer = Name(dir / "volume.NBP");
    Run(cmd::OpenDataFile);
    // Other messages are allowed; only the project question must not appear. An empty list passes
    // too.
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        EXPECT_NE(message.caption, wxT("Opening .nbp File")) << message.text;
    EXPECT_EQ(frame->lastOpenedDF3.GetValue(), fileAnswer);
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(0).EndsWith(wxT("Open file ") + fileAnswer));
}

// Ctrl-G: the number typed in the "Input Frame" dialog becomes the current
// frame; a number outside the scene is refused and Cancel leaves the frame.
TEST_F(CoreTest, MoveFrameGoesToTheTypedFrameWithinTheScene)
{
    SceneTime_cls& time = frame->GetSceneTime();
    ASSERT_EQ(time.GetSceneLength(), 99);
    time.SetCurrentFrame(3);
    // Each question uses up one queued answer. The third command below finds none waiting, which
    // counts as Cancel.
    vxtest::Ui().QueueNumber(42);
    PostMenu(frame, cmd::MoveFrame);
    const auto asked = vxtest::Ui().NumberQuestions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, wxT("Input Frame"));
    EXPECT_EQ(asked[0].message, wxT("Frame"));
    EXPECT_EQ(asked[0].value, 3) << "the dialog starts at the current frame";
    EXPECT_EQ(asked[0].min, 0);
    EXPECT_EQ(asked[0].max, 99);
    EXPECT_EQ(time.GetCurrentFrame(), 42);

    // The scene's length of 99 is also the highest frame allowed, so 100 is the first number that
    // must be refused.
    vxtest::Ui().QueueNumber(100);
    PostMenu(frame, cmd::MoveFrame);
    EXPECT_EQ(time.GetCurrentFrame(), 42) << "past the scene's end";
    PostMenu(frame, cmd::MoveFrame); // cancelled
    EXPECT_EQ(time.GetCurrentFrame(), 42);
    // The refused and the cancelled command asked their question as well, so there are three in
    // all.
    EXPECT_EQ(vxtest::Ui().NumberQuestions().size(), 3u);
}

// An empty answer stands for a cancelled dialog. Both commands must have asked, so that the slot
// is empty because of the cancel and not because nothing ran.
TEST_F(OpenDataTest, CancelledOpenChangesNothing)
{
    fileAnswer = wxString();
    Run(cmd::OpenDataFile);
    Run(cmd::AppendDataFile);
    EXPECT_EQ(fileQuestions.size(), 2u);
    EXPECT_TRUE(frame->GetDataController()->GetSlot(0).GetSequences().empty());
}

TEST_F(OpenDataTest, AppendDataFileAddsASequenceAndEmptiesTheUndoHistory)
{
    fileAnswer = Sequence("first", 2);
    Run(cmd::OpenDataFile);
    auto* xmin = dynamic_cast<TextCtrlEX_cls*>(frame->GetSimBoxPage()->GetItemWindow(1));
    ASSERT_NE(xmin, nullptr);
    xmin->ChangeValue(wxT("-3"));
    xmin->CommitValue();
    Flush();
    // Something has to be in the history first, or finding it empty after the append would prove
    // nothing.
    ASSERT_GT(GetCommandHistory().GetLength(), 0);

    fileAnswer = Sequence("second", 3);
    Run(cmd::AppendDataFile);
    ASSERT_EQ(fileQuestions.size(), 2u);
    EXPECT_EQ(fileQuestions[1], wxT("Append data file::Choose first file"));
    DF3Seq_cls& slot = frame->GetDataController()->GetSlot(0);
    EXPECT_EQ(slot.GetSequences().size(), 2u);
    // Two frames and three appended ones make five, so the last index is 4.
    EXPECT_EQ(slot.GetLastFrameIndex(), 4);
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
}

} // namespace

namespace {

// A key pressed on the window runs its command once: the shortcut table
// takes it, so GTK does not run the menu item's accelerator as well.
TEST_F(CoreTest, AShortcutKeyRunsItsCommandOnce)
{
    int layouts = 0;
    // Skip lets the frame handle the command too. Without it the layout would not change, and the
    // wait below would time out.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ++layouts; event.Skip(); }, cmd::PanelLayoutFirst + 1);
    frame->Show();
    frame->Raise();
    Flush();
    frame->SetFocus();
    // Another test program's window on the display could take the focus
    // between here and the key.
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    wxUIActionSimulator keys;
    keys.Char('2', wxMOD_ALT);
    // The simulated key travels through the display and arrives some time later, so the test waits
    // for its effect instead of checking at once.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return frame->panelLayout.value == 1u; }))
        << "the layout is " << frame->panelLayout.value;
    // A second run of the command would have been posted with the first.
    Flush();
    EXPECT_EQ(layouts, 1);
}

// A shortcut reaches the main window whichever of its windows holds the
// focus. A slot's filter panel keeps only Delete and F2 for itself: at start
// GTK hands it the focus, and a panel that kept every key left the program
// deaf to its shortcuts until the user clicked elsewhere.
TEST_F(CoreTest, AShortcutKeyReachesTheWindowWhateverHoldsTheFocus)
{
    // Only the arrival of the command counts here. The handler doesn't call Skip, so the frame's
    // own opening of a file, with its dialog, stays out of the test.
    int opens = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++opens; }, cmd::OpenDataFile);
    frame->Show();
    frame->Raise();
    Flush();
    // An empty slot panel takes the focus itself; slot 1's page is shown.
    frame->GetControlArea()->GetLowerNotebook()->SetSelection(1);
    FilterPanels_cls* slotPanel = frame->GetControlArea()->GetSlotPanel(1);
    auto* slot0 = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
    // Slot 0 must hold just its one starting entry, since the row taken next is entry 0 and is
    // used as the Volume's row.
    ASSERT_TRUE(slot0 && slot0->GetCount() == 1);
    wxWindow* volumeRow = slot0->GetAt(0)->GetRow()->GetPanel();
    ASSERT_NE(volumeRow, nullptr);

    struct Case {
        const char* what;
        std::function<void()> focus;
        // Null where the test can't name the window that ends up with the focus; the focus is then
        // not checked, only the effect of the key.
        wxWindow* holder;
    };
    const std::vector<Case> cases = {
        {"as started", [] {}, nullptr},
        {"slot panel", [&] { slotPanel->SetFocus(); }, slotPanel},
        {"Volume row", [&] { volumeRow->SetFocus(); }, nullptr},
        {"view 0", [&] { frame->GetCanvas(0)->SetFocus(); }, frame->GetCanvas(0)},
    };
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.focus();
        // Lets the toolkit carry out the change of focus before it is checked and the key is sent.
        wxYield();
        Flush();
        if (c.holder) ASSERT_EQ(wxWindow::FindFocus(), c.holder);
        // Reset after the focus has moved, so that only the coming key is counted for this case.
        opens = 0;
        wxUIActionSimulator keys;
        keys.Char('O', wxMOD_CONTROL | wxMOD_ALT);
        // Waits for the first command only. The Flush after it lets a second one arrive, so that
        // the exact count can show a key handled twice.
        EXPECT_TRUE(vxtest::WaitUntil([&] { return opens > 0; })) << "nothing opened";
        Flush();
        EXPECT_EQ(opens, 1);
    }
}

} // namespace
