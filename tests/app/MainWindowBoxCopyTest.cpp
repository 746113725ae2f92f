// The box copy added in the running main window as a user adds it: from
// Filter > Box Filter, its check boxes ticked in its row, its "Copy Setting"
// dialog answered with OK and with Cancel. The views show the twins and
// copies, the DF3 exports double the mirrored axis, "Auto rescale" spans the
// mirror image, and every reader of the settings agrees on which entry is in
// force.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include "SlotZeroWindow.h"
#include "app/Main.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "filters/BoxCopy.h"
#include "iso/PovIsosurface.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/DrawingBoxNode.h"
#include "view/MainGLCanvas.h"
#include "view/RenderState.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace fs = std::filesystem;

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kCopyVolume = 64;

// A ball off the centre on x, over a faint pattern that tells every voxel apart.
unsigned CopyVoxel(uint32_t x, uint32_t y, uint32_t z)
{
    const double r = std::hypot(double(x) - 16.0, double(y) - 32.0, double(z) - 32.0);
    return r < 8.0 ? 200u : (x * 5 + y * 3 + z * 7) % 13;
}

class MainWindowBoxCopy : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::WriteDf3(dir / "ball000.df3", kCopyVolume, kCopyVolume, kCopyVolume, 8, CopyVoxel);
        OpenInSlotZero(dir / "ball000.df3");
    }

    // "Copy Number" clicked; the modal "Copy Setting" gets the six values
    // typed (x from, x to, y from, ...) and then OK or Cancel.
    void AnswerCopySetting(BoxCopy_cls* entry, const std::vector<int>& values, bool ok)
    {
        bool answered = false;
        // The row's button reaches the dialog through a posted command: the
        // answer waits until the dialog runs modally.
        int tries = 0;
        std::function<void()> answer;
        answer = [&] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top);
                if (!dialog || !dialog->IsModal() || dialog->GetTitle() != wxT("Copy Setting")) continue;
                int n = 0;
                for (auto& item : dialog->items)
                    if (auto* field = dynamic_cast<wxTextCtrl*>(item.control); field && n < 6)
                        field->ChangeValue(wxString::Format(wxT("%d"), values[static_cast<size_t>(n++)]));
                wxButton* button = ok ? dialog->okButton : dialog->cancelButton;
                wxCommandEvent press(wxEVT_BUTTON, button->GetId());
                press.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(press);
                answered = n == 6;
                return;
            }
            if (++tries < 200) frame->CallAfter([&] { answer(); });
        };
        frame->CallAfter([&] { answer(); });
        auto* button = dynamic_cast<wxButton*>(entry->GetRow()->GetButton(0));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel(), wxT("Copy Number"));
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Flush();
        ASSERT_TRUE(answered) << "the dialog showed its six fields";
    }

    // What the four readers see: the export's two, the tree's and the views'.
    struct Readers {
        bool snap[3];
        uint8_t sequence[3];
        BoxCopySettings tree;
        bool viewFlags[6];
        int32_t viewValues[6];
    };
    Readers Read()
    {
        Readers r{};
        // "Export DF3 snap" doubles the mirrored axes.
        const fs::path snap = dir / wxString::Format(wxT("read%d.df3"), ++reads).ToStdString();
        fileAnswer = Name(snap);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Snap);
        Flush();
        const vxtest::Df3Contents df3 = vxtest::ReadDf3(snap);
        for (int axis = 0; axis < 3; ++axis) r.snap[axis] = df3.size[axis] == 2 * kCopyVolume;
        GetBoxCopyMirrorFlags(*frame->GetDataController(), r.sequence);
        r.tree = FindBoxCopySettings(frame->GetDataController());
        Paint();
        // What the view captured for the frame it just drew.
        const RenderState_cls& state = frame->GetCanvas(0)->GetWantedState();
        std::copy(state.boxCopyFlags, state.boxCopyFlags + 6, r.viewFlags);
        std::copy(state.boxCopyValues, state.boxCopyValues + 6, r.viewValues);
        return r;
    }

    void ExpectExportMirroredOnX(const fs::path& file)
    {
        const vxtest::Df3Contents df3 = vxtest::ReadDf3(file);
        ASSERT_EQ(df3.size[0], 2 * kCopyVolume);
        ASSERT_EQ(df3.size[1], kCopyVolume);
        ASSERT_EQ(df3.size[2], kCopyVolume);
        int wrong = 0;
        for (uint32_t z = 0; z < kCopyVolume; ++z)
            for (uint32_t y = 0; y < kCopyVolume; ++y)
                for (uint32_t k = 0; k < kCopyVolume; ++k) {
                    const size_t row = (static_cast<size_t>(z) * kCopyVolume + y) * 2 * kCopyVolume;
                    const auto want = static_cast<unsigned char>(CopyVoxel(k, y, z));
                    wrong += static_cast<unsigned char>(df3.body[row + kCopyVolume - 1 - k]) != want;
                    wrong += static_cast<unsigned char>(df3.body[row + kCopyVolume + k]) != want;
                }
        EXPECT_EQ(wrong, 0);
    }

    int reads = 0;
};

TEST_F(MainWindowBoxCopy, MirroringShowsTheTwinExportsItAndTheFirstEntryRulesEveryReader)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = Paint();
    ASSERT_FALSE(plain.empty());
    auto* entry = AddFromMenu<BoxCopy_cls>(cmd::AddBoxCopy);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Differing(Paint(), plain), 0) << "the defaults change nothing";
    auto& row = static_cast<BoxCopyGUI_cls&>(*entry->GetRow());

    // "Mirroring" X: one undo step, and the ball's twin shows.
    const int32_t beforeTick = history.GetPosition();
    TickRow(entry, row.GetFirstMirrorItem(), true);
    EXPECT_TRUE(entry->GetCopyData().mirror.flags[0]);
    EXPECT_EQ(history.GetPosition(), beforeTick + 1);
    const std::vector<unsigned char> mirrored = Paint();
    EXPECT_GT(Differing(mirrored, plain), 200);
    vxtest::DumpViewPixels(mirrored, frame->GetCanvas(0)->GetClientSize(), "box-copy-mirrored");

    // "Auto rescale": the data and its mirror image span -2..2 on x.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AutoRescale);
    Flush();
    const double* box = core->GetBoxSizeParam().GetValue();
    EXPECT_DOUBLE_EQ(box[0], 0.0);
    EXPECT_DOUBLE_EQ(box[3], 2.0);
    EXPECT_DOUBLE_EQ(box[1], -1.0);
    EXPECT_DOUBLE_EQ(box[4], 1.0);

    // Both exports double x: voxel 63 - k and 64 + k hold the frame's voxel k.
    fileAnswer = Name(dir / "snap.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Snap);
    Flush();
    ExpectExportMirroredOnX(dir / "snap.df3");
    AnswerSequenceDialog({true, Name(dir / "seq000.df3"), 0, 0});
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Sequence);
    Flush();
    ExpectExportMirroredOnX(dir / "seq000.df3");

    // A second box copy, in slot 1, mirroring y: never read.
    BoxCopyData_cls second;
    second.mirror.flags[1] = true;
    second.copy.flags[2] = true;
    second.CreateFilter(-1, dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(1)));
    Readers r = Read();
    EXPECT_TRUE(r.snap[0] && !r.snap[1] && !r.snap[2]);
    EXPECT_TRUE(r.sequence[0] == 1 && r.sequence[1] == 0 && r.sequence[2] == 0);
    EXPECT_TRUE(r.tree.mirror[0] && !r.tree.mirror[1] && !r.tree.copy[2]);
    EXPECT_TRUE(r.viewFlags[0] && !r.viewFlags[1] && !r.viewFlags[5]);
    EXPECT_EQ(r.viewValues[0], -1);
    EXPECT_EQ(r.viewValues[3], 1);

    // The first one switched off in its row: box copying is off for all four.
    TickRow(entry, FilterGUI_cls::kValidItem, false);
    r = Read();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FALSE(r.snap[axis]) << axis;
        EXPECT_EQ(r.sequence[axis], 0) << axis;
        EXPECT_FALSE(r.tree.mirror[axis] || r.tree.copy[axis]) << axis;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(r.viewFlags[i]) << i;
        EXPECT_EQ(r.viewValues[i], 0) << i;
    }

    // Undone: on again, and the tick undone the twin goes.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_TRUE(entry->IsValid());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo); // Auto rescale
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo); // the tick
    Flush();
    EXPECT_FALSE(entry->GetCopyData().mirror.flags[0]);
    EXPECT_EQ(history.GetPosition(), beforeTick);
    EXPECT_LT(Differing(Paint(), plain), Differing(mirrored, plain) / 10);
}

TEST_F(MainWindowBoxCopy, CopySettingIsOneUndoStepAndCancelKeepsTheValues)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto* entry = AddFromMenu<BoxCopy_cls>(cmd::AddBoxCopy);
    ASSERT_NE(entry, nullptr);
    auto& row = static_cast<BoxCopyGUI_cls&>(*entry->GetRow());
    TickRow(entry, row.GetFirstCopyItem(), true);
    const std::vector<unsigned char> three = Paint();
    EXPECT_TRUE(FindBoxCopySettings(frame->GetDataController()).copy[0]);
    BoxCopyData_cls& data = entry->GetCopyData();

    // OK with x 0..2: one step; the copies move to the right side only.
    const int32_t before = history.GetPosition();
    AnswerCopySetting(entry, {0, 2, -1, 1, -1, 1}, true);
    EXPECT_EQ(data.from.values[0], 0);
    EXPECT_EQ(data.to.values[0], 2);
    EXPECT_EQ(history.GetPosition(), before + 1);
    const std::vector<unsigned char> right = Paint();
    EXPECT_GT(Differing(right, three), 100) << "the views show the new copies";

    // An OK that changed nothing records nothing.
    AnswerCopySetting(entry, {0, 2, -1, 1, -1, 1}, true);
    EXPECT_EQ(history.GetPosition(), before + 1);

    // Cancel after typing: the values stay as they were.
    AnswerCopySetting(entry, {5, 9, 3, 3, 2, 1}, false);
    EXPECT_EQ(data.from.values[0], 0);
    EXPECT_EQ(data.to.values[0], 2);
    EXPECT_EQ(data.from.values[1], -1);
    EXPECT_EQ(data.to.values[2], 1);
    EXPECT_EQ(history.GetPosition(), before + 1);

    // Undo and redo of the OK, as one step each.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(data.from.values[0], -1);
    EXPECT_EQ(data.to.values[0], 1);
    EXPECT_LT(Differing(Paint(), three), Differing(right, three) / 10);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
    Flush();
    EXPECT_EQ(data.from.values[0], 0);
    EXPECT_EQ(data.to.values[0], 2);
    EXPECT_LT(Differing(Paint(), right), Differing(right, three) / 10);
}

} // namespace

namespace {

// Pixels lit orange-bright on the red surface: where the light falls square
// on it (R high, G up from the shadowed red, B low).
int BrightlyLit(const std::vector<unsigned char>& picture)
{
    int n = 0;
    for (size_t i = 0; i + 2 < picture.size(); i += 3)
        n += picture[i] > 180 && picture[i + 1] > 70 && picture[i + 2] < 90;
    return n;
}

} // namespace

// The mirrored twin of a surface is lit as the surface is, from the light's
// side, as POV-Ray lights it: drawn with its triangles turned round, its faces
// turned to the eye counted as back faces and the surface program lit them
// from inside, bright where the light does not fall.
TEST_F(MainWindowBoxCopy, TheMirroredTwinOfASurfaceIsLitFromTheLightsSide)
{
    auto* iso = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(iso, nullptr);
    // Paints until two in a row agree: the surface is made and drawn. The
    // text lines along the edges (timings) differ from paint to paint.
    auto settled = [this] {
        std::vector<unsigned char> last = Paint();
        for (int k = 0; k < 200; ++k) {
            std::vector<unsigned char> next = Paint();
            const bool same = Differing(next, last) == 0;
            last = std::move(next);
            if (same) break;
        }
        return last;
    };
    const std::vector<unsigned char> plain = settled();
    auto* entry = AddFromMenu<BoxCopy_cls>(cmd::AddBoxCopy);
    ASSERT_NE(entry, nullptr);
    auto& row = static_cast<BoxCopyGUI_cls&>(*entry->GetRow());
    TickRow(entry, row.GetFirstMirrorItem(), true);
    const std::vector<unsigned char> mirrored = settled();
    vxtest::DumpViewPixels(mirrored, frame->GetCanvas(0)->GetClientSize(), "box-copy-mirrored-surface");
    EXPECT_GT(Differing(mirrored, plain), 200) << "the twin shows";
    // The twin is the same ball under the same light: about as much of it is
    // lit square as of the ball itself.
    EXPECT_LE(BrightlyLit(mirrored), 2 * BrightlyLit(plain) + 50)
        << BrightlyLit(mirrored) << " pixels lit bright with the twin, " << BrightlyLit(plain) << " without";
}
