// A project saved and opened again is the scene that was saved, whatever
// frame it was made at. Three slots hold a series of four frames whose
// velocity field turns from frame to frame; at frame 2, reached with the
// step button, every kind of the Filter menu is added to slot 0 (its stream
// lines, three a side, built with their button), and every choice of every
// window the "Pov-Ray" and "Dialog" menus open is set away from what it
// held. After File > Save project as, stepped back to frame 0 as a program
// started afresh shows it, File > Open project, seen there and stepped to
// frame 2: the scene "PovRay Export" writes and view 0's picture equal those
// before the save, and the project saves the same bytes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>

#include "FormNumbers.h"
#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "objects/PovCrossSection.h"
#include "objects/StreamLine.h"
#include "support/FirstDifferingLine.h"
#include "support/RealInput.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;
using Picture = std::vector<unsigned char>;

constexpr int kFrames = 4;
constexpr int kBuiltAt = 2;

class ReopenedProjectWalk : public apptest::SlotZeroWindow {
protected:
    // The leaves of the menus whose titles start with the words, in the order
    // of the words.
    static std::vector<wxMenuItem*> CommandsOf(wxMenuBar* bar, std::initializer_list<const wchar_t*> titles)
    {
        std::vector<wxMenuItem*> commands;
        for (const wchar_t* title : titles)
            for (size_t i = 0; i < bar->GetMenuCount(); ++i)
                if (bar->GetMenuLabelText(i).StartsWith(title)) MenuCommands(bar->GetMenu(i), commands);
        return commands;
    }

    int pictures = 0;
    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }

    // A series of four frames in the slot: component `axis` of a swirl whose
    // drift along x turns round from frame 0 to frame 3, so that lines
    // built at one frame are not those of another.
    void OpenSeries(int32_t slot, int axis)
    {
        for (int f = 0; f < kFrames; ++f) {
            const std::string name = "v" + std::to_string(slot) + "00" + std::to_string(f) + ".df3";
            vxtest::WriteDf3(dir / name, 12, 12, 12, 8, [axis, f](uint32_t x, uint32_t y, uint32_t z) {
                const double drift = 50.0 - 35.0 * f;
                const double around[3] = {drift - (static_cast<double>(y) - 5.5) * 6.0,
                                          (static_cast<double>(x) - 5.5) * 6.0, (static_cast<double>(z) - 5.5) * 2.0};
                return static_cast<uint32_t>(std::clamp(128.0 + around[axis], 0.0, 255.0));
            });
        }
        frame->GetDataController()->SetActiveSlotIndex(slot);
        fileAnswer = Name(dir / ("v" + std::to_string(slot) + "000.df3"));
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        fileAnswer.clear();
        ASSERT_EQ(frame->GetDataController()->GetSlot(slot).GetLastFrameIndex(), kFrames - 1) << "slot " << slot;
    }

    // A step button clicked until the scene shows the frame.
    void StepTo(int32_t to)
    {
        const bool forward = frame->GetSceneTime().GetCurrentFrame() < to;
        wxWindow* button = frame->GetControlPanelWindow()->FindWindow(forward ? ControlPanel_cls::kStepForwardId
                                                                              : ControlPanel_cls::kStepBackwardId);
        ASSERT_NE(button, nullptr);
        for (int clicks = 0; frame->GetSceneTime().GetCurrentFrame() != to && clicks < kFrames; ++clicks) {
            const int32_t next = frame->GetSceneTime().GetCurrentFrame() + (forward ? 1 : -1);
            vxtest::ClickMiddle(button);
            ASSERT_TRUE(vxtest::RunLoopUntil([&] { return frame->GetSceneTime().GetCurrentFrame() == next; }, 10000,
                                             true))
                << "the step button moved the scene to frame " << next;
        }
        ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), to);
    }

    // View 0 once it shows the same picture over several turns of the loop,
    // without the manipulator, glyphs and the status texts along its edges.
    Picture Settled()
    {
        View().showItems.flag = false;
        SetActiveParameter(nullptr);
        Picture picture;
        EXPECT_TRUE(vxtest::LoopUntilViewSettles(View(), [] { Flush(); }, picture)) << "view 0 settles";
        vxtest::DumpViewPixels(picture, View().GetClientSize(), "walk-" + std::to_string(++pictures));
        return picture;
    }

    // Every kind of the Filter menu added to slot 0, its stream lines built.
    int AddEveryKind()
    {
        int added = 0;
        for (wxMenuItem* item : CommandsOf(frame->GetMenuBar(), {L"Filter"})) {
            if (item->GetId() == cmd::AdvancedFilterSetting) continue;
            frame->GetDataController()->SetActiveSlotIndex(0);
            const int32_t before = list->GetCount();
            WidgetCommon_cls::PostCommandEvent(frame, item->GetId());
            Flush();
            added += list->GetCount() > before;
        }
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            auto* stream = dynamic_cast<PovStreamLine_cls*>(list->GetAt(i));
            if (!stream) continue;
            FilterGUI_cls* row = stream->GetRow();
            EXPECT_NE(row, nullptr);
            if (!row) continue;
            FewLines(stream);
            Construct(*row, *stream);
        }
        return added;
    }

    // "Construct Streamlines", as its click sends it, and the lines it builds.
    void Construct(FilterGUI_cls& row, PovStreamLine_cls& stream)
    {
        wxWindow* construct = row.GetButton(0);
        wxCommandEvent click(wxEVT_BUTTON, construct->GetId());
        click.SetEventObject(construct);
        construct->GetEventHandler()->ProcessEvent(click);
        Flush();
        EXPECT_TRUE(vxtest::RunLoopUntil([&] { return stream.GetArrays().GetSeedCount() > 0; }, 20000, true))
            << "Construct Streamlines built the lines";
    }

    // Three lines a side typed into "Stream Number" of the entry's
    // "Advanced Setting", and OK: the forty a side it starts with make a
    // scene of a hundred thousand lines, and their save and reopen show no
    // more than nine lines do.
    void FewLines(PovStreamLine_cls* stream)
    {
        InAdvancedDialog(stream, [](MultiNumericalInputs_cls& dialog) {
            NumericalInputItemArray& items = dialog.items;
            size_t first = 0;
            while (first < items.size() && items[first].label != wxT("Stream Number")) ++first;
            for (size_t i = first + 1; i < std::min(first + 4, items.size()); ++i) {
                auto* spin = dynamic_cast<wxSpinCtrl*>(items[i].control);
                EXPECT_NE(spin, nullptr) << "a line count of \"Stream Number\"";
                if (!spin) continue;
                // The entry at the spin's left end, away from its buttons.
                vxtest::ClickAt(spin, wxPoint(spin->GetClientSize().y / 2, spin->GetClientSize().y / 2));
                EXPECT_TRUE(vxtest::WaitUntil([spin] { return spin->HasFocus(); }));
                vxtest::TypeKey('A', wxMOD_CONTROL);
                vxtest::TypeText(wxT("3"));
                vxtest::TypeKey(WXK_TAB);
                EXPECT_TRUE(vxtest::WaitUntil([spin] { return spin->GetValue() == 3; }));
            }
            vxtest::ClickMiddle(dialog.okButton);
            EXPECT_TRUE(vxtest::WaitUntil([&dialog] { return !dialog.IsModal(); })) << "OK";
        });
        const int32_t* seeds = stream->StreamData().seedsPerAxis.values;
        EXPECT_EQ(std::vector<int32_t>(seeds, seeds + 3), std::vector<int32_t>(3, 3)) << "three lines a side";
    }

    // Every choice of every window the menus open (not a modal one) set to
    // another entry than it holds, as a pick in its list does; the windows
    // are closed again.
    int SetEveryChoice()
    {
        // Commands that export, render or help open no window of settings.
        // The views' cameras come back from a project only as precisely as
        // it writes them, which a fish-eye view's cube of off-screen
        // pictures shows in a few pixels: their window is left as it is.
        const std::set<int> runs = {cmd::PovExportSnap, cmd::PovExportAnimation, cmd::PovRenderSnap,
                                    cmd::PovRenderAnimation, cmd::Help, cmd::ViewCameraConfig};
        int set = 0;
        // The settings of the views before those of the render, as a user
        // sets up the stereo views before the pictures' eyes.
        for (wxMenuItem* item : CommandsOf(frame->GetMenuBar(), {L"Dialog", L"Pov-Ray"})) {
            if (!item->IsEnabled() || item->IsCheckable() || runs.count(item->GetId())) continue;
            std::vector<wxWindow*> shownBefore;
            for (wxWindow* top : wxTopLevelWindows)
                if (top->IsShown()) shownBefore.push_back(top);
            if (RunsModal(item->GetId())) continue;
            for (wxWindow* top : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end())) {
                if (!top->IsShown() || top == frame ||
                    std::find(shownBefore.begin(), shownBefore.end(), top) != shownBefore.end())
                    continue;
                for (const apptest::FoundForm& found : apptest::FormsIn(top))
                    for (size_t i = 0; i < found.form->items.size() && found.window; ++i) {
                        const NumericalInputItem_cls& input = found.form->items[i];
                        auto* combo = dynamic_cast<wxComboBox*>(input.control);
                        if (input.type != NumericalInputItem_cls::kChoice || !combo || !combo->IsEnabled() ||
                            combo->GetCount() < 2)
                            continue;
                        // The one before the last: the last entries are
                        // often the same kind of thing another window
                        // sets alike.
                        const int count = static_cast<int>(combo->GetCount());
                        int pick = count >= 3 ? count - 2 : count - 1;
                        if (pick == combo->GetSelection()) pick = (pick + 1) % count;
                        combo->SetSelection(pick);
                        wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
                        picked.SetInt(pick);
                        picked.SetEventObject(combo);
                        combo->GetEventHandler()->ProcessEvent(picked);
                        Flush();
                        ++set;
                    }
                const wxWeakRef<wxWindow> window(top);
                if (window && window->IsShown()) window->Close();
                Flush();
            }
        }
        return set;
    }

    // Runs the command as a click on its menu item; true when it opened a
    // modal dialog (closed again with Cancel).
    bool RunsModal(int id)
    {
        bool modal = false;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) {
                    modal = true;
                    dialog->EndModal(wxID_CANCEL);
                }
        });
        watch.Start(200);
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
        Flush();
        watch.Stop();
        return modal;
    }
};

// The line cut into words and numbers; a number written with decimals
// keeps how many.
struct Word {
    std::string text;
    bool number = false;
    double value = 0.0;
    int decimals = 0;
};

std::vector<Word> WordsOf(const std::string& line)
{
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        const size_t start = i;
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '-' || line[i] == '.';
        if (digit) {
            while (i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '-' ||
                                       line[i] == '.' || line[i] == 'e'))
                ++i;
        } else {
            ++i;
        }
        Word word{line.substr(start, i - start)};
        char* end = nullptr;
        word.value = std::strtod(word.text.c_str(), &end);
        word.number = digit && end == word.text.c_str() + word.text.size();
        const size_t point = word.text.find('.');
        if (word.number && point != std::string::npos && word.text.find('e') == std::string::npos)
            word.decimals = static_cast<int>(word.text.size() - point - 1);
        words.push_back(word);
    }
    return words;
}

// Lines alike but for numbers one unit apart in their last written decimal:
// the view's camera comes back from the project as written there, and a
// camera-facing text may then land on the other side of a rounding.
bool AlikeLines(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    const std::vector<Word> left = WordsOf(a), right = WordsOf(b);
    if (left.size() != right.size()) return false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i].text == right[i].text) continue;
        if (!left[i].number || !right[i].number || left[i].decimals == 0 || left[i].decimals != right[i].decimals)
            return false;
        if (std::fabs(left[i].value - right[i].value) > 1.5 * std::pow(10.0, -left[i].decimals)) return false;
    }
    return true;
}

// Where two texts first differ beyond a last decimal: the line number and
// both lines; empty when they are alike. (A failed check on whole scenes of
// megabytes would make the test's diff take minutes and gigabytes.)
std::string FirstDifference(const std::string& a, const std::string& b)
{
    return vxtest::FirstDifferingLine(a, b, "before", "after", AlikeLines);
}

// The share of the view's pixels (the status texts along its top and
// bottom left out) that differ between the pictures by more than a faint
// change.
double DifferingShare(const Picture& a, const Picture& b, const wxSize& size)
{
    if (a.size() != b.size() || a.size() != static_cast<size_t>(size.x) * size.y * 3) return 1.0;
    constexpr int kTextRows = 24;
    int differing = 0, counted = 0;
    for (int y = kTextRows; y < size.y - kTextRows; ++y)
        for (int x = 0; x < size.x; ++x) {
            const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
            ++counted;
            differing += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
        }
    return counted ? static_cast<double>(differing) / counted : 1.0;
}

TEST_F(ReopenedProjectWalk, EveryKindAndChoiceMadeAtAnotherFrameThanZeroComesBackAsSaved)
{
    ASSERT_TRUE(ShowWithOpenGL());
    vxtest::Ui().DeliverCommandsTo(frame);
    frame->SetSize(640, 480);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetSize() == wxSize(640, 480); }));
    // Slots 2 and 1 first, so that slot 0 is the active one at the end.
    for (int32_t slot : {2, 1, 0}) {
        OpenSeries(slot, slot);
        if (HasFatalFailure()) return;
    }
    TakeSlotZero();
    vxtest::Ui().Reset();
    StepTo(kBuiltAt);
    if (HasFatalFailure()) return;

    EXPECT_GE(AddEveryKind(), 20) << "the Filter menu's kinds";
    EXPECT_GT(SetEveryChoice(), 20) << "the choices of the settings windows";
    vxtest::Ui().Reset();
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), kBuiltAt);
    const std::string scene = core->WritePovScene(kBuiltAt);
    const Picture picture = Settled();

    const fs::path project = dir / "walk.nbp";
    fileAnswer = Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
    Flush();
    ASSERT_TRUE(fs::exists(project));
    const std::string saved = vxtest::ReadFileBytes(project);

    // As in a program started afresh, the scene shows frame 0 when the
    // project is opened, and the project opens there.
    StepTo(0);
    if (HasFatalFailure()) return;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    fileAnswer.clear();
    TakeSlotZero();
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 0);
    Settled();
    StepTo(kBuiltAt);
    if (HasFatalFailure()) return;
    const Picture reopened = Settled();
    EXPECT_EQ(FirstDifference(scene, core->WritePovScene(kBuiltAt)), "")
        << "the scene of the reopened project at frame " << kBuiltAt;
    EXPECT_LT(DifferingShare(picture, reopened, View().GetClientSize()), 0.002)
        << "view 0 at frame " << kBuiltAt << " draws what it drew before the save";

    fileAnswer = Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
    Flush();
    EXPECT_EQ(FirstDifference(saved, vxtest::ReadFileBytes(project)), "")
        << "the reopened project saves what it was opened from";
}

// Stream lines seed in the box the clipping entries leave them, and a cross
// section that keeps what lies below its slice is one of those. With the
// slice keyed to move through the series, the lines built at frame 2 start
// below the slice of frame 2; opened again at frame 0, where the slice
// stands elsewhere, they come back as built, and the scene of frame 2
// writes the same tubes.
TEST_F(ReopenedProjectWalk, StreamLinesBuiltInAMovingClipBoxComeBackAsBuilt)
{
    ASSERT_TRUE(ShowWithOpenGL());
    vxtest::Ui().DeliverCommandsTo(frame);
    for (int32_t slot : {2, 1, 0}) {
        OpenSeries(slot, slot);
        if (HasFatalFailure()) return;
    }
    TakeSlotZero();
    vxtest::Ui().Reset();

    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddCrossSection);
    Flush();
    PovCrossSection_cls* section = nullptr;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (auto* found = dynamic_cast<PovCrossSection_cls*>(list->GetAt(i))) section = found;
    ASSERT_NE(section, nullptr);
    section->SectionData().axis.value = 0;
    section->SectionData().clipping.value = 1;
    // The slice sweeps along x over the series: voxel 2 at frame 0, 10 at its last.
    const SceneTime_cls& scene = frame->GetSceneTime();
    Parameter_cls& slice = *section->GetParameter();
    slice.SetTimeDependent(true);
    std::vector<double> key(slice.GetValue(), slice.GetValue() + slice.GetDimension());
    key[0] = 2.0;
    slice.SetKeyAt(scene.GetTime(0), key.data());
    key[0] = 10.0;
    slice.SetKeyAt(scene.GetTime(kFrames - 1), key.data());

    StepTo(kBuiltAt);
    if (HasFatalFailure()) return;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    PovStreamLine_cls* stream = nullptr;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (auto* found = dynamic_cast<PovStreamLine_cls*>(list->GetAt(i))) stream = found;
    ASSERT_NE(stream, nullptr);
    FewLines(stream);
    FilterGUI_cls* row = stream->GetRow();
    ASSERT_NE(row, nullptr);
    Construct(*row, *stream);
    ASSERT_GT(stream->GetArrays().GetSeedCount(), 0);
    const std::vector<float> seeds[3] = {stream->GetArrays().seedX, stream->GetArrays().seedY,
                                         stream->GetArrays().seedZ};

    // Saved, and opened once at the frame the lines were built at, so that
    // what follows compares two reopened projects (the camera comes back
    // with the decimals the project holds).
    const fs::path project = dir / "moving-clip.nbp";
    fileAnswer = Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
    Flush();
    ASSERT_TRUE(fs::exists(project));
    std::string built;
    for (const int32_t openedAt : {kBuiltAt, 0}) {
        SCOPED_TRACE("opened at frame " + std::to_string(openedAt));
        StepTo(openedAt);
        if (HasFatalFailure()) return;
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        TakeSlotZero();
        ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), openedAt);
        stream = nullptr;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (auto* found = dynamic_cast<PovStreamLine_cls*>(list->GetAt(i))) stream = found;
        ASSERT_NE(stream, nullptr);
        // The lines come back, built on the workers, once the views have
        // read the data they are built from.
        ASSERT_TRUE(vxtest::WaitUntil([&] { return stream->GetArrays().GetSeedCount() > 0; }, 20000))
            << "the lines were built again";
        const StreamLineArrays& lines = stream->GetArrays();
        StepTo(kBuiltAt);
        if (HasFatalFailure()) return;
        if (openedAt == kBuiltAt) built = core->WritePovScene(kBuiltAt);
        EXPECT_EQ(lines.seedX, seeds[0]) << "the lines start where they started when they were built";
        EXPECT_EQ(lines.seedY, seeds[1]);
        EXPECT_EQ(lines.seedZ, seeds[2]);
    }
    fileAnswer.clear();
    EXPECT_EQ(FirstDifference(built, core->WritePovScene(kBuiltAt)), "")
        << "the scene of the reopened project at frame " << kBuiltAt;
}

} // namespace
