// A three-view added in the running main window as a user adds it: from the
// Filter menu onto a 64 x 32 x 16 volume in slot 0. View 0 shows its reliefs;
// its row reads as the settings, adapts to the mode and "ClipBy Val.", takes
// each edit as one undo step and keeps keyed values when built again; "Export
// and Render" writes the face images beside the scene and POV-Ray renders
// the faces; an image that cannot be written fails the export.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "SlotZeroWindow.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "core/SideImageWriter.h"
#include "objects/PovThreeView.h"
#include "objects/PovThreeViewGUI.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "support/ComboChoice.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;
namespace fs = std::filesystem;

// Three different sizes make a mix-up of axes visible: the last layers are 63, 31 and 15, and no
// two face images have the same size.
constexpr uint32_t kSizeX = 64, kSizeY = 32, kSizeZ = 16;

// Starts each test with the volume open but switched off, so whatever differs between two pictures
// comes from the three-view. The helpers act on the row's own widgets or post commands, then
// flush, so a test can check the result right after the call.
class MainWindowThreeView : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        // A skip in the base set-up only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // A bright block in the corner of high x, low y and high z.
        vxtest::WriteDf3(dir / "corner000.df3", kSizeX, kSizeY, kSizeZ, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            // The block spans x 40 to 63, y 0 to 11 and z 8 to 15, which is 24 * 12 * 8 = 2304 of
            // the 32768 voxels. Sitting in one corner, it leaves no axis symmetric.
            return x >= 40 && y < 12 && z >= 8 ? 255u : 30u;
        });
        OpenInSlotZero(dir / "corner000.df3");
        // The volume would cover the faces: its entry is switched off.
        list->GetAt(0)->GetData()->SetValid(false);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Flush();
    }

    MultiNumericalInputsPanel_cls* Inputs(PovThreeView_cls* entry) { return entry->GetRow()->GetInputs(); }
    PovThreeViewGUI_cls* Row(PovThreeView_cls* entry) { return dynamic_cast<PovThreeViewGUI_cls*>(entry->GetRow()); }
    // False both for an item without a window and for a hidden one. IsShown reads the window's own
    // flag, so a hidden parent does not count.
    bool Shown(PovThreeView_cls* entry, int32_t item)
    {
        wxWindow* window = Inputs(entry)->GetItemWindow(item);
        return window && window->IsShown();
    }
    void Click(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        // SetValue changes the box without sending an event, so the click is built by hand with
        // the id, source and value a handler may read.
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        click.SetInt(value ? 1 : 0);
        box->HandleWindowEvent(click);
        Flush();
    }
    void Undo()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
    }
};

TEST_F(MainWindowThreeView, AddedFromTheMenuItsReliefsShowAndItsRowReadsAsItsSettings)
{
    // Taken before the entry exists, as the picture to compare against.
    const std::vector<unsigned char> without = PaintVolume();
    auto* entry = AddFromMenu<PovThreeView_cls>(cmd::AddThreeView);
    ASSERT_NE(entry, nullptr);
    const std::vector<unsigned char> with = PaintVolume();
    EXPECT_GT(Differing(with, without), 1000) << "view 0 shows the faces";
    // Adding the entry and painting it once must together cost one computation per axis; the later
    // count of 2 builds on this.
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(entry->GetComputeCount(axis), 1) << axis;

    PovThreeViewGUI_cls* row = Row(entry);
    ASSERT_NE(row, nullptr);
    MultiNumericalInputsPanel_cls* inputs = Inputs(entry);
    EXPECT_FALSE(row->IsFolded());
    auto* mode = dynamic_cast<wxComboBox*>(inputs->GetItemWindow(row->GetModeItem()));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetValue(), wxT("Maximum"));
    for (int axis = 0; axis < 3; ++axis) {
        // The first argument picks the side, -1 for the minus face and 1 for the plus face. A new
        // entry shows only the plus faces.
        EXPECT_FALSE(static_cast<wxCheckBox*>(inputs->GetItemWindow(row->GetShowItem(-1, axis)))->GetValue());
        EXPECT_TRUE(static_cast<wxCheckBox*>(inputs->GetItemWindow(row->GetShowItem(1, axis)))->GetValue());
        // Within a group, item + 1 is the slider and item + 2 the text field.
        EXPECT_EQ(wxAtof(static_cast<wxTextCtrl*>(inputs->GetItemWindow(row->GetOffsetGroup(axis) + 2))->GetValue()), 0.0);
        EXPECT_FALSE(Shown(entry, row->GetLayerGroup(axis) + 1)) << "no layer outside cross-section mode";
    }
    EXPECT_FALSE(Shown(entry, row->GetClipGroup() + 1));

    // The first faces set the layer sliders to the volume's sizes.
    const int last[3] = {63, 31, 15};
    for (int axis = 0; axis < 3; ++axis) {
        auto* slider = dynamic_cast<wxSlider*>(inputs->GetItemWindow(row->GetLayerGroup(axis) + 1));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetMin(), 0);
        // Layers count from 0, so the last one is the size less one: 64 gives 63.
        EXPECT_EQ(slider->GetMax(), last[axis]) << axis;
    }
    auto* emboss = dynamic_cast<wxSlider*>(inputs->GetItemWindow(row->GetEmbossGroup() + 1));
    ASSERT_NE(emboss, nullptr);
    EXPECT_EQ(emboss->GetMin(), -400) << "a relief factor of -4";
    EXPECT_EQ(emboss->GetMax(), 400) << "and of 4";

    // "Cross-section" brings the layers at once; its undo takes the mode back.
    CommandHistory_cls& history = GetCommandHistory();
    // The position is the baseline for the rest of the test: one edit must bring it to position +
    // 1 and one undo back to it.
    const int32_t position = history.GetPosition();
    vxtest::ChooseComboText(mode, wxT("Cross-section"));
    Flush();
    EXPECT_EQ(entry->ViewData().mode.value, kThreeViewCrossSection);
    for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(Shown(entry, row->GetLayerGroup(axis) + 1)) << axis;
    EXPECT_EQ(history.GetPosition(), position + 1) << "one undo step";
    // This picture is compared with nothing; the paint is there so that the faces are due before
    // the count is read.
    const std::vector<unsigned char> section = PaintVolume();
    EXPECT_EQ(entry->GetComputeCount(0), 2) << "the faces are made again";
    Undo();
    EXPECT_EQ(history.GetPosition(), position);
    EXPECT_EQ(entry->ViewData().mode.value, kThreeViewMaximum);
    EXPECT_EQ(mode->GetValue(), wxT("Maximum"));
    EXPECT_FALSE(Shown(entry, row->GetLayerGroup(0) + 1)) << "the layers go with the mode";

    // A face box: one step, and its undo gives the face back.
    auto* minusY = static_cast<wxCheckBox*>(inputs->GetItemWindow(row->GetShowItem(-1, 1)));
    Click(minusY, true);
    EXPECT_TRUE(entry->ViewData().showMinus.flags[1]);
    // The undo before this went back to the baseline, so the new edit lands on position + 1 again,
    // not + 2.
    EXPECT_EQ(history.GetPosition(), position + 1);
    Undo();
    EXPECT_FALSE(entry->ViewData().showMinus.flags[1]);
    EXPECT_FALSE(minusY->GetValue());
    // The limit of 50 allows small drawing differences, yet stays far below the 1000 that the
    // visible faces exceed.
    EXPECT_LT(Differing(PaintVolume(), with), 50) << "the first picture again";
}

TEST_F(MainWindowThreeView, ClipByValueInTheAdvancedBoxBringsTheClipSliderAndOneUndoTakesItBack)
{
    auto* entry = AddFromMenu<PovThreeView_cls>(cmd::AddThreeView);
    ASSERT_NE(entry, nullptr);
    PovThreeViewGUI_cls* row = Row(entry);
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    SetAdvancedBox(entry, 1, true);
    EXPECT_TRUE(entry->ViewData().transNull.flag);
    EXPECT_EQ(history.GetPosition(), position + 1);
    // This stops the test on failure, because the slider behind this item is used next.
    ASSERT_TRUE(Shown(entry, row->GetClipGroup() + 1)) << "the clip group";
    auto* clip = dynamic_cast<wxSlider*>(Inputs(entry)->GetItemWindow(row->GetClipGroup() + 1));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetMin(), 0);
    EXPECT_EQ(clip->GetMax(), 100) << "0 to 1 in hundredths";
    Undo();
    EXPECT_FALSE(entry->ViewData().transNull.flag);
    EXPECT_EQ(history.GetPosition(), position);
}

TEST_F(MainWindowThreeView, ARowBuiltAgainShowsTheKeyedValuesAndKeysNothingOverThem)
{
    auto* entry = AddFromMenu<PovThreeView_cls>(cmd::AddThreeView);
    ASSERT_NE(entry, nullptr);
    // Six different values, so a swapped pair would show. All are exact in binary, which lets the
    // test compare them with ==. The relief factor is the fourth, 2.5.
    const double keyed[6] = {3.0, 4.0, 5.0, 2.5, 0.5, 0.25};
    entry->GetParameter()->ClearKeys(keyed);
    entry->CloseGUI();
    Flush();
    entry->OpenGUI(panel, -1);
    Flush();
    // The row is asked for only after OpenGUI, since closing ended the earlier one.
    PovThreeViewGUI_cls* row = Row(entry);
    ASSERT_NE(row, nullptr);
    auto* field = dynamic_cast<wxTextCtrl*>(Inputs(entry)->GetItemWindow(row->GetEmbossGroup() + 2));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(wxAtof(field->GetValue()), 2.5) << field->GetValue();

    auto* plusX = static_cast<wxCheckBox*>(Inputs(entry)->GetItemWindow(row->GetShowItem(1, 0)));
    // An edit of a setting that is not keyed: if the new row still held starting values, storing
    // them here would add a key or change the six numbers.
    Click(plusX, false);
    Parameter_cls* parameter = entry->GetParameter();
    EXPECT_EQ(parameter->GetKeyCount(), 1) << "no key of the starting values";
    const double* now = parameter->Evaluate(0.0);
    EXPECT_EQ(std::vector<double>(now, now + 6), std::vector<double>(keyed, keyed + 6));
}

// ---- the scene

class RecordingFailures : public SideImageWriter_cls {
public:
    // Accepts the buffer and returns true although the file counts as failed, so the failure comes
    // to light only in WaitForBuffers.
    bool SaveBuffer(int32_t, int32_t, const fs::path& file, std::vector<uint8_t>) override
    {
        failed.push_back(file);
        return true;
    }
    std::vector<fs::path> WaitForBuffers() override
    {
        std::vector<fs::path> answer;
        // The swap empties the list, so each failure is reported by one wait only.
        answer.swap(failed);
        return answer;
    }
    std::vector<fs::path> failed;
};

TEST_F(MainWindowThreeView, ExportAndRenderWritesTheFaceImagesAndPOVRayRendersTheFaces)
{
    auto* entry = AddFromMenu<PovThreeView_cls>(cmd::AddThreeView);
    ASSERT_NE(entry, nullptr);
    PaintVolume();
    const fs::path work = dir / "work";
    fs::create_directories(work);
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    povRay.workingDir.SetValue(apptest::Name(work));
    povRay.povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
    PovFormatPage_cls& format = povRay.GetFormatPage();
    // A small picture keeps the render short.
    format.width.value = 48;
    format.height.value = 36;
    format.display.flag = false;
    // A pause at the end would wait for a user who is not there.
    format.pauseWhenDone.flag = false;
    vxtest::Ui().Reset();

    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovRenderSnap);
    Flush();
    const std::string id = entry->GetIdSuffix().utf8_string() + "0";
    // Each face is as large as the two other axes: across x it is y by z, 32 by 16.
    const int sizes[3][2] = {{32, 16}, {64, 16}, {64, 32}};
    for (int axis = 0; axis < 3; ++axis) {
        const fs::path png = work / PovThreeView_cls::FaceImageName(wxT("povsnap0000"), axis, id, 0);
        ASSERT_TRUE(fs::exists(png)) << png;
        wxImage image(apptest::Name(png));
        ASSERT_TRUE(image.IsOk()) << "whole before POV-Ray starts";
        EXPECT_EQ(image.GetWidth(), sizes[axis][0]);
        EXPECT_EQ(image.GetHeight(), sizes[axis][1]);
    }
    const std::string scene = vxtest::ReadFileBytes(work / "povsnap0000.pov");
    EXPECT_NE(scene.find("object { OBJECT_THREE_VIEW_Z_PLUS_" + id + "}"), std::string::npos);
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnap0000.png"); }, 60000));
    // The picture file can exist while it is still being written, so the render must end before
    // the file is read.
    povRay.WaitForRenders();
    Flush();
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
    wxImage picture(apptest::Name(work / "povsnap0000.png"));
    ASSERT_TRUE(picture.IsOk());
    int lit = 0;
    const unsigned char* rgb = picture.GetData();
    // Each comparison adds 0 or 1, so this counts pixels whose three channels sum to more than 60.
    for (int k = 0; k < picture.GetWidth() * picture.GetHeight(); ++k)
        lit += rgb[3 * k] + rgb[3 * k + 1] + rgb[3 * k + 2] > 60;
    // At 48 by 36 there are 1728 pixels, and a twentieth is 86, so at least 87 must be lit.
    EXPECT_GT(lit, picture.GetWidth() * picture.GetHeight() / 20) << "the faces are in the picture";

    // An image that cannot be written fails the export, naming the file.
    RecordingFailures failing;
    InstallSideImageWriter(&failing);
    vxtest::Ui().Reset();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovRenderSnap);
    Flush();
    // The writer is a local object, so it is taken out before the test ends. No check that could
    // leave the test early stands between the two calls.
    InstallSideImageWriter(nullptr);
    bool told = false;
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        told = told || message.text.Contains(wxT("Height Field Image Save Error"));
    EXPECT_TRUE(told);
    povRay.WaitForRenders();
}

} // namespace
