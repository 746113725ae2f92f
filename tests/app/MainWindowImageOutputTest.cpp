// The main window's picture outputs through its real commands and event
// loop: a snapshot of view 0 to a file and to the clipboard, a recorded
// image sequence of a moving blob, and the About box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "SlotZeroWindow.h"
#include "app/AboutBox.h"
#include "app/Main.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "support/NativeDialogs.h"
#include "support/ComboChoice.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/MainGLCanvas.h"
#include "view/RenderTarget.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"
#include "view/StereoGram.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

constexpr uint32_t kBlobSize = 24;

constexpr int kBlobFrames = 5;

class MainWindowImageOutput : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // A blob that moves along x from file to file: every frame looks different.
        for (int f = 0; f < kBlobFrames; ++f) {
            const double cx = 7.0 + 2.5 * f;
            vxtest::WriteDf3(dir / ("blob00" + std::to_string(f) + ".df3"), kBlobSize, kBlobSize, kBlobSize, 8,
                             [cx](uint32_t x, uint32_t y, uint32_t z) {
                                 const double r = std::sqrt((x - cx) * (x - cx) + (y - 11.5) * (y - 11.5) +
                                                            (z - 11.5) * (z - 11.5));
                                 return r < 6.0 ? 230u : 0u;
                             });
        }
        OpenInSlotZero(dir / "blob000.df3");
        vxtest::Ui().Reset();
    }

    SnapshotSaver& Saver() { return core->GetSnapshotSaver(); }
    ImgSequence_cls& Sequence() { return *core->GetImageSequence(); }

    // Waits until the file stands and every writer has ended.
    bool WaitForFile(const fs::path& file)
    {
        const bool seen = vxtest::RunLoopUntil([&file] { return fs::exists(file); }, 20000, true);
        Saver().Shutdown();
        return seen;
    }

    // The file decoded to RGB rows bottom first, as glReadPixels gives them.
    static std::vector<unsigned char> BottomUp(const wxImage& image)
    {
        const int w = image.GetWidth(), h = image.GetHeight();
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        for (int row = 0; row < h; ++row)
            std::copy_n(image.GetData() + static_cast<size_t>(h - 1 - row) * w * 3, static_cast<size_t>(w) * 3,
                        rgb.data() + static_cast<size_t>(row) * w * 3);
        return rgb;
    }

    // View 0's picture cut to the saved width (a multiple of 8).
    std::vector<unsigned char> ViewCut(int width)
    {
        const std::vector<unsigned char> whole = vxtest::ReadViewPixels(*frame->GetCanvas(0));
        const wxSize size = frame->GetCanvas(0)->GetClientSize();
        std::vector<unsigned char> cut;
        for (int row = 0; row < size.y; ++row)
            cut.insert(cut.end(), whole.begin() + static_cast<long>(row) * size.x * 3,
                       whole.begin() + static_cast<long>(row) * size.x * 3 + width * 3);
        return cut;
    }

    // Pixels that differ, leaving out the status lines along the top and
    // bottom edges (their glyphs reach a little further than one line).
    static int DifferingBetweenTextLines(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                                         const wxSize& size)
    {
        constexpr int kTextRows = 40;
        if (a.size() != b.size() || a.size() != static_cast<size_t>(size.x) * size.y * 3) return -1;
        int n = 0;
        for (int y = kTextRows; y < size.y - kTextRows; ++y)
            for (int x = 0; x < size.x; ++x) {
                const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
                n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
            }
        return n;
    }

    void ClickRender()
    {
        ImgSequenceGUI_cls* dialog = Sequence().GetDialog();
        ASSERT_NE(dialog, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, ImgSequenceGUI_cls::kRenderButton);
        click.SetEventObject(dialog->GetRenderButton());
        dialog->GetEventHandler()->ProcessEvent(click);
    }

    // Opens the dialog (6019), sets the name and size, clicks "Render Anim"
    // and lets playback run the work area to its end.
    void Run(const fs::path& pattern, int width, int height)
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
        Flush();
        ASSERT_TRUE(Sequence().IsGUIShown()) << "6019 shows the dialog";
        Sequence().SetPath(Name(pattern));
        Sequence().outputWidth = width;
        Sequence().outputHeight = height;
        Sequence().UpdateGUI(true);
        ClickRender();
        Flush();
        vxtest::RunLoopUntil([this] { return !frame->GetViews().IsRecordingImageSequence() && !frame->GetSceneTime().playing; },
                             60000, true);
        Flush();
        Saver().Shutdown();
    }

    wxString LastMessage()
    {
        const auto messages = vxtest::Ui().Messages();
        return messages.empty() ? wxString() : messages.back().caption + wxT(": ") + messages.back().text;
    }
};

TEST_F(MainWindowImageOutput, ASnapshotHoldsViewZerosPictureInTheFileAndOnTheClipboard)
{
    // The other views' "cam" labels are status text too, drawn after the picture.
    frame->GetCanvas(0)->showOtherCam.flag = false;
    fileAnswer = Name(dir / "shot");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveSnapshot);
    ASSERT_TRUE(WaitForFile(dir / "shot.png")) << "a name without extension is saved as PNG";
    EXPECT_EQ(Saver().GetLastWritten(), Name(dir / "shot.png"));
    EXPECT_FALSE(frame->GetCanvas(0)->snapshotRequest);

    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(Name(dir / "shot.png"), wxBITMAP_TYPE_PNG));
    const wxSize view = frame->GetCanvas(0)->GetClientSize();
    ASSERT_EQ(saved.GetWidth(), view.x - view.x % 8);
    ASSERT_EQ(saved.GetHeight(), view.y);
    // The window shows its status text over the same picture; the file has
    // none, so only the rows between the text lines are compared.
    const wxSize cutSize(saved.GetWidth(), saved.GetHeight());
    const std::vector<unsigned char> file = BottomUp(saved);
    EXPECT_EQ(DifferingBetweenTextLines(file, ViewCut(saved.GetWidth()), cutSize), 0);
    int lit = 0;
    for (unsigned char c : file) lit += c > 60;
    EXPECT_GT(lit, 100) << "the blob is in the picture";

    WidgetCommon_cls::PostCommandEvent(frame, cmd::CopySnapshot);
    Flush();
    ASSERT_TRUE(vxtest::RunLoopUntil([this] { return !frame->GetCanvas(0)->snapshotToClipboard; }, 20000, true));
    wxBitmapDataObject data;
    ASSERT_TRUE(wxTheClipboard->Open());
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    const wxImage copied = data.GetBitmap().ConvertToImage();
    ASSERT_EQ(copied.GetSize(), saved.GetSize());
    EXPECT_EQ(BottomUp(copied), file) << "the clipboard holds the saved picture, text lines and all";
}

// The shared file dialog last chose the data file; a snapshot must offer a
// picture name instead (a user who pressed Save replaced nothing and got a
// failure about "blob000R.df3").
TEST_F(MainWindowImageOutput, SaveSnapshotOffersAPictureNameNeverTheDataFile)
{
    frame->lastOpenedIMG.SetValue(wxString());
    struct Offer {
        wxString directory, fileName, wildcard;
    };
    std::vector<Offer> offers;
    wxString answer;
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        offers.push_back({dialog.GetDirectory(), dialog.GetFilename(), dialog.GetWildcard()});
        return FileDialogAnswer{answer.empty() ? wxID_CANCEL : wxID_OK, answer};
    });
    const auto snapshot = [&] {
        const size_t before = offers.size();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveSnapshot);
        EXPECT_TRUE(vxtest::RunLoopUntil([&] { return offers.size() > before; }, 20000, true));
        Flush();
        return offers.empty() ? Offer{} : offers.back();
    };
    const wxString pictures = wxT("image(*.png;*.jpg;*.tiff)|*.png;*.jpg;*.tiff|png (*.png)|*.png|jpg (*.jpg)|*.jpg|"
                                  "tiff (*.tiff)|*.tiff");

    Offer offer = snapshot();
    EXPECT_EQ(offer.directory, Name(dir.Path()));
    EXPECT_EQ(offer.fileName, wxT("blob000.png")) << "named after the data, never the data file itself";
    EXPECT_EQ(offer.wildcard, pictures);

    vxtest::WriteFileBytes(dir / "blob000.png", "taken");
    offer = snapshot();
    EXPECT_EQ(offer.fileName, wxT("blob000_1.png")) << "a picture that exists is not offered";
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "blob000.png"), "taken");

    answer = Name(dir / "pic.png");
    snapshot();
    ASSERT_TRUE(WaitForFile(dir / "pic.png"));
    answer = wxString();
    offer = snapshot();
    EXPECT_EQ(offer.directory, Name(dir.Path()));
    EXPECT_EQ(offer.fileName, wxT("pic.png")) << "the last snapshot's name";
    EXPECT_EQ(offer.wildcard, pictures);
    FileDialogEX::SetShowFunction({});
}

TEST_F(MainWindowImageOutput, RenderAnimWritesOneNumberedFilePerFrameOfTheWorkArea)
{
    SceneTime_cls& time = frame->GetSceneTime();
    ASSERT_GE(time.GetSceneLength(), kBlobFrames - 1);
    time.workMin.value = 0;
    time.workMax.value = kBlobFrames - 1;
    Run(dir / "Preview%04d.png", 320, 240);
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    EXPECT_FALSE(Sequence().rendering) << "the button is reset";
    std::set<std::string> contents;
    for (int f = 0; f < kBlobFrames; ++f) {
        const fs::path file = dir / wxString::Format(wxT("Preview%04d.png"), f).utf8_string();
        SCOPED_TRACE(file.string());
        wxImage read;
        ASSERT_TRUE(read.LoadFile(Name(file), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(read.GetSize(), wxSize(320, 240));
        contents.insert(vxtest::ReadFileBytes(file));
    }
    EXPECT_EQ(contents.size(), static_cast<size_t>(kBlobFrames)) << "each frame its own picture";
    EXPECT_FALSE(fs::exists(dir / "Preview0005.png"));

    // Repaints after the run write nothing.
    for (int i = 0; i < 3; ++i) {
        frame->GetCanvas(0)->GetWantedState().ForceRedraw();
        frame->RefreshCanvas(0, true);
        Flush();
    }
    Saver().Shutdown();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) files += entry.path().extension() == ".png";
    EXPECT_EQ(files, kBlobFrames);
}

TEST_F(MainWindowImageOutput, ARunStartsFromTheWorkAreaStartAsksForANumberTagAndRefusesAnOutputLargerThanTheView)
{
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 3;
    time.workMax.value = 4;
    // A name without digits: Yes appends the tag.
    vxtest::Ui().QueueAnswer(wxID_YES); // "Not Sequence. Append 4-digit tag ?"
    vxtest::Ui().QueueAnswer(wxID_NO);  // "Panel 0 is not linked to camera"
    Run(dir / "image.jpg", 160, 120);
    EXPECT_EQ(Sequence().outputName.GetPattern(), Name(dir / "image%04d.jpg"));
    EXPECT_TRUE(fs::exists(dir / "image0003.jpg")) << LastMessage();
    EXPECT_TRUE(fs::exists(dir / "image0004.jpg"));
    EXPECT_FALSE(fs::exists(dir / "image0005.jpg"));

    vxtest::Ui().Reset();
    const wxSize view = frame->GetCanvas(0)->GetClientSize();
    Run(dir / "big%04d.png", view.x + 8, view.y);
    EXPECT_NE(LastMessage().Find(wxString::Format(wxT("%d x %d"), view.x + 8, view.y)), wxNOT_FOUND) << LastMessage();
    EXPECT_NE(LastMessage().Find(wxString::Format(wxT("%d x %d"), view.x, view.y)), wxNOT_FOUND) << LastMessage();
    EXPECT_FALSE(Sequence().rendering);
    EXPECT_FALSE(fs::exists(dir / "big0003.png"));
}

// A fish-eye or panorama view records its whole warped picture at the output
// size: the fish-eye disc spans the saved picture's height, with the outside
// colour in its corners; the lens mesh (its mask darkens the corners) and the
// panorama fill the picture.
TEST_F(MainWindowImageOutput, WarpedViewsAreComposedAtTheOutputSize)
{
    if (!RenderTargetsAvailable()) GTEST_SKIP() << "no off-screen targets for the warped views";
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    view.showGrid.flag = view.showBox.flag = view.showWire.flag = view.showItems.flag = false;
    view.distortion.flag = view.fisheyeGrid.flag = false;
    const float outside[3] = {0.0f, 1.0f, 0.0f};
    std::copy(outside, outside + 3, view.bgColor1.values);
    const float inside[3] = {0.0f, 0.0f, 0.0f};
    std::copy(inside, inside + 3, view.bgColor0.values);
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = time.workMax.value = 0;
    const wxSize client = view.GetClientSize();
    ASSERT_GT(client.y, 240);

    struct Case {
        int geometry;
        bool lens;
        const char* name;
        bool cornersOutside;
    };
    for (const Case c : {Case{2, false, "fish%04d.png", true}, Case{2, true, "lens%04d.png", false},
                         Case{3, false, "pano%04d.png", false}}) {
        SCOPED_TRACE(c.name);
        view.geometry.value = c.geometry;
        view.distortion.flag = c.lens;
        Run(dir / c.name, 320, 240);
        wxImage read;
        ASSERT_TRUE(read.LoadFile(Name(dir / wxString::Format(wxString::FromUTF8(c.name), 0).utf8_string()),
                                  wxBITMAP_TYPE_PNG));
        ASSERT_EQ(read.GetSize(), wxSize(320, 240));
        auto green = [&](int x, int y) {
            return read.GetRed(x, y) < 40 && read.GetGreen(x, y) > 200 && read.GetBlue(x, y) < 40;
        };
        for (const wxPoint corner : {wxPoint(2, 2), wxPoint(317, 2), wxPoint(2, 237), wxPoint(317, 237)})
            EXPECT_EQ(green(corner.x, corner.y), c.cornersOutside) << corner.x << "," << corner.y;
        // The top and bottom of the middle column lie inside the disc, and
        // the blob sits in the middle.
        EXPECT_FALSE(green(160, 4));
        EXPECT_FALSE(green(160, 235));
        EXPECT_GT(read.GetRed(160, 120), 200);
        EXPECT_LT(read.GetGreen(160, 120), 60);
    }
    view.geometry.value = 0;
}

TEST_F(MainWindowImageOutput, AbortAnimEndsTheRunAtOnce)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
    Flush();
    Sequence().SetPath(Name(dir / "stop%04d.png"));
    Sequence().outputWidth = 160;
    Sequence().outputHeight = 120;
    ClickRender();
    EXPECT_TRUE(Sequence().rendering);
    EXPECT_EQ(Sequence().GetDialog()->GetRenderButton()->GetLabel(), wxT("Abort Anim"));
    ClickRender();
    EXPECT_FALSE(Sequence().rendering) << "reset before 6022 is handled";
    EXPECT_EQ(Sequence().GetDialog()->GetRenderButton()->GetLabel(), wxT("Render Anim"));
    Flush();
    EXPECT_FALSE(frame->GetViews().IsRecordingImageSequence());
    EXPECT_FALSE(frame->GetSceneTime().playing);
}

// A width typed into the output size and left there (no Enter, no Tab),
// then one real click on "Render Anim": that click takes the width, and the
// run refuses it at once or starts with it at once. The keys and the click
// go through the X server as a user's do.
TEST_F(MainWindowImageOutput, OneClickOnRenderAnimTakesTheWidthTypedJustBefore)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
    Flush();
    ImgSequenceGUI_cls* dialog = Sequence().GetDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(vxtest::WaitRealized(dialog));
    // Beside the main window: nothing of it lies under the clicks.
    ASSERT_TRUE(vxtest::MoveWindowTo(dialog, wxPoint(frame->GetScreenRect().GetRight() + 10, 0)));
    Sequence().SetPath(Name(dir / "typed%04d.png"));
    Sequence().outputHeight = 120;
    Sequence().UpdateGUI(true);
    Flush();
    MultiNumericalInputsPanel_cls* inputs = dialog->GetInputs();
    auto* width = dynamic_cast<wxSpinCtrl*>(inputs->GetItemWindow(dialog->GetPresetItem() - 2));
    ASSERT_NE(width, nullptr);

    struct Case {
        const char* typed;
        int width;
        bool refused;
    };
    for (const Case& c : {Case{"4", 4, true}, Case{"320", 320, false}}) {
        SCOPED_TRACE(c.typed);
        vxtest::Ui().Reset();
        vxtest::ClickAt(width, wxPoint(4, width->GetClientSize().y / 2));
        // Without a window manager the click leaves the keyboard focus with
        // the window under the pointer; the field takes it as a click does.
        width->SetFocus();
        ASSERT_TRUE(vxtest::WaitUntil([width] { return wxWindow::FindFocus() == width; }));
        vxtest::TypeKey('A', wxMOD_CONTROL);
        vxtest::TypeText(c.typed);
        ASSERT_TRUE(vxtest::WaitUntil([width, &c] { return width->GetTextValue() == c.typed; }));
        vxtest::ClickMiddle(dialog->GetRenderButton());
        if (c.refused) {
            const wxString size = wxString::Format(wxT("%d x %d"), c.width, Sequence().outputHeight);
            EXPECT_TRUE(vxtest::WaitUntil([&] {
                const auto shown = vxtest::Ui().Messages();
                return !shown.empty() && shown.back().text.Find(size) != wxNOT_FOUND;
            })) << "no refusal after one click: " << LastMessage();
            EXPECT_EQ(vxtest::Ui().Messages().size(), 1u) << LastMessage();
            EXPECT_FALSE(frame->GetViews().IsRecordingImageSequence());
            EXPECT_EQ(dialog->GetRenderButton()->GetLabel(), wxT("Render Anim"));
        } else {
            // A short run on a busy machine may end between two looks.
            EXPECT_TRUE(vxtest::WaitUntil([this] {
                if (frame->GetViews().IsRecordingImageSequence()) return true;
                const auto shown = vxtest::Ui().Messages();
                return !shown.empty() && shown.back().text.Find(wxT("output finished")) != wxNOT_FOUND;
            })) << "no run after one click: " << LastMessage();
            EXPECT_TRUE(vxtest::RunLoopUntil(
                [this] { return !frame->GetViews().IsRecordingImageSequence() && !frame->GetSceneTime().playing; },
                60000, true));
            Flush();
            Saver().Shutdown();
            wxImage first;
            ASSERT_TRUE(first.LoadFile(Name(dir / "typed0000.png")));
            EXPECT_EQ(first.GetWidth(), c.width);
            EXPECT_EQ(first.GetHeight(), 120);
        }
        EXPECT_EQ(Sequence().outputWidth, c.width);
    }
}

TEST_F(MainWindowImageOutput, APresetSetsTheOutputSizeAndCloseDropsEditsNotTaken)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
    Flush();
    ImgSequenceGUI_cls* dialog = Sequence().GetDialog();
    ASSERT_NE(dialog, nullptr);
    MultiNumericalInputsPanel_cls* inputs = dialog->GetInputs();
    auto* presets = dynamic_cast<wxComboBox*>(inputs->GetItemWindow(dialog->GetPresetItem()));
    ASSERT_NE(presets, nullptr);
    // View 0 reports a new size while linked; the output keeps its own.
    frame->SetSize(1000, 760);
    vxtest::RunLoopUntil([this] { return Sequence().previewWidth == frame->GetCanvas(0)->GetClientSize().x; }, 5000, true);
    EXPECT_EQ(Sequence().previewWidth, frame->GetCanvas(0)->GetClientSize().x);
    EXPECT_EQ(Sequence().previewHeight, frame->GetCanvas(0)->GetClientSize().y);
    EXPECT_EQ(Sequence().outputWidth, 640);

    vxtest::ChooseComboText(presets, wxT("1920x1080"));
    EXPECT_EQ(Sequence().outputWidth, 1920);
    EXPECT_EQ(Sequence().outputHeight, 1080);
    vxtest::ChooseComboText(presets, wxGetTranslation(wxT("Custom")));
    EXPECT_EQ(Sequence().outputWidth, 1920) << "Custom leaves the size";

    // A first number typed but not taken is gone after Close.
    Sequence().firstNumber.value = 7;
    Sequence().UpdateGUI(true);
    auto* field = dynamic_cast<wxTextCtrl*>(inputs->GetItemWindow(inputs->GetLastIndex() - 2));
    ASSERT_NE(field, nullptr);
    field->ChangeValue(wxT("42"));
    wxCommandEvent close(wxEVT_BUTTON, ImgSequenceGUI_cls::kCloseButton);
    dialog->GetEventHandler()->ProcessEvent(close);
    Flush();
    EXPECT_EQ(Sequence().firstNumber.value, 7);
    EXPECT_EQ(field->GetValue(), wxT("7"));
    EXPECT_FALSE(Sequence().IsGUIShown());
}

// A member cut to its header after the series was opened: its frame is
// written showing no data, and the run's end names that frame instead of
// saying it finished.
TEST_F(MainWindowImageOutput, TheEndOfARunNamesTheFramesThatHadNoData)
{
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 0;
    time.workMax.value = 2;
    const std::string whole = vxtest::ReadFileBytes(dir / "blob001.df3");
    vxtest::WriteFileBytes(dir / "blob001.df3", whole.substr(0, 6));
    Run(dir / "gap%04d.png", 160, 120);
    std::vector<wxString> ends;
    for (const vxtest::ShownMessage& shown : vxtest::Ui().Messages())
        if ((shown.style & wxYES_NO) == 0 &&
            (shown.caption == wxT("Output Image Sequence") || shown.caption == wxT("Finished")))
            ends.push_back(shown.text);
    ASSERT_EQ(ends.size(), 1u) << LastMessage();
    EXPECT_EQ(ends[0], wxT("The image sequence ended; frame 1 had no data (its file could not be read), and its image "
                           "shows none."));
    for (int f = 0; f < 3; ++f) EXPECT_TRUE(fs::exists(dir / ("gap000" + std::to_string(f) + ".png"))) << f;
    vxtest::WriteFileBytes(dir / "blob001.df3", whole);
}

// The writers that derive their names from the one typed (".png" added,
// the eyes' "L" and "R", frame numbers) ask once, before writing, about the
// names they will really write that exist; No writes nothing, Yes replaces
// them all. A name the dialog was given is not always a name written, so the
// dialog's own question cannot be the one asked.
class OutputsOverExistingFiles : public MainWindowImageOutput {
protected:
    static constexpr const char* kOld = "old picture";

    void SetUp() override
    {
        MainWindowImageOutput::SetUp();
        if (IsSkipped()) return;
        SceneTime_cls& time = frame->GetSceneTime();
        time.workMin.value = 0;
        time.workMax.value = 1;
    }

    void SetStereo(bool on)
    {
        StereoGram_cls* stereo = frame->GetStereoSettings();
        ASSERT_NE(stereo, nullptr);
        stereo->type.value = on ? StereoGram_cls::kOffAxis : StereoGram_cls::kMono;
        stereo->eye.value = on ? StereoGram_cls::kRedCyan : StereoGram_cls::kNoParallax;
        ASSERT_EQ(frame->GetCanvas(0)->IsStereo(), on);
    }

    // The questions about existing files asked since the last reset.
    std::vector<wxString> ReplaceQuestions() const
    {
        std::vector<wxString> asked;
        for (const auto& shown : vxtest::Ui().Messages())
            if (shown.text.StartsWith(wxT("These files exist already:"))) asked.push_back(shown.text);
        return asked;
    }

    void Snapshot(const fs::path& typed)
    {
        fileAnswer = Name(typed);
        MainGLCanvas_cls* view = frame->GetCanvas(0);
        const size_t asked = fileQuestions.size();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveSnapshot);
        ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fileQuestions.size() > asked && !view->snapshotRequest; }, 20000, true))
            << "the snapshot asked for its file";
        Flush();
        Saver().Shutdown();
    }

    struct Case {
        const char* typed;
        bool stereo;
        // Every name the writer writes, in the order it writes them.
        std::vector<const char*> written;
        // Yes is given where the names written are not checked otherwise.
        std::vector<int> answers = {wxID_NO, wxID_YES};
    };

    // For each case: the files stand with old bytes; No leaves them, Yes
    // replaces every one by a picture, and the one question each time names
    // exactly the files written that existed. Then, unless the caller checks
    // it itself, the first case with none of its files there asks nothing.
    void CheckAskedOnceBeforeReplacing(const std::vector<Case>& cases, const std::function<void(const Case&)>& write,
                                       int questionsBefore, bool checkFresh = true)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (c.stereo ? " stereo" : " mono"));
            SetStereo(c.stereo);
            for (const char* name : c.written) vxtest::WriteFileBytes(dir / name, kOld);
            for (const int answer : c.answers) {
                SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
                vxtest::Ui().Reset();
                for (int i = 0; i < questionsBefore; ++i) vxtest::Ui().QueueAnswer(wxID_NO);
                vxtest::Ui().QueueAnswer(answer);
                write(c);
                const std::vector<wxString> asked = ReplaceQuestions();
                ASSERT_EQ(asked.size(), 1u) << LastMessage();
                for (const char* name : c.written)
                    EXPECT_NE(asked[0].Find(Name(dir / name) + wxT("\n")), wxNOT_FOUND) << name << "\n" << asked[0];
                EXPECT_TRUE(asked[0].EndsWith(wxT("Replace them?"))) << asked[0];
                int listed = 0;
                for (const wxChar ch : asked[0]) listed += ch == wxT('\n');
                EXPECT_EQ(listed, static_cast<int>(c.written.size()) + 1) << "only the names written\n" << asked[0];
                for (const char* name : c.written) {
                    const std::string bytes = vxtest::ReadFileBytes(dir / name);
                    if (answer == wxID_NO) {
                        EXPECT_EQ(bytes, kOld) << name << " was replaced after No";
                    } else {
                        wxImage read;
                        EXPECT_TRUE(read.LoadFile(Name(dir / name), wxBITMAP_TYPE_PNG)) << name << " is no new picture";
                    }
                }
            }
            // Replaced: written again, nothing new exists but what the run writes.
            for (const char* name : c.written) fs::remove(dir / name);
        }
        if (!checkFresh) return;
        // With none of the files there, nothing is asked.
        const Case& fresh = cases.front();
        SetStereo(fresh.stereo);
        vxtest::Ui().Reset();
        for (int i = 0; i < questionsBefore; ++i) vxtest::Ui().QueueAnswer(wxID_NO);
        write(fresh);
        EXPECT_TRUE(ReplaceQuestions().empty());
        for (const char* name : fresh.written) EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
};

TEST_F(OutputsOverExistingFiles, SaveSnapshotOfAMonoViewAsksOnceAboutTheFileItWrites)
{
    const std::vector<Case> cases = {
        {"pic2", false, {"pic2.png"}},
        {"pic3.png", false, {"pic3.png"}},
    };
    CheckAskedOnceBeforeReplacing(cases, [this](const Case& c) { Snapshot(dir / c.typed); }, 0);
}

TEST_F(OutputsOverExistingFiles, SaveSnapshotOfAStereoViewAsksOnceAboutBothFilesItWrites)
{
    const std::vector<Case> cases = {
        {"shot2.png", true, {"shot2L.png", "shot2R.png"}},
        {"shot3", true, {"shot3L.png", "shot3R.png"}, {wxID_NO}},
    };
    CheckAskedOnceBeforeReplacing(cases, [this](const Case& c) { Snapshot(dir / c.typed); }, 0, false);
    // The name typed is no name written in stereo: a file of that name is
    // neither asked about nor touched, and with neither eye's file there
    // nothing is asked.
    SetStereo(true);
    vxtest::WriteFileBytes(dir / "pair.png", kOld);
    vxtest::Ui().Reset();
    Snapshot(dir / "pair.png");
    EXPECT_TRUE(ReplaceQuestions().empty());
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "pair.png"), kOld);
    EXPECT_TRUE(fs::exists(dir / "pairL.png"));
    EXPECT_TRUE(fs::exists(dir / "pairR.png"));
}

TEST_F(OutputsOverExistingFiles, AnImageSequenceAsksOnceAboutTheFilesItWrites)
{
    const std::vector<Case> cases = {
        {"seq%04d", false, {"seq0000.png", "seq0001.png"}},
        {"pic%04d.png", false, {"pic0000.png", "pic0001.png"}, {wxID_NO}},
        {"st%04d.png", true, {"stL0000.png", "stR0000.png", "stL0001.png", "stR0001.png"}},
        {"ts%04d", true, {"tsL0000.png", "tsR0000.png", "tsL0001.png", "tsR0001.png"}, {wxID_NO}},
    };
    // Before it, the run asks whether view 0 should follow the camera.
    CheckAskedOnceBeforeReplacing(cases, [this](const Case& c) { Run(dir / c.typed, 160, 120); }, 1);
    EXPECT_FALSE(fs::exists(dir / "seq0002.png"));
}

TEST(AboutText, SaysYesOrNoPerFlagAndFreeMemoryInFull)
{
    AboutFacts facts;
    facts.toolkit = wxT("wxWidgets 3.2.4");
    facts.system = wxT("Linux");
    facts.freeBytes = int64_t{5} * 1024 * 1024 * 1024;
    facts.cores = 4;
    facts.glMajor = 4;
    facts.glMinor = 5;
    facts.processId = 4321;
    struct Case {
        bool texture3D, pixelBuffers, frameBuffers;
        const wxChar* lines[3];
    };
    const Case cases[] = {
        {false, false, false, {wxT("3DTexture Support: no"), wxT("PBO Supported: no"), wxT("FBO Supported: no")}},
        {true, false, true, {wxT("3DTexture Support: yes"), wxT("PBO Supported: no"), wxT("FBO Supported: yes")}},
        {false, true, false, {wxT("3DTexture Support: no"), wxT("PBO Supported: yes"), wxT("FBO Supported: no")}},
    };
    for (const Case& c : cases) {
        facts.texture3D = c.texture3D;
        facts.pixelBuffers = c.pixelBuffers;
        facts.frameBuffers = c.frameBuffers;
        const wxString text = ComposeAboutText(facts);
        for (const wxChar* line : c.lines) EXPECT_NE(text.Find(wxString(line) + wxT("\n")), wxNOT_FOUND) << line;
        EXPECT_NE(text.Find(wxT("free memory 5120 MB\n")), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find(wxT("OpenGL: 4.5.x\n")), wxNOT_FOUND);
        EXPECT_NE(text.Find(wxT("CoreNumber: 4\n")), wxNOT_FOUND);
        EXPECT_NE(text.Find(wxT("pid 4321\n")), wxNOT_FOUND);
        EXPECT_NE(text.Find(wxT("Powered by wxWidgets 3.2.4\n")), wxNOT_FOUND);
    }
}

TEST_F(MainWindowImageOutput, AboutOpensModallyAndOkClosesIt)
{
    wxString shown;
    wxString title;
    frame->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* box = dynamic_cast<AboutBox_cls*>(top);
            if (!box || !box->IsModal()) continue;
            title = box->GetTitle();
            if (auto* text = dynamic_cast<wxStaticText*>(box->FindWindow(wxT("staticText")))) shown = text->GetLabel();
            auto* ok = dynamic_cast<wxButton*>(box->FindWindow(wxID_OK));
            if (!ok) continue;
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(ok);
            ok->GetEventHandler()->ProcessEvent(click);
        }
    });
    wxCommandEvent about(wxEVT_MENU, cmd::About);
    frame->GetEventHandler()->ProcessEvent(about);
    EXPECT_EQ(title, wxT("About Voxlume Nimbra"));
    EXPECT_NE(shown.Find(wxString::Format(wxT("OpenGL: %d.%d.x"), frame->GetGLVersion().major, frame->GetGLVersion().minor)),
              wxNOT_FOUND)
        << shown;
    EXPECT_NE(shown.Find(wxT("pid ")), wxNOT_FOUND);
}

} // namespace
