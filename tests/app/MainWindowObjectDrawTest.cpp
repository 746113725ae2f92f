// User objects drawn in the running window with a volume loaded: each kind
// added from "Add Primitive" shows in view 0 where its placement puts it,
// read back after the view decided by itself to draw.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "filters/FilterParamList.h"
#include "objects/PovObject.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/WidgetCommon.h"

namespace object_draw_test {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;
using Picture = std::vector<unsigned char>;

// Each check compares two pictures of view 0, one without the object and one with it. A picture is
// packed RGB bytes with row 0 at the bottom, the same origin gluProject uses, so a projected scene
// point can be compared with pixel coordinates directly.
class MainWindowObjectDraw : public CoreTest {
protected:
    FilterParamList_cls& ActiveList()
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetActiveSlotParams());
    }
    void Post(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    bool LoopUntilPicture(const std::function<bool(const Picture&)>& passes, Picture& picture)
    {
        return vxtest::LoopUntilViewPicture(View(), [] { Flush(); }, passes, picture, 20000);
    }
    // The window position of a scene point, rows from the bottom.
    void Project(const double* point, double& x, double& y)
    {
        // The depth is only taken because gluProject writes it. The matrices are the ones the view
        // holds now, so the position fits a picture only while the camera stays as it was when
        // that picture was painted.
        double z = 0.0;
        gluProject(point[0], point[1], point[2], View().modelMatrix, View().projectionMatrix, View().viewport, &x, &y,
                   &z);
    }
    // Pixels that differ from the reference within and beyond the radius.
    void CountChanged(const Picture& now, const Picture& before, const double* point, double radius, int& inside,
                      int& outside)
    {
        // Zeroed before the size check, so a picture of another size leaves both counts at 0. That
        // fails the callers' lower limits and they go on looping instead of passing.
        inside = outside = 0;
        const wxSize size = View().GetClientSize();
        if (now.size() != before.size() || now.size() != static_cast<size_t>(size.x) * size.y * 3) return;
        double px = 0.0, py = 0.0;
        Project(point, px, py);
        // The text lines along the top and bottom edges change by themselves.
        constexpr int kTextRows = 24;
        for (int y = kTextRows; y < size.y - kTextRows; ++y)
            for (int x = 0; x < size.x; ++x) {
                // Index of the first of the pixel's three bytes: in a view 400 wide, x 10 in row
                // 24 gives (24 * 400 + 10) * 3 = 28830.
                const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
                const int d = std::abs(now[i] - before[i]) + std::abs(now[i + 1] - before[i + 1]) +
                              std::abs(now[i + 2] - before[i + 2]);
                // The differences of the three channels are summed: 10 in each reaches 30 and
                // counts, 9 + 10 + 10 = 29 does not, so faint shading changes are ignored.
                if (d < 30) continue;
                (std::hypot(x - px, y - py) < radius ? inside : outside) += 1;
            }
    }
};

// Each round switches the previous object off, waits for a steady reference picture, adds the next
// kind, places it and waits until the changed pixels gather at that place. The rounds share one
// list and one view, so an object left on would end up in the next reference. The plane comes
// last, since it needs the opposite test.
TEST_F(MainWindowObjectDraw, EveryKindShowsWhereItsPlacementPutsIt)
{
    ASSERT_TRUE(ShowWithOpenGL());
    vxtest::TempDir dir;
    // Values run from 0 to 30 * 7 = 210 along x, which fits the 8 bits of a voxel.
    vxtest::WriteDf3(dir / "ramp000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return 30 * x; });
    fileAnswer = Name(dir / "ramp000.df3");
    Post(cmd::OpenDataFile);
    // The digits in the name matter: the OBJ case asks for square%03d.obj, which gives
    // square000.obj for number 0. The mesh2 file below holds the same square cut into the same two
    // triangles.
    vxtest::WriteFileBytes(dir / "square000.obj",
                           "v 0 0 0.5\nv 1 0 0.5\nv 1 1 0.5\nv 0 1 0.5\nvn 0 0 1\nf 1//1 2//1 3//1\nf 1//1 3//1 4//1\n");
    vxtest::WriteFileBytes(dir / "square.pov",
                           "#declare SQUARE = mesh2 { vertex_vectors { 4, <0,0,0.5>, <1,0,0.5>, <1,1,0.5>, <0,1,0.5> }\n"
                           "face_indices { 2, <0,1,2>, <0,2,3> } }\n");
    SetActiveParameter(nullptr);

    struct KindCase {
        const char* name;
        int command;
        // Optional, and run after the object has its placement. An empty function means the kind
        // is tested with the settings it was added with.
        std::function<void(PovObjectData_cls&)> set;
    };
    const std::vector<KindCase> cases = {
        {"box", 6056, {}},
        {"sphere", 6058, {}},
        {"cylinder", 6059, {}},
        {"open cone", 6059, [](PovObjectData_cls& d) { d.shapeParameter.value = 0.0f; d.open.flag = true; }},
        {"arrow", 6060, {}},
        {"text of three blocks", 6061,
         [](PovObjectData_cls& d) { d.text.SetValue(wxT("One|0,0.3,0|2,2,2\nTwo|0,0,0|2,2,2\nThree|0,-0.3,0|2,2,2")); }},
        {"fixed text", 6061,
         [](PovObjectData_cls& d) {
             d.text.SetValue(wxT("Fixed|0,0,0|3,3,3"));
             d.textFaceCamera.flag = false;
         }},
        {"wired box", 6057, [](PovObjectData_cls& d) { d.shapeParameter.value = 2.0f; }},
        {"OBJ mesh", 6062, [&](PovObjectData_cls& d) { d.meshPath.SetValue(Name(dir / "square%03d.obj")); }},
        {"mesh2 mesh", 6062, [&](PovObjectData_cls& d) { d.meshPath.SetValue(Name(dir / "square.pov")); }},
        {"tree", 6063, {}},
    };
    // Left of the middle, so that most of the view lies outside the counted circle and a misplaced
    // object shows up there. The same three numbers start the placement and centre the count.
    const double where[3] = {-0.7, 0.1, 0.0};
    Picture before;
    Picture picture;
    PovObject_cls* previous = nullptr;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene without the object, as the view settles on it.
        if (previous) previous->GetData()->SetValid(false);
        // Holds the picture of the previous call, so the wait below ends once two pictures in a
        // row have no differing pixel.
        Picture last;
        ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) {
            const bool same = vxtest::CountDifferingPixels(p, last, View().GetClientSize()) == 0;
            last = p;
            return same;
        }, before));
        Post(c.command);
        auto* object = dynamic_cast<PovObject_cls*>(ActiveList().GetAt(ActiveList().GetCount() - 1));
        ASSERT_NE(object, nullptr);
        // A freshly added object is selected. Without this and the next line, its highlight and
        // manipulator would add to the changed pixels.
        object->SetSelected(false, true, true);
        SetActiveParameter(nullptr);
        const double placement[11] = {where[0], where[1], where[2], 0.4, 0.4, 0.4, 0, 0, 0, 0, 1};
        object->GetParameter()->ClearKeys(placement);
        if (c.set) c.set(object->ObjectData());
        // Declared outside the lambda so that the failure message can print the counts of the last
        // picture examined.
        int inside = 0, outside = 0;
        EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) {
            // The limit for stray pixels grows with the object through integer division: 21
            // changed pixels inside allow 2 outside, 250 allow 25.
            CountChanged(p, before, where, 110.0, inside, outside);
            // Text is small and a fixed text lies flat; the far side of the
            // view stays as it was but for the odd pixel of the volume's edge.
            return inside > 20 && outside <= inside / 10;
        }, picture)) << inside << " pixels changed at the place, " << outside << " elsewhere";
        vxtest::DumpViewPixels(picture, View().GetClientSize(), std::string("object-") + c.name);
        previous = object;
    }

    // The plane reaches far beyond its place.
    previous->GetData()->SetValid(false);
    Picture last;
    ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) {
        const bool same = vxtest::CountDifferingPixels(p, last, View().GetClientSize()) == 0;
        last = p;
        return same;
    }, before));
    Post(6055);
    auto* plane = dynamic_cast<PovObject_cls*>(ActiveList().GetAt(ActiveList().GetCount() - 1));
    ASSERT_NE(plane, nullptr);
    SetActiveParameter(nullptr);
    plane->SetSelected(false, true, true);
    const double flat[11] = {0, 0, -0.5, 0.2, 0.2, 0.2, 0, 0, 0, 0, 1};
    plane->GetParameter()->ClearKeys(flat);
    int inside = 0, outside = 0;
    const double far[3] = {0.0, 0.0, -0.5};
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) {
        // Here both counts must be large. A circle of radius 60 covers about 11300 pixels, so 200
        // is a modest share of it, while more than 2000 changed pixels beyond it show that the
        // plane is not confined to its place.
        CountChanged(p, before, far, 60.0, inside, outside);
        return inside > 200 && outside > 2000;
    }, picture)) << inside << " " << outside;
}

} // namespace object_draw_test
