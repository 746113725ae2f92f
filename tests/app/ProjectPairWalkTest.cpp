// A project opens to the same scene in a program that has been in use as in
// one just started. Projects are made by the program itself, each in a
// program of its own: data of other sizes and frame counts opened through
// File > Open data file, entries added from the Filter menu, choices set in
// the windows of the Dialog and Pov-Ray menus, view 0 linked to its camera,
// a stereo pair, stream lines built, the save made at a frame other than 0;
// then copies of them as they reach a user: a block cut out, a line whose
// value cannot be read, the data moved away. For pairs of them, "start, open
// A (and go to the frame it was made at), open B" and "start, open B (and go
// to that frame)" must save the same project, write the same "PovRay Export"
// scene, show the same view and the same status line and tell the same
// boxes. In two pairs of three the user takes a command from the Pov-Ray
// menu between the two and opens B by File > Open project, both chosen with
// the pointer as a user chooses them: neither the command's news nor the
// menus' help shown on the status line meanwhile may stay there. Everything
// is drawn from one seed (VOXLUME_PAIR_SEED), so a failing pair repeats.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "FormNumbers.h"
#include "PovSnapKit.h"
#include "RunHoldKit.h"
#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "core/SceneTime.h"
#include "objects/StreamLine.h"
#include "support/FirstDifferingLine.h"
#include "support/RealInput.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;
using Pixels = std::vector<unsigned char>;

// The data sets a project may open: edge lengths and frame counts.
struct DataShape {
    uint32_t x, y, z;
    int frames;
};
constexpr DataShape kShapes[] = {{9, 7, 5, 3}, {12, 10, 8, 6}, {6, 6, 6, 1}, {7, 11, 9, 4}};

// What one program showed and wrote after it opened a project.
struct Outcome {
    int frame = 0;
    std::string saved;
    std::string scene;
    std::vector<std::string> status;
    std::vector<std::string> boxes;
    Pixels view;
};

// A project of the walk and the frame the program stood at when it saved it.
struct WalkProject {
    fs::path file;
    int madeAt = 0;
    std::string what;
};

uint32_t WalkSeed()
{
    const char* text = std::getenv("VOXLUME_PAIR_SEED");
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 149u;
}

// The first line where two texts differ, with both lines; empty when equal.
std::string FirstDifferingLine(const std::string& a, const std::string& b)
{
    return vxtest::FirstDifferingLine(a, b, "fresh", "after");
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class ProjectPairWalk : public apptest::SlotZeroWindow {
protected:
    std::mt19937 random{WalkSeed()};
    fs::path work;

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    // The program as a user starts it: a new main window, shown, nothing of
    // the program before it left in the process.
    bool StartProgram()
    {
        if (core) {
            Flush();
            DestroyCore();
        }
        ResetProcessState();
        std::error_code ignored;
        fs::remove("VoxlumeConfigure.txt", ignored);
        core = std::make_unique<Main_cls>();
        frame = core->GetFrame();
        SequenceOpener_cls::SetShowFunction({});
        ImportList_cls::SetConfirmFunction({});
        const bool shown = ShowWithOpenGL();
        vxtest::Ui().Reset();
        vxtest::Ui().DeliverCommandsTo(frame);
        frame->SetSize(560, 440);
        vxtest::WaitUntil([this] { return frame->GetSize() == wxSize(560, 440); });
        return shown;
    }

    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    int CurrentFrame() { return frame->GetSceneTime().GetCurrentFrame(); }

    // The step buttons clicked until the scene shows the frame; false when
    // a click does not get there.
    bool StepTo(int to)
    {
        for (int clicks = 0; CurrentFrame() != to && clicks < 16; ++clicks) {
            const bool forward = CurrentFrame() < to;
            const int next = CurrentFrame() + (forward ? 1 : -1);
            wxWindow* button = frame->GetControlPanelWindow()->FindWindow(forward ? ControlPanel_cls::kStepForwardId
                                                                                  : ControlPanel_cls::kStepBackwardId);
            if (!button) return false;
            vxtest::ClickMiddle(button);
            if (!vxtest::RunLoopUntil([&] { return CurrentFrame() == next; }, 10000, true)) return false;
        }
        return CurrentFrame() == to;
    }

    // A series of the shape in its own folder, opened into the slot as
    // File > Open data file opens it.
    void OpenShape(const fs::path& folder, int32_t slot, const DataShape& shape, int component)
    {
        fs::create_directories(folder);
        for (int f = 0; f < shape.frames; ++f) {
            const std::string name = "d" + std::to_string(slot) + "00" + std::to_string(f) + ".df3";
            vxtest::WriteDf3(folder / name, shape.x, shape.y, shape.z, 8, [&](uint32_t x, uint32_t y, uint32_t z) {
                const double cx = x - shape.x / 2.0, cy = y - shape.y / 2.0, cz = z - shape.z / 2.0;
                const double swirl[3] = {40.0 - 20.0 * f - cy * 8.0, cx * 8.0, cz * 3.0};
                const double blob = 220.0 * std::exp(-(cx * cx + cy * cy + cz * cz) / (4.0 + f + slot));
                return static_cast<uint32_t>(std::clamp(component < 0 ? blob : 128.0 + swirl[component], 0.0, 255.0));
            });
        }
        frame->GetDataController()->SetActiveSlotIndex(slot);
        fileAnswer = Name(folder / ("d" + std::to_string(slot) + "000.df3"));
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        fileAnswer.clear();
        EXPECT_EQ(frame->GetDataController()->GetSlot(slot).GetLastFrameIndex(), shape.frames - 1) << "slot " << slot;
    }

    std::vector<wxMenuItem*> MenuLeaves(std::initializer_list<const wchar_t*> titles)
    {
        std::vector<wxMenuItem*> leaves;
        wxMenuBar* bar = frame->GetMenuBar();
        for (const wchar_t* title : titles)
            for (size_t i = 0; i < bar->GetMenuCount(); ++i)
                if (bar->GetMenuLabelText(i).StartsWith(title)) MenuCommands(bar->GetMenu(i), leaves);
        return leaves;
    }

    // A few kinds of the Filter menu added to slot 0, as its items add them.
    std::string AddKinds(int count)
    {
        std::vector<wxMenuItem*> kinds;
        for (wxMenuItem* item : MenuLeaves({L"Filter"}))
            if (item->GetId() != cmd::AdvancedFilterSetting && item->IsEnabled()) kinds.push_back(item);
        std::string added;
        for (int i = 0; i < count && !kinds.empty(); ++i) {
            wxMenuItem* item = kinds[static_cast<size_t>(Pick(static_cast<int>(kinds.size())))];
            frame->GetDataController()->SetActiveSlotIndex(0);
            WidgetCommon_cls::PostCommandEvent(frame, item->GetId());
            Flush();
            added += " +" + item->GetItemLabelText().utf8_string();
        }
        return added;
    }

    // The command's window (one that is not modal) opened from its menu item,
    // one of its choices set to another entry as a pick in its list does,
    // and the window closed again.
    std::string SetChoiceIn(int command, int forcedPick = -1)
    {
        std::vector<wxWindow*> before;
        for (wxWindow* top : wxTopLevelWindows)
            if (top->IsShown()) before.push_back(top);
        // A modal dialog is left with Cancel: its choices are not the walk's.
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        });
        watch.Start(100);
        wxCommandEvent open(wxEVT_MENU, command);
        open.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(open);
        Flush();
        watch.Stop();
        std::string done;
        for (wxWindow* top : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end())) {
            if (!top->IsShown() || top == frame || std::find(before.begin(), before.end(), top) != before.end())
                continue;
            std::vector<wxComboBox*> combos;
            for (const apptest::FoundForm& found : apptest::FormsIn(top))
                for (const NumericalInputItem_cls& input : found.form->items)
                    if (auto* combo = dynamic_cast<wxComboBox*>(input.control);
                        input.type == NumericalInputItem_cls::kChoice && combo && combo->IsEnabled() &&
                        combo->GetCount() >= 2)
                        combos.push_back(combo);
            if (!combos.empty()) {
                wxComboBox* combo = combos[forcedPick >= 0 ? 0 : static_cast<size_t>(Pick(static_cast<int>(combos.size())))];
                const int count = static_cast<int>(combo->GetCount());
                int pick = forcedPick >= 0 ? std::min(forcedPick, count - 1) : Pick(count);
                if (pick == combo->GetSelection()) pick = (pick + 1) % count;
                combo->SetSelection(pick);
                wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
                picked.SetInt(pick);
                picked.SetEventObject(combo);
                combo->GetEventHandler()->ProcessEvent(picked);
                Flush();
                done += " " + top->GetLabel().utf8_string() + "=" + combo->GetStringSelection().utf8_string();
            }
            const wxWeakRef<wxWindow> window(top);
            if (window && window->IsShown()) window->Close();
            Flush();
        }
        return done;
    }

    std::string SetSomeChoices(int windows)
    {
        // Commands that export, render or help open no window of settings,
        // and the fish-eye cube of the camera window shows rounding only.
        const std::set<int> runs = {cmd::PovExportSnap, cmd::PovExportAnimation, cmd::PovRenderSnap,
                                    cmd::PovRenderAnimation, cmd::Help, cmd::ViewCameraConfig};
        std::vector<int> commands;
        for (wxMenuItem* item : MenuLeaves({L"Dialog", L"Pov-Ray"}))
            if (item->IsEnabled() && !item->IsCheckable() && !runs.count(item->GetId())) commands.push_back(item->GetId());
        std::string done;
        for (int i = 0; i < windows && !commands.empty(); ++i)
            done += SetChoiceIn(commands[static_cast<size_t>(Pick(static_cast<int>(commands.size())))]);
        return done;
    }

    // Stream lines of slot 0 built with their button, few of them.
    bool BuildStreamLines()
    {
        bool built = false;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            auto* stream = dynamic_cast<PovStreamLine_cls*>(list->GetAt(i));
            if (!stream || !stream->GetRow()) continue;
            for (int axis = 0; axis < 3; ++axis) stream->StreamData().seedsPerAxis.values[axis] = 2;
            wxWindow* construct = stream->GetRow()->GetButton(0);
            wxCommandEvent click(wxEVT_BUTTON, construct->GetId());
            click.SetEventObject(construct);
            construct->GetEventHandler()->ProcessEvent(click);
            Flush();
            built = vxtest::RunLoopUntil([&] { return stream->GetArrays().GetSeedCount() > 0; }, 20000, true);
        }
        return built;
    }

    void SaveAs(const fs::path& file)
    {
        fileAnswer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
        Flush();
        fileAnswer.clear();
    }

    // One project made through the menus in a program of its own. The
    // states the walk must hold each come round in turn; what they are made
    // of is drawn.
    WalkProject MakeProject(int index)
    {
        WalkProject made;
        made.file = dir / ("made" + std::to_string(index) + ".nbp");
        EXPECT_TRUE(StartProgram());
        const fs::path data = dir / ("data" + std::to_string(index));
        const int state = index % 4;
        if (state == 3) {
            // Stream lines need the three components of a velocity field.
            const DataShape& shape = kShapes[1];
            for (int32_t slot : {2, 1, 0}) OpenShape(data, slot, shape, slot);
            made.what = "stream lines over 3 slots";
        } else {
            const int slots = 1 + Pick(2);
            for (int32_t slot = slots - 1; slot >= 0; --slot) OpenShape(data, slot, kShapes[Pick(4)], -1);
            made.what = std::to_string(slots) + " slot(s)";
        }
        frame->GetDataController()->SetActiveSlotIndex(0);
        TakeSlotZero();
        const int last = frame->GetSceneTime().GetSceneLength();
        made.madeAt = last > 0 ? 1 + Pick(std::min(last, 5)) : 0;
        EXPECT_TRUE(StepTo(made.madeAt)) << "frame " << made.madeAt;
        if (state == 3) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
            Flush();
            EXPECT_TRUE(BuildStreamLines()) << "the lines were built";
        }
        made.what += AddKinds(1 + Pick(3));
        made.what += SetSomeChoices(1 + Pick(2));
        if (state == 1) {
            // As the animation export offers: view 0 follows camera 0.
            wxCommandEvent link(wxEVT_MENU, cmd::ViewLinkCamera);
            View().GetEventHandler()->ProcessEvent(link);
            Flush();
            EXPECT_TRUE(View().IsCameraView()) << "view 0 follows its camera";
            made.what += " view0->Cam0";
        }
        if (state == 2) made.what += " stereo" + SetChoiceIn(cmd::StereogramPreference, 1);
        if (state != 0) {
            // A click on the "Sim. Box" page makes the volume box the
            // material dialog's target.
            core->TargetVolumeBoxTexture();
            made.what += " box material" + SetChoiceIn(cmd::Texture);
        }
        made.what += " at frame " + std::to_string(made.madeAt);
        SaveAs(made.file);
        EXPECT_TRUE(fs::exists(made.file));
        return made;
    }

    // Copies of a project as they reach a user: one block cut out, one
    // line that cannot be read, its data moved away.
    std::vector<WalkProject> Damaged(const WalkProject& from, int index)
    {
        std::vector<WalkProject> copies;
        const std::vector<std::string> lines = LinesOf(vxtest::ReadFileBytes(from.file));
        const auto write = [&](const std::string& tag, const std::vector<std::string>& text, const std::string& what) {
            WalkProject copy = from;
            copy.file = dir / ("made" + std::to_string(index) + "-" + tag + ".nbp");
            copy.what = from.what + " / " + what;
            vxtest::WriteFileBytes(copy.file, JoinLines(text));
            copies.push_back(copy);
        };

        // A block: a tag line and the lines after it up to the next tag.
        // Each project gets two of the three kinds of damage, the one left
        // out going round; the first keeps the two the users met.
        const int skipped = (index + 2) % 3;
        std::vector<size_t> tags;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("--", 0) == 0 && lines[i] != "--END") tags.push_back(i);
        size_t cut = tags.empty() ? 0 : tags[static_cast<size_t>(Pick(static_cast<int>(tags.size())))];
        if (index == 0)
            for (size_t i : tags)
                if (lines[i] == "--TextureForVolumeBox") cut = i;
        if (!tags.empty() && skipped != 0) {
            std::vector<std::string> text(lines.begin(), lines.begin() + static_cast<long>(cut));
            size_t end = cut + 1;
            while (end < lines.size() && lines[end].rfind("--", 0) != 0) ++end;
            if (end < lines.size() && lines[end] == "--END") ++end;
            text.insert(text.end(), lines.begin() + static_cast<long>(end), lines.end());
            write("cut", text, "without " + lines[cut]);
        }

        // A value that cannot be read.
        std::vector<size_t> items;
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t equals = lines[i].find('=');
            if (equals != std::string::npos && equals > 0 && equals + 1 < lines[i].size() &&
                lines[i].find("LastOpened") == std::string::npos)
                items.push_back(i);
        }
        if (index == 0)
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].find("TexSubsurfaceColorArray=") != std::string::npos) items.assign(1, i);
        if (!items.empty() && skipped != 1) {
            std::vector<std::string> text = lines;
            std::string& line = text[items[static_cast<size_t>(Pick(static_cast<int>(items.size())))]];
            line = line.substr(0, line.find('=') + 1) + "abc";
            write("abc", text, line);
        }

        // The data folder moved away.
        if (skipped == 2) return copies;
        const std::string folder = (dir / ("data" + std::to_string(index))).string();
        std::vector<std::string> text = lines;
        for (std::string& line : text)
            for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at + 1))
                line.replace(at, folder.size(), (dir / ("moved" + std::to_string(index))).string());
        write("moved", text, "data moved");
        return copies;
    }

    void Open(const fs::path& project)
    {
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        fileAnswer.clear();
    }

    // A menu item chosen with the pointer, as the user chooses it; the
    // command runs as the menu sends it.
    void ChooseInMenu(int command)
    {
        EXPECT_TRUE(apptest::ChooseWithThePointer(frame->GetMenuBar(), command)) << "the menu item " << command;
        // Off the window, where the pointer opens nothing.
        apptest::MovePointerTo(wxPoint(1279, 1023));
        Flush();
    }

    // Commands the user takes from the Pov-Ray menu before opening the next
    // project, by the pair's number: none, "PovRay Export (Snap)", or
    // "Export and Render (Snap)" (a small picture, its render waited for),
    // each leaving its word on the status line.
    std::string UseMenus(int pair)
    {
        const int kind = pair % 3;
        if (kind == 0) return "";
        const fs::path out = dir / ("menus" + std::to_string(pair));
        if (kind == 2) apptest::RenderIntoWorkingDirectory(frame, out);
        else apptest::UsePovWorkingDirectory(frame, out);
        // A stereo pair is asked about: both pictures.
        FrameMain_cls::SetPovStereoChoiceAsker([](wxWindow*, const wxString&, const wxString&) { return 0; });
        ChooseInMenu(kind == 2 ? cmd::PovRenderSnap : cmd::PovExportSnap);
        FrameMain_cls::SetPovStereoChoiceAsker({});
        if (kind == 2) {
            frame->GetPovRay().GetController()->WaitForRenders();
            Flush();
        }
        return kind == 2 ? "Export and Render (Snap)" : "PovRay Export (Snap)";
    }

    // What the program shows and writes at the frame: once its stream
    // lines are built again and view 0 settles.
    Outcome Record(int at)
    {
        Outcome seen;
        EXPECT_TRUE(StepTo(at)) << "the scene steps to frame " << at;
        seen.frame = CurrentFrame();
        for (int32_t slot = 0; slot < 4; ++slot) {
            auto* filters = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(slot));
            for (int32_t i = 0; filters && i < filters->GetCount(); ++i)
                if (auto* stream = dynamic_cast<PovStreamLine_cls*>(filters->GetAt(i)))
                    // The views' paints ask for the lines; a paint forced
                    // at every check would leave the loop no idle turn to
                    // start their construction in.
                    vxtest::RunLoopUntil(
                        [&] {
                            frame->RefreshCanvas(-1, false);
                            return stream->GetArrays().GetSeedCount() > 0;
                        },
                        5000, true);
        }
        SetActiveParameter(nullptr);
        EXPECT_TRUE(vxtest::LoopUntilViewSettles(View(), [] { Flush(); }, seen.view)) << "view 0 settles";
        for (const vxtest::ShownMessage& box : vxtest::Ui().Messages())
            seen.boxes.push_back((box.caption + wxT(": ") + box.text).utf8_string());
        // The message field starts with the time of day it was set at.
        for (int field = 0; field < frame->GetStatusBar()->GetFieldsCount(); ++field) {
            std::string text = frame->GetStatusBar()->GetStatusText(field).utf8_string();
            if (field == 0 && text.size() > 10 && text[3] == ':' && text[6] == ':') text = text.substr(10);
            seen.status.push_back(text);
        }
        const fs::path saved = dir / "saved.nbp";
        std::error_code ignored;
        fs::remove(saved, ignored);
        SaveAs(saved);
        seen.saved = vxtest::ReadFileBytes(saved);
        apptest::UsePovWorkingDirectory(frame, work);
        seen.scene = apptest::ExportSnapScene(frame, work);
        return seen;
    }

    // "start, open B" at the frame: made once for each project and frame.
    const Outcome& Fresh(const WalkProject& b, int at)
    {
        const auto key = std::make_pair(b.file.string(), at);
        auto found = fresh.find(key);
        if (found != fresh.end()) return found->second;
        EXPECT_TRUE(StartProgram());
        Open(b.file);
        return fresh.emplace(key, Record(at)).first->second;
    }

    // The differences of the used program's outcome from the fresh one.
    std::string Compare(const Outcome& clean, const Outcome& used)
    {
        std::string why;
        if (clean.frame != used.frame)
            why += "  frame " + std::to_string(used.frame) + " (fresh " + std::to_string(clean.frame) + ")\n";
        if (const std::string d = FirstDifferingLine(clean.saved, used.saved); !d.empty()) why += "  saved project " + d + "\n";
        if (const std::string d = FirstDifferingLine(clean.scene, used.scene); !d.empty()) why += "  PovRay Export " + d + "\n";
        if (clean.status != used.status)
            why += "  status line \"" + JoinLines(used.status) + "\" (fresh \"" + JoinLines(clean.status) + "\")\n";
        if (clean.boxes != used.boxes)
            why += "  boxes:\n" + JoinLines(used.boxes) + "  (fresh:\n" + JoinLines(clean.boxes) + "  )\n";
        const int differing = vxtest::CountDifferingPixels(clean.view, used.view, View().GetClientSize());
        if (differing > 0) why += "  view 0: " + std::to_string(differing) + " pixels differ\n";
        return why;
    }

    std::map<std::pair<std::string, int>, Outcome> fresh;
};

TEST_F(ProjectPairWalk, ProjectOpenedAfterAnotherShowsWhatItShowsInAFreshProgram)
{
    work = dir / "pov";
    const uint32_t seed = WalkSeed();
    SCOPED_TRACE("VOXLUME_PAIR_SEED=" + std::to_string(seed));
    std::vector<WalkProject> projects;
    constexpr int kMade = 4;
    for (int i = 0; i < kMade; ++i) {
        const WalkProject made = MakeProject(i);
        if (HasFatalFailure()) return;
        projects.push_back(made);
        for (const WalkProject& copy : Damaged(made, i)) projects.push_back(copy);
    }
    for (const WalkProject& p : projects) std::printf("project %s: %s\n", p.file.filename().c_str(), p.what.c_str());

    // A drawn round of all projects: each is opened once after another and
    // once before another.
    std::vector<size_t> round(projects.size());
    for (size_t i = 0; i < round.size(); ++i) round[i] = i;
    std::shuffle(round.begin(), round.end(), random);
    const int kPairs = static_cast<int>(round.size());
    int failing = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        const WalkProject& a = projects[round[static_cast<size_t>(pair)]];
        const WalkProject& b = projects[round[static_cast<size_t>(pair + 1) % round.size()]];
        ASSERT_TRUE(StartProgram());
        Open(a.file);
        StepTo(a.madeAt);
        const std::string commands = UseMenus(pair);
        vxtest::Ui().Reset();
        vxtest::Ui().DeliverCommandsTo(frame);
        if (commands.empty()) {
            Open(b.file);
        } else {
            fileAnswer = Name(b.file);
            ChooseInMenu(cmd::OpenProject);
            fileAnswer.clear();
        }
        const int at = CurrentFrame();
        const Outcome used = Record(at);
        const Outcome& clean = Fresh(b, at);
        const std::string why = Compare(clean, used);
        if (!why.empty()) {
            ++failing;
            ADD_FAILURE() << "pair " << pair << ": open " << a.file.filename() << " (" << a.what << "), "
                          << (commands.empty() ? "" : commands + " and File > Open project from the menus, ") << "then "
                          << b.file.filename() << " (" << b.what << ") at frame " << at << " differs from "
                          << b.file.filename() << " opened in a fresh program:\n"
                          << why;
        }
    }
    std::printf("%d of %d pairs differ (seed %u)\n", failing, kPairs, seed);
}

} // namespace
