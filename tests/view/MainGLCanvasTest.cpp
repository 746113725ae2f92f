/*
 * Exercises the view panels through a shared fixture that supplies five views, a host with cameras
 * and box parameters, and a record of the commands sent. The tests switch view modes and check
 * which viewpoint survives, compare the wanted render state with the drawn one, and write and read
 * the settings text of a view. Settings are read line by line from a stream that a view may also
 * read ahead in, so several tests check what is left in it. The anchor, the manipulator and the
 * active parameter belong to no single view, and some tests set them directly.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "support/TestEnv.h"
#include "view/RenderState.h"
#include "view/ViewPanelFixture.h"

namespace {

using viewtest::ViewPanels;

// A newline at the end of the text adds no empty last line, so the result can be compared with a
// plain list.
std::vector<std::string> Lines(const wxString& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text.ToStdString());
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Offers every line of the text to the view, as the project reader does.
void ReadInto(MainGLCanvas_cls& view, const std::string& text)
{
    // The view gets both the line and the stream it came from, because a section header makes it
    // read the following lines itself. The loop then goes on after whatever the view consumed.
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) view.ReadConfig(stream, wxString::FromUTF8(line));
}

bool SameRecord(const CameraRecord_cls& a, const CameraRecord_cls& b) { return a.IsSame(b); }

TEST_F(ViewPanels, ViewsStartInTheirModes)
{
    MainGLCanvas_cls* view0 = View(0);
    const double length = std::sqrt(1.12 * 1.12 + 0.8 * 0.8 + 0.56 * 0.56);
    // The position is -3.5 times (1.12, 0.8, -0.56), the vector the direction is made from. The
    // free view therefore starts out looking straight at the origin.
    const double position[3] = {-3.92, -2.8, 1.96};
    const double direction[3] = {1.12 / length, 0.8 / length, -0.56 / length};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(view0->viewRecord.position[i], position[i], 1e-12);
        EXPECT_NEAR(view0->viewRecord.frame.direction[i], direction[i], 1e-12);
    }
    // The up vector is checked by its rule, at right angles to the direction and tilted towards
    // +z, not by fixed numbers.
    const double* up = view0->viewRecord.frame.up;
    EXPECT_NEAR(up[0] * direction[0] + up[1] * direction[1] + up[2] * direction[2], 0.0, 1e-12);
    EXPECT_GT(up[2], 0.0);
    EXPECT_EQ(view0->geometry.value, 0);

    // View 0 starts free and views 1 to 3 in axis modes. The axis modes go with geometry 1, which
    // is orthographic.
    const int modes[4] = {0, 6, 1, 3};
    const int geometries[4] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(View(i)->GetViewMode(), modes[i]) << "view " << i;
        EXPECT_EQ(View(i)->geometry.value, geometries[i]) << "view " << i;
    }
    // Axis view 1 (mode 6) looks down from +Z with y up, before any refill of
    // its nine-entry choice.
    EXPECT_EQ(panels[1]->viewChoice->GetCount(), 9u);
    EXPECT_EQ(panels[1]->viewChoice->GetValue(), "From +Z to -Z");
    // Mode 6 stands 3.5 up the z axis and looks back down it.
    EXPECT_NEAR(View(1)->viewRecord.position[2], 3.5, 1e-12);
    EXPECT_NEAR(View(1)->viewRecord.frame.direction[2], -1.0, 1e-12);
    EXPECT_EQ(View(4)->GetPanelIndex(), 4);
}

TEST_F(ViewPanels, ModeRoundTripsKeepOrRestoreTheFreeView)
{
    host.AddCameras(2);
    MainGLCanvas_cls* view = View(0);
    // An odd value makes this free view differ from the starting one, so falling back to the
    // defaults would not pass as a restore.
    view->viewRecord.position[0] = 0.123456789;
    const CameraRecord_cls free = view->viewRecord;

    // An axis mode replaces the view record and sets the geometry, so the free view has to be put
    // aside first and brought back on return.
    view->SetViewMode(3, true);
    EXPECT_FALSE(SameRecord(view->viewRecord, free));
    EXPECT_EQ(view->geometry.value, 1);
    view->SetViewMode(0, true);
    EXPECT_TRUE(SameRecord(view->viewRecord, free)) << "0-3-0 restores the free view exactly";
    EXPECT_EQ(view->geometry.value, 0) << "leaving an axis view drops the orthographic geometry";

    // Camera 0 (mode 8): its viewpoint stays when the view goes free.
    panels[0]->FillViewChoice(2);
    // The camera name has to be in the choice before it can be selected, hence the fill for two
    // cameras first. Camera modes start at 8, so Cam0 is mode 8 and Cam1 is mode 9.
    panels[0]->viewChoice->SetStringSelection("Cam0");
    panels[0]->ApplyViewChoice();
    EXPECT_EQ(view->GetViewMode(), 8);
    EXPECT_EQ(view->GetLinkedCamera(), &host.Camera(0));
    view->SetViewMode(0, true);
    EXPECT_TRUE(SameRecord(view->viewRecord, host.Camera(0).record)) << "0-8-0 keeps camera 0's view";
    EXPECT_EQ(view->GetLinkedCamera(), nullptr);

    // The free view now holds camera 0's viewpoint. Going to camera 1 and back must bring this one
    // back, not keep camera 1's as happened with camera 0.
    const CameraRecord_cls second = view->viewRecord;
    panels[0]->viewChoice->SetStringSelection("Cam1");
    panels[0]->ApplyViewChoice();
    EXPECT_EQ(view->GetViewMode(), 9);
    EXPECT_TRUE(SameRecord(view->viewRecord, host.Camera(1).record));
    view->SetViewMode(0, true);
    EXPECT_TRUE(SameRecord(view->viewRecord, second)) << "0-9-0 restores the free view";

    // A free view made orthographic stays so when set free again.
    view->geometry.value = 1;
    // Geometry is reset on leaving an axis view, but going from free to free leaves it as set.
    view->SetViewMode(0, true);
    EXPECT_EQ(view->geometry.value, 1);
}

TEST_F(ViewPanels, CopyOfViewZeroUsesItsOwnGeometryAndTheActiveCamerasStereo)
{
    StereoGram_cls stereo(nullptr);
    host.stereo = &stereo;
    host.AddCameras(1);
    // The camera is given the fish-eye geometry on purpose: if the view took the camera's value,
    // the other three cases below would fail.
    host.Camera(0).geometry = 2;
    MainGLCanvas_cls* view = View(4);
    view->SetViewMode(MainGLCanvas_cls::kModeCopyOfView0, false);

    struct Case {
        int geometry;
        bool fishEye, panoramic, ortho;
    };
    // Geometry 0 is perspective, 1 orthographic, 2 fish-eye and 3 panoramic. The two wide ones are
    // those drawn through an offscreen buffer.
    const Case cases[] = {{0, false, false, false}, {1, false, false, true}, {2, true, false, false},
                          {3, false, true, false}};
    for (const Case& c : cases) {
        view->geometry.value = c.geometry;
        EXPECT_EQ(view->IsFishEye(), c.fishEye) << c.geometry;
        EXPECT_EQ(view->IsPanoramic(), c.panoramic) << c.geometry;
        EXPECT_EQ(view->IsOrtho(), c.ortho) << c.geometry;
        EXPECT_EQ(view->UsesOffscreen(), c.fishEye || c.panoramic) << c.geometry;
    }
    view->geometry.value = 0;
    // 70 is below the perspective limit of 120, so it must arrive in the projection unchanged.
    view->persAngle.value = 70.0f;
    view->LimitViewAngle();
    EXPECT_EQ(view->projection.angle, 70.0) << "not the camera's 45";

    EXPECT_FALSE(view->IsStereo());
    // Stereo starts off although the host has a stereo object; type and eye are set here before
    // the view reports it.
    stereo.type.value = StereoGram_cls::kOffAxis;
    stereo.eye.value = StereoGram_cls::kLeft;
    EXPECT_TRUE(view->IsStereo());
    view->SetViewMode(3, false);
    EXPECT_FALSE(view->IsStereo()) << "axis views are never stereo";
}

TEST_F(ViewPanels, WideAnglesAreLimitedInPerspectiveOnly)
{
    MainGLCanvas_cls* view = View(0);
    view->persAngle.value = 130.0f;
    // The second round shows that the limit and its note come back on every frame. Notes are
    // cleared first, so a count of 1 means one note per frame and not a running total.
    for (int frame = 0; frame < 2; ++frame) {
        view->ClearNotes();
        view->LimitViewAngle();
        EXPECT_EQ(view->projection.angle, 120.0);
        EXPECT_EQ(view->GetNoteCount(), 1);
        EXPECT_EQ(view->GetNoteText(), "View angle is limited to 120 deg in perspective view.\n");
    }
    // The projection now gets the full 130, so limiting changed the projection angle and left the
    // view's own setting alone.
    view->geometry.value = 1;
    view->ClearNotes();
    view->LimitViewAngle();
    EXPECT_EQ(view->projection.angle, 130.0);
    EXPECT_EQ(view->GetNoteCount(), 0);
}

TEST_F(ViewPanels, RenderStateComparesEverythingTheFrameShows)
{
    MainGLCanvas_cls* view = View(0);
    view->CaptureRenderState(200, 100);
    EXPECT_FALSE(view->GetWantedState().IsSame(view->GetDrawnState())) << "the first paint draws in full";
    // With nothing changed between two captures, the wanted and the drawn state must agree, which
    // is what lets a repaint skip the full drawing.
    view->CaptureRenderState(200, 100);
    EXPECT_TRUE(view->GetWantedState().IsSame(view->GetDrawnState()));

    // The request is made on the wanted state before the capture, so it has to survive that
    // capture and be gone after the next.
    view->GetWantedState().ForceRedraw();
    view->CaptureRenderState(200, 100);
    EXPECT_FALSE(view->GetWantedState().IsSame(view->GetDrawnState())) << "forced once";
    view->CaptureRenderState(200, 100);
    EXPECT_TRUE(view->GetWantedState().IsSame(view->GetDrawnState())) << "and only once";

    // States are compared exactly; a tolerance would hide this change and leave an outdated
    // picture on screen.
    host.boxSize.GetValue()[3] += 1e-15;
    view->CaptureRenderState(200, 100);
    EXPECT_FALSE(view->GetWantedState().IsSame(view->GetDrawnState())) << "the last bit of the box counts";

    RenderState_cls a;
    RenderState_cls b;
    // Both lists name the same single file and differ in the number of empty slots, which already
    // counts as a difference.
    a.dataNames = {wxT("a.df3"), wxT(""), wxT(""), wxT("")};
    b.dataNames = {wxT("a.df3"), wxT(""), wxT("")};
    EXPECT_FALSE(a.IsSame(b)) << "a slot more or less";
    b.dataNames.push_back(wxT(""));
    EXPECT_TRUE(a.IsSame(b));
    b.lightCount = a.lightCount = 1;
    a.lightPositions = {1, 2, 3, 0};
    b.lightPositions = {1, 2, 3, 0};
    a.lightColours = b.lightColours = {1, 1, 1, 1};
    EXPECT_TRUE(a.IsSame(b));
    // This is the next float above 3, the smallest change the type can hold here.
    b.lightPositions[2] = 3.0000002f;
    EXPECT_FALSE(a.IsSame(b));
}

TEST_F(ViewPanels, DefaultSectionLineByLine)
{
    const std::vector<std::string> lines = Lines(View(0)->WriteConfig());
    // The view record takes two lines of the section, cut out of its own text here. In the last
    // five entries the value follows the name directly without an equals sign, and readers depend
    // on that form.
    const std::vector<std::string> expected = {
        "--GLCanvas0",
        View(0)->viewRecord.ToText().substr(0, View(0)->viewRecord.ToText().find('\n')),
        Lines(wxString::FromUTF8(View(0)->viewRecord.ToText()))[1],
        "Panel0BGColor0=0.000000 0.000000 0.000000",
        "Panel0BGColor1=0.500000 0.500000 0.500000",
        "Panel0ShowBox=1",
        "Panel0ShowWire=1",
        "Panel0ShowData=1",
        "Panel0ShowGrid=1",
        "Panel0ShowItems=1",
        "Panel0GLPersAngle=45.000000",
        "Panel0ShowOtherCam=0",
        "Panel0DrawItemByXOR=0",
        "Panel0GLGeometry=0",
        "Panel0UseFBO=0",
        "Panel0FBOSize=2",
        "Panel0DisplayMode=0",
        "Panel0GLPathIndex=0",
        "Panel0GridType0",
        "Panel0GridAntialias0",
        "Panel0GridShowTag0",
        "Panel0Distortion0",
        "Panel0FisheyeGrid0"};
    EXPECT_EQ(lines, expected);
    // Positions are written in short form, unlike the colours above with their six decimals.
    EXPECT_EQ(lines[1], "Position=-3.92 -2.8 1.96");
}

TEST_F(ViewPanels, SectionRoundTripsUnderACommaLocale)
{
    MainGLCanvas_cls* source = View(2);
    source->viewRecord.position[0] = 0.25;
    // The view's own angle, as View Angle sets it; the projection follows it
    // at the next paint.
    source->persAngle.value = 33.5f;
    // These fractions are exact in binary and fit in six decimals, so writing and reading them
    // loses nothing.
    const float colour[3] = {0.25f, 0.5f, 0.75f};
    source->SetBGColor(colour, 1);
    source->gridType.value = 2;
    source->distortion.flag = true;
    source->fboSize.value = 4;
    source->showWire.flag = false;

    wxString text;
    // Written where the decimal sign is a comma and compared below with text written under the
    // normal locale, so the output must use points in both. Reading runs under the comma locale
    // too.
    vxtest::WithCommaLocale([&] { text = source->WriteConfig(); });
    // Another view 2 reads what this one wrote.
    panels[2]->Destroy();
    // The new panel has the same index, 2, so it accepts the Panel2 lines, and its fresh defaults
    // mean that the changed values can come from the text alone.
    panels[2] = new GLCanvasCtrl_cls(frame, &host, 0, wxT("again"), nullptr, 2, 0);
    vxtest::WithCommaLocale([&] { ReadInto(*View(2), text.ToStdString()); });
    EXPECT_EQ(View(2)->WriteConfig(), text);
    // Reading sets the projection angle at once, with no paint in between.
    EXPECT_EQ(View(2)->projection.angle, 33.5);
    EXPECT_EQ(View(2)->GetViewMode(), 1);
}

TEST_F(ViewPanels, ItemLinesReachOnlyTheirView)
{
    // The last line names another panel and must be skipped, though it is offered to view 0 like
    // the others.
    ReadInto(*View(0), "Panel0GridType2\nPanel0Distortion1\nPanel1GridType1\n");
    EXPECT_EQ(View(0)->gridType.value, 2u);
    EXPECT_TRUE(View(0)->distortion.flag);
    ReadInto(*View(0), "Panel1GridType1\nPanel1GLPersAngle=10\n");
    EXPECT_EQ(View(0)->gridType.value, 2u) << "Panel1GridType leaves view 0 alone";
    EXPECT_EQ(View(0)->persAngle.value, 45.0f);

    // The record belongs to view 3 only; the line after it is any reader's.
    std::istringstream stream("Position=1 2 3\nDirection=0 0 -1 0 1 0 1 0 0\nPanel3ShowGrid=0\n--AnchorPos\n");
    // The header comes in as the line, and the view then takes the Position and Direction lines
    // from the stream itself. Reading one line more would swallow the setting checked below.
    View(3)->ReadConfig(stream, wxT("--GLCanvas3"));
    EXPECT_EQ(View(3)->viewRecord.position[1], 2.0);
    std::string next;
    std::getline(stream, next);
    EXPECT_EQ(next, "Panel3ShowGrid=0");
}

TEST_F(ViewPanels, ValuesOutsideTheirTablesAreNotTaken)
{
    host.AddCameras(2);
    // Each rejected value leaves the setting as it was: mode 6, buffer size 2, path 0, geometry 1,
    // grid 0. Mode 24 is refused here but accepted by view 4 below.
    ReadInto(*View(1), "Panel1DisplayMode=99\nPanel1FBOSize=7\nPanel1GLPathIndex=500\nPanel1GLGeometry=9\n"
                       "Panel1GridType3\nPanel1DisplayMode=24\n");
    EXPECT_EQ(View(1)->GetViewMode(), 6) << "24 is view 4's only";
    EXPECT_EQ(View(1)->fboSize.value, 2u);
    EXPECT_EQ(View(1)->pathIndex.value, 0);
    EXPECT_EQ(View(1)->geometry.value, 1);
    EXPECT_EQ(View(1)->gridType.value, 0u);
    ReadInto(*View(4), "Panel4DisplayMode=24\n");
    EXPECT_EQ(View(4)->GetViewMode(), 24);

    // A camera the list does not hold: the view stays free.
    ReadInto(*View(1), "Panel1DisplayMode=13\n");
    // Mode 13 would be camera 5, counting from 8, but the host has two cameras. The index -1
    // stands for no camera and must end in the free mode.
    View(1)->pathIndex.value = 5;
    View(1)->SetViewToCamera(-1);
    EXPECT_EQ(View(1)->GetViewMode(), 0);
    EXPECT_EQ(View(1)->GetLinkedCamera(), nullptr);
    // With no linked camera, GetCamera still returns one, the active camera, while GetLinkedCamera
    // returns null.
    EXPECT_EQ(View(1)->GetCamera(), &host.Camera(0)) << "the active camera";
    View(1)->SetViewToCamera(1);
    EXPECT_EQ(View(1)->GetViewMode(), 9);
    EXPECT_TRUE(View(1)->viewRecord.IsSame(host.Camera(1).record));
}

TEST_F(ViewPanels, AnchorSectionRoundTrips)
{
    GetViewState().anchor.position[0] = 1.5;
    GetViewState().anchor.position[2] = -0.25;
    const wxString text = WriteAnchorPos();
    EXPECT_EQ(text, "--AnchorPos\nPosition=1.5 0 -0.25\n");
    // Puts the anchor back to its defaults, so the values checked afterwards can come from the
    // text alone.
    GetViewState().anchor = CameraRecord_cls();
    std::istringstream stream("Position=1.5 0 -0.25\n");
    ReadAnchorPos(stream, wxT("--AnchorPos"));
    EXPECT_EQ(GetViewState().anchor.position[0], 1.5);
    EXPECT_EQ(GetViewState().anchor.position[2], -0.25);

    std::istringstream other("Panel0ShowGrid=0\n");
    // Reader and caller share the stream, so a line that turns out to belong to someone else must
    // be readable again afterwards.
    ReadAnchorPos(other, wxT("--AnchorPos"));
    std::string left;
    std::getline(other, left);
    EXPECT_EQ(left, "Panel0ShowGrid=0") << "a line not the anchor's is left to the others";
}

TEST_F(ViewPanels, ManipulatorSelectionFollowsTheBoxParameters)
{
    // 4 means no lock. Toggling an axis locks it, and toggling the same axis again returns to 4.
    EXPECT_EQ(GetViewState().gizmo.axisLock, 4);
    ToggleGizmoAxis(1);
    EXPECT_EQ(GetViewState().gizmo.axisLock, 1);
    ToggleGizmoAxis(1);
    EXPECT_EQ(GetViewState().gizmo.axisLock, 4);

    host.boxSize.GetValue()[0] = -2.0;
    host.boxSize.GetValue()[1] = 0.5;
    host.boxSize.GetValue()[2] = 7.0;
    // Making a parameter active copies its first three values to the manipulator, both as its
    // position and as the previous values a drag starts from.
    SetActiveParameter(&host.boxSize);
    EXPECT_EQ(GetViewState().gizmo.position[2], 7.0) << "the hook places the manipulator";
    EXPECT_EQ(GetViewState().gizmo.previous[0], -2.0);

    // Rotate and scale switch between the two box parameters: with Box Size active, rotate makes
    // Box Rotate active, selects its row in the list and locks axis 0. Scale goes back the same
    // way.
    View(0)->SetGizmoRotate();
    EXPECT_EQ(GetActiveParameter(), &host.boxRotate);
    EXPECT_EQ(GetViewState().gizmo.mode, 2);
    EXPECT_EQ(GetViewState().gizmo.axisLock, 0);
    EXPECT_EQ(host.selectedRows, std::vector<wxString>{wxT("[Box Rotate]")});

    View(0)->SetGizmoScale();
    EXPECT_EQ(GetActiveParameter(), &host.boxSize);
    EXPECT_EQ(GetViewState().gizmo.mode, 1);
    EXPECT_EQ(host.selectedRows.back(), "[Box Size]");

    // A parameter that is not one of the box's stays active when the mode changes, and no further
    // row is selected, so the count stays at 2.
    Parameter_cls other(3, wxT("Other"));
    SetActiveParameter(&other);
    View(0)->SetGizmoRotate();
    EXPECT_EQ(GetActiveParameter(), &other);
    EXPECT_EQ(host.selectedRows.size(), 2u);
    // The active parameter is shared state and still points to the local variable, which ends with
    // this test.
    SetActiveParameter(nullptr);
}

TEST_F(ViewPanels, SecondBackgroundLeavesTheWindowOnTheFirst)
{
    const float grey[3] = {0.2f, 0.4f, 0.6f};
    View(0)->SetBGColor(grey, 1);
    EXPECT_EQ(View(0)->bgColor1.values[1], 0.4f);
    EXPECT_EQ(View(0)->GetBackgroundColour(), wxColour(0, 0, 0));
    // Each channel is the fraction times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153. The
    // window background stays on the first colour, black.
    EXPECT_EQ(View(0)->GetBGColour(1), wxColour(51, 102, 153));

    View(0)->gridType.value = 1;
    // The views are linked before the copy, which hands view 0's settings to the linked ones, here
    // views 1 to 4.
    LinkViews();
    View(0)->CopySettingsToLinked();
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(View(i)->gridType.value, 1u);
        EXPECT_EQ(View(i)->bgColor1.values[2], 0.6f);
    }
}

TEST_F(ViewPanels, ModeChangesAskTheMainWindowToApplySettings)
{
    // Commands are queued as events, so they have to be flushed before the list is read. The five
    // entries come from setting up the five views.
    viewtest::Flush();
    EXPECT_EQ(commands->commands, std::vector<int>(5, 6109)) << "each view set its initial mode";
    // Emptied so that the next check counts just the command from this one mode change.
    commands->commands.clear();
    View(0)->SetViewMode(2, true);
    viewtest::Flush();
    EXPECT_EQ(commands->commands, std::vector<int>{6109});
    // The choice box follows a mode set in code, not just one picked by the user.
    EXPECT_EQ(panels[0]->viewChoice->GetValue(), "From +X to -X");
}

} // namespace
