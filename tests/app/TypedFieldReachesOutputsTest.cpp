// A value typed into a field and left there (no Enter, no Tab, the caret
// still in the field) is what the window shows, and so what a save, a
// snapshot or a render writes: each of those commands first commits the
// field as a focus change does, as one undo step. The keys go through the X
// server as a user's do; the files written are read back.
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "SlotZeroWindow.h"
#include "PovSnapKit.h"
#include "app/ShellLinks.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "iso/PovIsosurface.h"
#include "iso/PovIsosurfaceGUI.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "scene/LightSRC.h"
#include "scene/LightSRCGUI.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kBallSize = 24;
constexpr double kBallCentre = 11.5;

class TypedFieldReachesOutputs : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        // Density falling off from the centre: a lower level gives a larger ball.
        vxtest::WriteDf3(dir / "ball000.df3", kBallSize, kBallSize, kBallSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            const double r = std::sqrt((x - kBallCentre) * (x - kBallCentre) + (y - kBallCentre) * (y - kBallCentre) +
                                       (z - kBallCentre) * (z - kBallCentre));
            return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(r / 6.0) * (r / 6.0))));
        });
        OpenInSlotZero(dir / "ball000.df3");
        // The volume would cover the surface.
        list->GetAt(0)->GetData()->SetValid(false);
        iso = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
        ASSERT_NE(iso, nullptr);
        lights = core->GetLights().GetList();
        ASSERT_NE(lights, nullptr);
        if (lights->GetCount() == 0) core->GetLights().AddDefaultLight();
        Flush();
        // A named project: Ctrl+S writes it without asking.
        project = dir / "scene.nbp";
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
        Flush();
        ASSERT_TRUE(fs::exists(project));
        fileAnswer.clear();
        GetCommandHistory().Clear();
    }

    double CriticalValue() const { return iso->GetParameter()->GetValue()[0]; }
    double LightEmission() const
    {
        Parameter_cls* light = lights->GetLightParameter(0);
        light->Evaluate(frame->GetSceneTime().GetTime());
        return light->GetValue()[3];
    }

    // The Critical Value field of the isosurface's row in the main window.
    wxWindow* CriticalField() const
    {
        auto* row = dynamic_cast<PovIsosurfaceGUI_cls*>(iso->GetRow());
        return row ? row->GetInputs()->GetItemWindow(row->GetCriticalItem() + 2) : nullptr;
    }
    // The emission field of the first light in the light tool window, shown
    // beside the main window.
    wxWindow* EmissionField()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::LightPreference);
        LightSRCGUI_cls* dialog = lights->GetLightDialog();
        if (!dialog || !vxtest::WaitRealized(dialog)) return nullptr;
        vxtest::MoveWindowTo(dialog, wxPoint(frame->GetScreenRect().GetRight() + 10, 0));
        if (dialog->GetCurrentIndex() != 0) return nullptr;
        Flush();
        return dialog->GetPointPanel()->GetItemWindow(dialog->RowIndex(LightSRCGUI_cls::kEmission));
    }

    // Types the text over the field's text through the X server and leaves
    // the caret there: no Enter, no Tab. Without a window manager a click
    // does not move the keyboard focus (the X server gives it to the window
    // under the pointer), so the pointer goes over the field and the focus
    // is put where a click would put it.
    static bool TypeOver(wxWindow* field, const wxString& text)
    {
        auto* entry = dynamic_cast<wxTextEntry*>(field);
        if (!entry) return false;
        wxUIActionSimulator().MouseMove(field->ClientToScreen(wxPoint(2, 2)));
        vxtest::LetInputArrive();
        field->SetFocus();
        if (!vxtest::WaitUntil([field] { return wxWindow::FindFocus() == field; })) {
            wxWindow* focus = wxWindow::FindFocus();
            ADD_FAILURE() << "the focus is on " << (focus ? typeid(*focus).name() : "nothing") << " shown "
                          << field->IsShownOnScreen() << " enabled " << field->IsEnabled();
            return false;
        }
        vxtest::TypeKey('A', wxMOD_CONTROL);
        vxtest::TypeText(text);
        const bool typed = vxtest::WaitUntil([entry, text] { return entry->GetValue() == text; });
        if (!typed) ADD_FAILURE() << "the field holds \"" << entry->GetValue() << "\"";
        return typed;
    }

    // A key through the X server, then the loop runs until done() holds.
    static bool Press(int key, int modifiers, const std::function<bool()>& done)
    {
        vxtest::TypeKey(key, modifiers);
        return vxtest::WaitUntil(done);
    }

    // The value of the project file's parameter block that starts with the
    // header line, first key: the line after "itemnum", its values after
    // time, dimension and type.
    static std::vector<double> SavedKeyValues(const fs::path& file, const std::string& header)
    {
        const std::string text = vxtest::ReadFileBytes(file);
        const size_t block = text.find(header);
        if (block == std::string::npos) return {};
        const std::regex key(R"(\n\s*([-+0-9.e]+)\s+([0-9]+)\s+([0-9]+)((?:\s+[-+0-9.e]+)+))");
        std::smatch match;
        const std::string rest = text.substr(block);
        if (!std::regex_search(rest, match, key)) return {};
        std::vector<double> values;
        std::istringstream fields(match[4].str());
        for (double value; fields >> value;) values.push_back(value);
        return values;
    }

    PovIsosurface_cls* iso = nullptr;
    LightSRC_cls* lights = nullptr;
    fs::path project;
};

// Ctrl+S with the value typed into a field of the main window (the
// isosurface's level) and into one of a tool window (a light's emission):
// the project holds the typed value, the commit is one undo step, and the
// caret stays in the field.
TEST_F(TypedFieldReachesOutputs, CtrlSWritesTheTypedValueAsOneUndoStep)
{
    const struct Case {
        const char* what;
        std::function<wxWindow*()> field;
        const char* typed;
        std::function<double()> value;
        std::string header;
        size_t component;
    } cases[] = {
        {"Critical Value in the main window", [this] { return CriticalField(); }, "0.33",
         [this] { return CriticalValue(); }, "Parameter_" + iso->GetParameter()->GetName().utf8_string(), 0},
        {"emission in the light window", [this] { return EmissionField(); }, "2.5",
         [this] { return LightEmission(); }, "Parameter_" + lights->GetLightParameter(0)->GetName().utf8_string(), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxWindow* field = c.field();
        ASSERT_NE(field, nullptr);
        const vxtest::KeyboardGrab grab(wxGetTopLevelParent(field));
        ASSERT_TRUE(grab.IsHeld());
        const double before = c.value();
        const int32_t position = GetCommandHistory().GetPosition();
        ASSERT_TRUE(TypeOver(field, wxString::FromUTF8(c.typed)));
        Flush();
        ASSERT_EQ(c.value(), before) << "the typed text is not committed yet";

        fs::remove(project);
        ASSERT_TRUE(Press('S', wxMOD_CONTROL, [&] { return fs::exists(project); })) << "Ctrl+S wrote no project";
        Flush();
        const std::vector<double> saved = SavedKeyValues(project, c.header);
        ASSERT_GT(saved.size(), c.component) << vxtest::ReadFileBytes(project);
        EXPECT_NEAR(saved[c.component], std::stod(c.typed), 1e-6) << "the file holds what the window shows";
        EXPECT_NEAR(c.value(), std::stod(c.typed), 1e-6);
        EXPECT_EQ(GetCommandHistory().GetPosition(), position + 1) << "the commit is one undo step";
        EXPECT_EQ(wxWindow::FindFocus(), field) << "the caret stays where the user typed";

        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
        EXPECT_NEAR(c.value(), before, 1e-6) << "one undo takes the commit back";
        EXPECT_EQ(GetCommandHistory().GetPosition(), position);
    }
}

// F7 with the level typed into the main window's field: the snapshot shows
// the larger ball of the typed level, not the picture before the typing.
TEST_F(TypedFieldReachesOutputs, F7SnapshotShowsTheTypedValue)
{
    wxWindow* field = CriticalField();
    ASSERT_NE(field, nullptr);
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    const auto snapshot = [&](const fs::path& file) {
        fileAnswer = Name(file);
        wxImage image;
        const bool written = Press(WXK_F7, wxMOD_NONE, [&] {
            wxLogNull quiet;
            return fs::exists(file) && image.LoadFile(Name(file));
        });
        EXPECT_TRUE(written) << "F7 wrote no " << file;
        return image;
    };
    // Pale yellow of the lit surface: red and green alike, well above blue.
    const auto litPixels = [](const wxImage& image) {
        int n = 0;
        const unsigned char* rgb = image.IsOk() ? image.GetData() : nullptr;
        for (int i = 0; rgb && i < image.GetWidth() * image.GetHeight(); ++i, rgb += 3)
            n += rgb[0] > 40 && rgb[1] > 40 && std::abs(rgb[0] - rgb[1]) < 8 && rgb[2] + 15 < rgb[1];
        return n;
    };
    ASSERT_TRUE(TypeOver(field, wxT("0.5")));
    vxtest::TypeKey(WXK_RETURN);
    Flush();
    const int atHalf = litPixels(snapshot(dir / "half.png"));
    ASSERT_GT(atHalf, 500) << "the ball shows";

    ASSERT_TRUE(TypeOver(field, wxT("0.2")));
    const int32_t position = GetCommandHistory().GetPosition();
    const int atTyped = litPixels(snapshot(dir / "typed.png"));
    EXPECT_GT(atTyped, atHalf * 3 / 2) << "the snapshot shows the larger ball of the typed level";
    EXPECT_NEAR(CriticalValue(), 0.2, 1e-6);
    EXPECT_EQ(GetCommandHistory().GetPosition(), position + 1);
}

// The render path: with the level typed into the main window's field, Ctrl+R
// opens the render settings and a click on its RenderSnap button exports
// and renders (the real POV-Ray, small); with a light's emission typed into
// the light window, PovRay Export (Snap) is chosen from the menu, which
// leaves the focus where it is. Each scene holds the typed value.
TEST_F(TypedFieldReachesOutputs, RenderAndExportScenesHoldTheTypedValue)
{
    const fs::path work = dir / "pov";
    PovRay_cls& povRay = apptest::RenderIntoWorkingDirectory(frame, work);
    povRay.snapCounter = 0;

    {
        wxWindow* field = CriticalField();
        ASSERT_NE(field, nullptr);
        const vxtest::KeyboardGrab grab(frame);
        ASSERT_TRUE(grab.IsHeld());
        PovRayGUI_cls* dialog = nullptr;
        ASSERT_TRUE(Press('R', wxMOD_CONTROL, [&] {
            dialog = dynamic_cast<PovRayGUI_cls*>(povRay.GetGUI());
            return dialog && dialog->IsShownOnScreen();
        })) << "Ctrl+R showed no render settings";
        ASSERT_TRUE(vxtest::WaitRealized(dialog));
        ASSERT_TRUE(vxtest::MoveWindowTo(dialog, wxPoint(frame->GetScreenRect().GetRight() + 10, 0)));
        Flush();
        ASSERT_TRUE(TypeOver(field, wxT("0.33")));
        auto* renderSnap = dynamic_cast<wxButton*>(dialog->FindWindow(PovRayGUI_cls::kRenderSnap));
        ASSERT_NE(renderSnap, nullptr);
        const fs::path scene = work / "povsnap0000.pov";
        vxtest::ClickMiddle(renderSnap);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return fs::exists(scene) && povRay.snapCounter == 1; }))
            << "RenderSnap wrote no scene";
        Flush();
        const std::string text = vxtest::ReadFileBytes(scene);
        std::smatch threshold;
        ASSERT_TRUE(std::regex_search(text, threshold, std::regex(R"(threshold (-?[0-9.e+-]+))"))) << text;
        EXPECT_NEAR(std::fabs(std::stod(threshold[1].str())), 0.33, 0.003) << "the scene's surface is at the typed level";
        EXPECT_NEAR(CriticalValue(), 0.33, 1e-6);
        dialog->Show(false);
        Flush();
    }
    {
        wxWindow* field = EmissionField();
        ASSERT_NE(field, nullptr);
        const vxtest::KeyboardGrab grab(wxGetTopLevelParent(field));
        ASSERT_TRUE(grab.IsHeld());
        ASSERT_TRUE(TypeOver(field, wxT("2.5")));
        // A menu item leaves the keyboard focus in the field; the menu
        // posts its command to the main window.
        const fs::path scene = work / "povsnap0001.pov";
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportSnap);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return fs::exists(scene); })) << "PovRay Export wrote no scene";
        Flush();
        const std::string text = vxtest::ReadFileBytes(scene);
        std::smatch colour;
        ASSERT_TRUE(std::regex_search(text, colour, std::regex(R"(light_source\{[^}]*color rgb <\s*([-0-9.e+]+))")))
            << text;
        EXPECT_NEAR(std::stod(colour[1].str()), 2.5, 1e-4) << "the white light at the typed emission";
        EXPECT_NEAR(LightEmission(), 2.5, 1e-6);
    }
}

// Every command that writes or shows the scene, however it reaches the
// window (a key, a menu item and a tool window's button all post its id),
// finds the typed value committed when its handler starts.
TEST_F(TypedFieldReachesOutputs, EveryCommandThatReadsTheSceneFindsTheTypedValueCommitted)
{
    const int readers[] = {cmd::SaveProject,          cmd::SaveProjectAs,      cmd::ExportDF3Snap,
                           cmd::ExportDF3Sequence,    cmd::ExportImageSequence, cmd::ExportIsosurface,
                           cmd::ExportIsosurfaceSequence, cmd::RunIsosurfaceSequence, cmd::SaveSnapshot,
                           cmd::CopySnapshot,         cmd::SaveImageSequence,  cmd::RunImageSequence,
                           cmd::PovExportSnap,        cmd::PovExportAnimation, cmd::PovRenderSnap,
                           cmd::PovRenderAnimation};
    // The handlers record what they would read instead of writing it.
    double seen = -1.0;
    for (int id : readers) frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { seen = CriticalValue(); }, id);
    wxWindow* field = CriticalField();
    ASSERT_NE(field, nullptr);
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    double typed = 0.30;
    for (int id : readers) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(FrameMain_cls::ReadsScene(id));
        typed += 0.01;
        ASSERT_TRUE(TypeOver(field, wxString::Format(wxT("%.2f"), typed)));
        seen = -1.0;
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
        EXPECT_NEAR(seen, typed, 1e-6);
    }
    EXPECT_FALSE(FrameMain_cls::ReadsScene(cmd::Undo));
}

} // namespace
