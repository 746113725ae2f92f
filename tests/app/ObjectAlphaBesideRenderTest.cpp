// Every kind of user object the Filter menu adds, half transparent: view 0
// lets as much of the black behind it through as POV-Ray's render of the
// same scene does, under "transmit" and under "filtered". An object's light
// at alpha 0.5 is measured against the same object at alpha 1 over the
// pixels the opaque object covers, in the view and in the render alike; a
// kind whose scene ignores the alpha (the tree brings its own materials)
// stays opaque in both.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ViewBesideRender.h"

namespace beside_render {

namespace {

// The light a picture has beyond the one without the object, over the pixels
// the opaque object covers.
double LightOver(const Image& picture, const Image& without, const Footprint& where)
{
    double sum = 0.0;
    for (size_t i = 0; i < where.inside.size(); ++i) {
        if (!where.inside[i]) continue;
        for (int c = 0; c < 3; ++c) sum += picture.rgb[3 * i + c] - without.rgb[3 * i + c];
    }
    return sum;
}

} // namespace

class ObjectAlphaBesideRender : public ViewBesideRender {
protected:
    // What an edit of the material or a key does after it: the settings
    // evaluated at the scene's time, and every view drawn anew.
    void Edited()
    {
        frame->ApplySettings();
        frame->GetSceneTime().Update(false);
        frame->RefreshCanvas(-1, true);
        Flush();
    }
    // Every `parts`-th kind of the Filter menu's "Add Primitive" items from
    // `part` on.
    void EveryKindOfPart(int part, int parts);
    void KindAtHalfAlpha(uint32_t kind);
};

void ObjectAlphaBesideRender::EveryKindOfPart(int part, int parts)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    vxtest::WriteFileBytes(dir / "cube.obj", kCubeObj);
    vxtest::WriteFileBytes(dir / "cube.mtl", kCubeMtl);
    int n = 0;
    int tried = 0;
    for (int id = cmd::AddPrimitiveFirst; id <= cmd::AddPrimitiveLast; ++id, ++n) {
        if (n % parts != part) continue;
        const uint32_t kind = FrameMain_cls::GetPrimitiveKind(id);
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        KindAtHalfAlpha(kind);
        ++tried;
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tried, 0);
}

void ObjectAlphaBesideRender::KindAtHalfAlpha(uint32_t kind)
{
    // The volume's entry (off) stays; the last kind's object goes.
    while (list->GetCount() > 1) list->RemoveAt(list->GetCount() - 1);
    PovObject_cls* object = AddKind(kind);
    ASSERT_NE(object, nullptr);
    PovObjectData_cls& data = object->ObjectData();
    FilterWithTextureData_cls& material = data.material;
    // Lit by its ambient alone: the same light in the view and the render
    // wherever the object faces.
    material.ambient.value = 1.0f;
    material.diffuse.value = 0.0f;
    material.specular.value = 0.0f;
    for (int c = 0; c < 3; ++c) material.colorArray.values[c] = 0.9f;
    if (kind == 5) data.text.SetValue(wxT("HALF"));
    // A wire thick enough to cover whole pixels in both pictures.
    if (kind == 6) data.shapeParameter.value = 6.0f;
    if (kind == 7) {
        // In the object's colours, which its alpha is of (the file's own
        // colours bring their own): the scene colours a mesh by the diffuse
        // colour of the object's material, which then lights it in full.
        data.meshPath.SetValue(apptest::Name(dir / "cube.obj"));
        material.diffuse.value = 1.0f;
    }
    const std::string name = "alpha-kind" + std::to_string(kind);
    // Text is drawn a tenth of its scale high.
    const double size = kind == 5 ? 8.0 : 1.1;
    double placement[11] = {0, 0, 0, size, size, size, 0, 0, 0, 0, 1.0};
    // The plane lies across the view; the others stand in the middle.
    if (kind == 0) placement[7] = 70.0;
    object->GetParameter()->ClearKeys(placement);
    Edited();

    object->GetData()->SetValid(false);
    const Image viewWithout = Settled(name + "-without");
    const Image renderWithout = Rendered(name + "-without", kTreeIncludes);
    object->GetData()->SetValid(true);
    const Image viewOpaque = Settled(name + "-opaque");
    const Image renderOpaque = Rendered(name + "-opaque", kTreeIncludes);
    ASSERT_EQ(viewOpaque.width, renderOpaque.width);
    ASSERT_EQ(viewOpaque.height, renderOpaque.height);
    const Footprint inView = FootprintOf(viewOpaque, viewWithout);
    const Footprint inRender = FootprintOf(renderOpaque, renderWithout);
    ASSERT_GT(inView.count, 150) << "the view shows the object";
    ASSERT_GT(inRender.count, 150) << "POV-Ray renders the object";
    const double viewLight = LightOver(viewOpaque, viewWithout, inView);
    const double renderLight = LightOver(renderOpaque, renderWithout, inRender);
    ASSERT_GT(viewLight, 0.0);
    ASSERT_GT(renderLight, 0.0);

    const struct {
        uint32_t type;
        const char* name;
    } transmits[] = {{1, "transmit"}, {2, "filtered"}};
    for (const auto& transmit : transmits) {
        SCOPED_TRACE(transmit.name);
        material.transmitType.value = transmit.type;
        placement[10] = 0.5;
        object->GetParameter()->ClearKeys(placement);
        Edited();
        const Image view = Settled(name + "-" + transmit.name);
        const Image render = Rendered(name + "-" + transmit.name, kTreeIncludes);
        const double inViewShare = LightOver(view, viewWithout, inView) / viewLight;
        const double inRenderShare = LightOver(render, renderWithout, inRender) / renderLight;
        // One face halves the light, a second one seen through the first
        // adds a quarter; the view's faces are drawn in their own order, so
        // the two agree to within that quarter.
        EXPECT_NEAR(inViewShare, inRenderShare, 0.26)
            << "of the opaque object's light the view keeps " << inViewShare << ", the render " << inRenderShare;
        EXPECT_EQ(inViewShare < 0.85, inRenderShare < 0.85)
            << "half transparent in both or in neither: the view keeps " << inViewShare << ", the render "
            << inRenderShare;
    }
    material.transmitType.value = 0;
    placement[10] = 1.0;
    object->GetParameter()->ClearKeys(placement);
    Edited();
}

class ObjectAlphaBesideRenderA : public ObjectAlphaBesideRender {};
class ObjectAlphaBesideRenderB : public ObjectAlphaBesideRender {};
class ObjectAlphaBesideRenderC : public ObjectAlphaBesideRender {};

TEST_F(ObjectAlphaBesideRenderA, EveryKindShowsItsHalfAlphaAsRendered) { EveryKindOfPart(0, 3); }
TEST_F(ObjectAlphaBesideRenderB, EveryKindShowsItsHalfAlphaAsRendered) { EveryKindOfPart(1, 3); }
TEST_F(ObjectAlphaBesideRenderC, EveryKindShowsItsHalfAlphaAsRendered) { EveryKindOfPart(2, 3); }

} // namespace beside_render
