/*
 * Checks the main window's command routing twice over: by reading its static event table and by
 * sending the commands through the window. The expected ids and handlers stand in one list, which
 * the table test walks in both directions, so a missing, doubled or additional entry fails. The
 * other tests follow single commands on to the control panel, the active view or a dialog, using
 * links that record what arrives. Posted commands wait in the event queue until it is flushed or a
 * modal loop runs, while dispatched ones are handled before the call returns. Dialogs that would
 * wait for a user are removed, closed or answered by the fixture.
 */
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include "CoreFixture.h"
#include "app/AboutBox.h"
#include "app/FrameMain.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/WxUserPresenter.h"
#include "filters/FilterParamList.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using Handler = void (FrameMain_cls::*)(wxCommandEvent&);

// Both ends of the id range belong to it, so a single command has the same number twice and {6040,
// 6050} stands for eleven ids.
struct Binding {
    int first;
    int last;
    Handler handler;
};

// Every command id of the main window and the one handler it reaches.
const Binding kMenuBindings[] = {
    {5006, 5006, &FrameMain_cls::OnQuit},
    {5014, 5014, &FrameMain_cls::OnAbout},
    {6000, 6000, &FrameMain_cls::OnOpenProject},
    {6001, 6001, &FrameMain_cls::OnOpenDataFile},
    {6002, 6002, &FrameMain_cls::OnSaveProject},
    {6003, 6003, &FrameMain_cls::OnSaveProjectAs},
    {6004, 6004, &FrameMain_cls::OnAppendDataFile},
    {6005, 6005, &FrameMain_cls::OnOpenDataFileByName},
    {6006, 6006, &FrameMain_cls::OnAppendDataFileByName},
    {6008, 6008, &FrameMain_cls::OnImportCameraPath},
    {6009, 6009, &FrameMain_cls::OnImportRenderParameter},
    {6011, 6011, &FrameMain_cls::OnExportDF3Snap},
    {6012, 6012, &FrameMain_cls::OnExportDF3Sequence},
    {6013, 6013, &FrameMain_cls::OnExportImageSequence},
    {6014, 6014, &FrameMain_cls::OnExportIsosurface},
    {6015, 6015, &FrameMain_cls::OnExportIsosurfaceSequence},
    {6016, 6016, &FrameMain_cls::OnRunIsosurfaceSequence},
    {6017, 6017, &FrameMain_cls::OnSaveSnapshot},
    {6018, 6018, &FrameMain_cls::OnCopySnapshot},
    {6019, 6019, &FrameMain_cls::OnSaveImageSequence},
    {6020, 6020, &FrameMain_cls::OnRunImageSequence},
    {6021, 6021, &FrameMain_cls::OnCloseActiveData},
    {6022, 6022, &FrameMain_cls::OnSequenceOutputEnded},
    {6023, 6023, &FrameMain_cls::OnPlay},
    {6024, 6024, &FrameMain_cls::OnPlayBackward},
    {6025, 6025, &FrameMain_cls::OnFitTimeLine},
    {6026, 6026, &FrameMain_cls::OnUndo},
    {6027, 6027, &FrameMain_cls::OnRedo},
    {6028, 6028, &FrameMain_cls::OnMoveFrame},
    {6029, 6029, &FrameMain_cls::OnAutoRescale},
    {6030, 6030, &FrameMain_cls::OnReloadData},
    {6031, 6031, &FrameMain_cls::OnSceneConfig},
    {6032, 6032, &FrameMain_cls::OnPreference},
    {6034, 6034, &FrameMain_cls::OnUseTimeRemap},
    {6035, 6035, &FrameMain_cls::OnAddFilterEntry},
    {6040, 6050, &FrameMain_cls::OnAddFilterEntry},
    {6052, 6054, &FrameMain_cls::OnAddFilterEntry},
    {6055, 6063, &FrameMain_cls::OnAddPrimitive},
    {6064, 6064, &FrameMain_cls::OnAddFilterEntry},
    {6066, 6067, &FrameMain_cls::OnAddFilterEntry},
    {6068, 6068, &FrameMain_cls::OnAdvancedFilterSetting},
    {6069, 6069, &FrameMain_cls::OnRenderingPreference},
    {6070, 6070, &FrameMain_cls::OnAdvancedPovRaySetting},
    {6071, 6071, &FrameMain_cls::OnPovExportSnap},
    {6072, 6072, &FrameMain_cls::OnPovExportAnimation},
    {6073, 6073, &FrameMain_cls::OnPovRenderSnap},
    {6074, 6074, &FrameMain_cls::OnPovRenderAnimation},
    {6075, 6075, &FrameMain_cls::OnPovRenderFailed},
    {6077, 6077, &FrameMain_cls::OnAddHotSpot},
    {6079, 6079, &FrameMain_cls::OnAddLight},
    {6083, 6087, &FrameMain_cls::OnPanelLayout},
    {6088, 6088, &FrameMain_cls::OnExtraPanel},
    {6089, 6089, &FrameMain_cls::OnToolTip},
    {6090, 6090, &FrameMain_cls::OnPreviewProperty},
    {6091, 6091, &FrameMain_cls::OnViewCameraConfig},
    {6092, 6092, &FrameMain_cls::OnStereogramPreference},
    {6093, 6093, &FrameMain_cls::OnTexture},
    {6094, 6094, &FrameMain_cls::OnCustomColor},
    {6095, 6095, &FrameMain_cls::OnLightPreference},
    {6096, 6096, &FrameMain_cls::OnTreePreference},
    {6097, 6097, &FrameMain_cls::OnHotspotPreference},
    {6098, 6098, &FrameMain_cls::OnHelp},
    {6099, 6099, &FrameMain_cls::OnFullScreen},
    {6100, 6100, &FrameMain_cls::OnFullScreenOff},
    {6101, 6102, &FrameMain_cls::OnSetCameraKey},
    {6103, 6103, &FrameMain_cls::OnFullRefresh},
    {6104, 6104, &FrameMain_cls::OnRedrawViews},
    {6105, 6105, &FrameMain_cls::OnBindCameraRows},
    {6106, 6106, &FrameMain_cls::OnRefillViewChoices},
    {6107, 6107, &FrameMain_cls::OnReloadTextures},
    {6108, 6108, &FrameMain_cls::OnRefreshSettingsDialogs},
    {6109, 6109, &FrameMain_cls::OnApplySettings},
    {6110, 6110, &FrameMain_cls::OnRefreshRenderDialogs},
    {6111, 6111, &FrameMain_cls::OnRefreshObjectPanels},
    {6112, 6112, &FrameMain_cls::OnRefreshColourDialogs},
    {6113, 6113, &FrameMain_cls::OnFocusRequest},
    {6114, 6114, &FrameMain_cls::OnFitTimeLine},
    {6567, 6577, &FrameMain_cls::OnViewCommand},
    {6579, 6580, &FrameMain_cls::OnMoveFilter},
};

// Sub-menu ids and ids nobody sends the window.
const int kUnboundIds[] = {6007, 6010, 6036, 6037, 6038, 6039, 6051, 6065, 6033, 6076, 6078,
                           6080, 6081, 6082, 6115, 6500, 6504, 6566, 6578, 6581, 6584, 7000};

// The window's static table, reached as the toolkit reaches it.
struct TableOf : FrameMain_cls {
    // The table is a protected static member, which only a derived class may name. No object of
    // this type is needed.
    static const wxEventTable& Get() { return FrameMain_cls::sm_eventTable; }
};

// The entries of the window's own table (not its bases') of the type that
// cover the id.
std::vector<const wxEventTableEntry*> EntriesFor(wxEventType type, int id)
{
    std::vector<const wxEventTableEntry*> found;
    // The toolkit ends each static table with an entry that has no functor, and this is where the
    // walk stops.
    for (const wxEventTableEntry* entry = TableOf::Get().entries; entry->m_fn; ++entry) {
        if (entry->m_eventType != type) continue;
        // An entry for a single id has wxID_ANY as its last id, so the range is closed at its
        // first id. An entry made for wxID_ANY itself then covers only that value: it is found
        // when wxID_ANY is asked for, but not for 6000.
        const int last = entry->m_lastId == wxID_ANY ? entry->m_id : entry->m_lastId;
        if (entry->m_id <= id && id <= last) found.push_back(entry);
    }
    return found;
}

// Whether the entry runs the handler, compared as the toolkit compares the
// functors it makes for its tables.
bool Calls(const wxEventTableEntry& entry, Handler handler)
{
    // The functor is built by the same call the event table macros use, so IsMatching compares two
    // objects of the same kind. It is allocated on the heap and has to be deleted here.
    const std::unique_ptr<wxEventFunctor> expected(
        wxNewEventTableFunctor(wxEVT_MENU, wxEventFunctionCast(static_cast<wxCommandEventFunction>(handler))));
    return entry.m_fn->IsMatching(*expected);
}

// Receives the control panel's button clicks and colour refreshes.
class RecordingControlPanel : public ControlPanelLink_cls {
public:
    // The panel is a child of the given window, which deletes it, so only a plain pointer is kept.
    // The lambda holds this object, which therefore has to live as long as clicks can arrive.
    explicit RecordingControlPanel(wxWindow* parent) : panel(new wxPanel(parent))
    {
        panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { buttons.push_back(event.GetId()); });
    }
    wxWindow* GetWindow() override { return panel; }
    void UpdateButtonColours() override { ++colourUpdates; }
    wxPanel* panel;
    std::vector<int> buttons;
    int colourUpdates = 0;
};

// A view that records the commands it gets and, when told, leaves them
// unhandled so they travel on to its parent.
class RecordingViews : public ViewsLink_cls {
public:
    explicit RecordingViews(wxWindow* parent) : view(new wxPanel(parent))
    {
        view->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            commands.push_back(event.GetId());
            // A handled command stops here. Skip marks it as unhandled, and since command events
            // travel up the window tree, the parent then gets it.
            if (passOn) event.Skip();
        });
    }
    wxWindow* GetActiveView() override { return view; }
    wxPanel* view;
    std::vector<int> commands;
    bool passOn = false;
};

class FrameCommands : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The base set-up may end without a window, for example when the test is skipped, and
        // nothing below can work without one.
        if (!frame) return;
        controls = std::make_unique<RecordingControlPanel>(frame);
        // The window gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // take the panel out again before the fixture's members go.
        frame->SetControlPanel(controls.get());
        // The real "Scene" dialog would wait in its modal loop for a user.
        core->SetSceneDialog(nullptr);
        auto viewLink = std::make_unique<RecordingViews>(frame);
        // The window owns the link after the move, so the tests keep this plain pointer to read
        // what the view recorded.
        views = viewLink.get();
        frame->SetViews(std::move(viewLink));
        // The export commands write into the render working directory: a
        // folder of the test's own, not the build folder.
        if (PovRay_cls* povRay = frame->GetPovRay().GetController()) povRay->workingDir.SetValue(apptest::Name(work.Path()));
        // The advanced render settings box is modal too: it is closed as
        // soon as its loop runs.
        PovRay_cls* povRay = frame->GetPovRay().GetController();
        // Without a controller, or with another kind of GUI, there is no box to close and the
        // callback is left out.
        if (auto* gui = povRay ? dynamic_cast<PovRayGUI_cls*>(povRay->GetGUI()) : nullptr) {
            gui->GetAdvancedDialog()->AddCallback(
                [](void* first, void*) {
                    auto* advanced = static_cast<MultiNumericalInputs_cls*>(first);
                    // The callback runs before the modal loop starts, when there is nothing to end
                    // yet. The queued call is picked up by the loop itself and closes the box from
                    // inside.
                    advanced->CallAfter([advanced] { advanced->EndModal(wxID_CANCEL); });
                },
                MultiNumericalInputsBase_cls::kBeforeModal);
        }
    }
    void TearDown() override
    {
        if (frame) frame->SetControlPanel(nullptr);
        CoreTest::TearDown();
    }
    // Returns whether a handler took the command. The handler has finished by then, including any
    // modal dialog it opened.
    bool Dispatch(int id)
    {
        // The About box waits in its modal loop for a user: OK at once.
        if (id == cmd::About)
            frame->CallAfter([] {
                // This was queued before the command is sent and runs inside the box's own loop.
                // The IsModal test matters because EndModal may only be called on a dialog that is
                // running modally.
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* box = dynamic_cast<AboutBox_cls*>(top); box && box->IsModal()) box->EndModal(wxID_OK);
            });
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        const bool taken = frame->ProcessWindowEvent(command);
        // An added object is selected, and the commands after it (advanced
        // setting, rename) would open their modal dialogs on it.
        auto* list = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetActiveSlotParams());
        // The selection is cleared after each command, so a loop over many ids never carries an
        // added object on to the next command.
        if (FilterBase_cls* selected = list ? list->GetSelected() : nullptr) selected->SetSelected(false, true, true);
        return taken;
    }

    // Holds what the export commands write. It is a member, so the folder lasts until the fixture
    // is destroyed, after TearDown.
    vxtest::TempDir work;
    std::unique_ptr<RecordingControlPanel> controls;
    // Owned by the window through its views link, and valid only as long as that link is in place.
    RecordingViews* views = nullptr;
};

TEST_F(FrameCommands, EveryIdReachesItsOneHandler)
{
    std::set<int> bound;
    for (const Binding& binding : kMenuBindings) {
        for (int id = binding.first; id <= binding.last; ++id) {
            SCOPED_TRACE(id);
            bound.insert(id);
            const auto entries = EntriesFor(wxEVT_MENU, id);
            // The toolkit tries the entries in order and stops at the first one that handles the
            // event, so a second entry for an id could stay unnoticed if only the result were
            // checked.
            ASSERT_EQ(entries.size(), 1u) << "one entry per id";
            EXPECT_TRUE(Calls(*entries[0], binding.handler));
            // The handlers really run, one after another on the same window, so each command meets
            // the state the earlier ones left behind.
            EXPECT_TRUE(Dispatch(id)) << "the handler takes the command";
        }
    }
    for (int id : kUnboundIds) {
        SCOPED_TRACE(id);
        EXPECT_EQ(bound.count(id), 0u);
        EXPECT_TRUE(EntriesFor(wxEVT_MENU, id).empty());
        // The table may be empty for an id while something else on the way takes the event, so the
        // sending is checked as well.
        EXPECT_FALSE(Dispatch(id)) << "no handler takes it";
    }
    // The scan over the whole id range finds nothing beyond the list.
    for (int id = 5000; id < 7100; ++id)
        if (!bound.count(id)) EXPECT_TRUE(EntriesFor(wxEVT_MENU, id).empty()) << id;

    const auto reference = EntriesFor(wxEVT_BUTTON, cmd::ReferenceButton);
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_TRUE(Calls(*reference[0], &FrameMain_cls::OnReferenceButton));
    // These events carry no command id, so their entries are looked up with wxID_ANY and exactly
    // one is expected for each type.
    const wxEventType ownEvents[] = {wxEVT_CLOSE_WINDOW, wxEVT_PAINT, wxEVT_KEY_DOWN, wxEVT_IDLE};
    for (wxEventType type : ownEvents)
        EXPECT_EQ(EntriesFor(type, wxID_ANY).size(), 1u) << type;
}

TEST_F(FrameCommands, PlayCommandsPressTheControlPanelsButtonsLater)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Play);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PlayBackward);
    // This command goes through the presenter, the other two through the widget helper. Both ways
    // have to queue the command and not run it at once.
    GetWxUserPresenter().PostCommand(cmd::SequenceOutputEnded);
    EXPECT_TRUE(controls->buttons.empty()) << "a posted command never runs inside the poster's call";
    EXPECT_EQ(controls->colourUpdates, 0);
    Flush();
    // Three commands were posted but only two buttons are pressed, in posting order. The end of a
    // sequence output presses none, and the colours are refreshed once in all.
    EXPECT_EQ(controls->buttons, (std::vector<int>{cmd::PlayButton, cmd::PlayBackwardButton}));
    EXPECT_EQ(controls->colourUpdates, 1);

    frame->SetControlPanel(nullptr);
    EXPECT_TRUE(Dispatch(cmd::Play)) << "without a control panel the command does nothing";
}

TEST_F(FrameCommands, ViewCommandsGoOnUnchangedToTheActiveView)
{
    for (int id = cmd::ViewCommandFirst; id <= cmd::ViewCommandLast; ++id)
        WidgetCommon_cls::PostCommandEvent(frame, id);
    Flush();
    std::vector<int> expected;
    // The expected list is built from the same two constants as the posts, so it follows the range
    // if that changes. Order and number both count in the comparison.
    for (int id = cmd::ViewCommandFirst; id <= cmd::ViewCommandLast; ++id) expected.push_back(id);
    EXPECT_EQ(views->commands, expected);

    // A view that leaves a command unhandled passes it back up to the window,
    // which must not send it round again.
    views->commands.clear();
    views->passOn = true;
    WidgetCommon_cls::PostCommandEvent(frame, 6575);
    // A command that the window sent back to the view would be queued anew each time. Twenty
    // rounds give such a circle time to show up as repeated entries, where one round might end too
    // early.
    for (int i = 0; i < 20; ++i) wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(views->commands, std::vector<int>{6575});
}

TEST_F(FrameCommands, CommandPostedDuringAModalDialogRunsInItsLoopAfterThePost)
{
    wxDialog dialog(frame, wxID_ANY, wxT("modal"));
    std::vector<std::string> steps;
    int polls = 0;
    // Queues itself again until the button click arrives. It needs a named std::function to refer
    // to itself, and the locals it captures stay alive because ShowModal does not return before
    // the dialog is ended.
    std::function<void()> waitForTheButton = [&] {
        // With a sleep of at least one millisecond per poll, the limit is reached after two
        // seconds or more, so a lost command cannot hang the test. The comparison of the buttons
        // at the end then fails.
        if (!controls->buttons.empty() || ++polls > 2000) {
            steps.push_back(dialog.IsModal() ? "handled while modal" : "handled after the dialog");
            dialog.EndModal(wxID_OK);
            return;
        }
        wxMilliSleep(1);
        wxTheApp->CallAfter(waitForTheButton);
    };
    // Queued before the dialog is shown, so it runs inside the modal loop. The post therefore
    // happens while the dialog is open, as it would from a control in it.
    wxTheApp->CallAfter([&] {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Play);
        // Looked at right after the post: a button already recorded here would mean that the
        // handler ran within the poster's call.
        steps.push_back(controls->buttons.empty() ? "posted" : "ran inside the post");
        wxTheApp->CallAfter(waitForTheButton);
    });
    dialog.ShowModal();
    EXPECT_EQ(steps, (std::vector<std::string>{"posted", "handled while modal"}));
    EXPECT_EQ(controls->buttons, std::vector<int>{cmd::PlayButton});
}

TEST_F(FrameCommands, ByNameCommandsAskTheEditPathDialogWithTheirCaptions)
{
    // The answer is set before the commands are sent, so that the questions are recorded and no
    // dialog waits for a user.
    AnswerSequenceDialog({false, wxString(), 0, 0});
    Dispatch(cmd::OpenDataFileByName);
    Dispatch(cmd::AppendDataFileByName);
    Dispatch(cmd::ExportDF3Sequence);
    Dispatch(cmd::ExportImageSequence);
    // An ASSERT, because the lines below index the vector and would read past its end if a
    // question were missing. The questions are stored in the order of the four commands.
    ASSERT_EQ(sequenceQuestions.size(), 4u);
    EXPECT_EQ(sequenceQuestions[0].caption, wxT("Open Data file"));
    EXPECT_EQ(sequenceQuestions[1].caption, wxT("Append Data file"));
    EXPECT_EQ(sequenceQuestions[2].caption, wxT("Exoprt DF3"));
    EXPECT_EQ(sequenceQuestions[3].caption, wxT("Exoprt IMG"));
    EXPECT_EQ(sequenceQuestions[3].helpText, wxT("Tooltip for Export IMG Sequence"));
}

} // namespace
