// Entries that let light through, among the media of a volume and beside an
// isosurface, view 0 beside POV-Ray's render of the same scene: a blue
// isosurface, box, sphere and floor plane, half transparent ("transmit",
// alpha 0.5), inside the red media of a blob of density, behind them and
// under them; and a half-transparent cross section through an opaque
// isosurface, listed before it and after it. What lies in front of an entry
// covers it, and what lies behind it shows through it, in the view as in the
// render: over the pixels where the entry lies under the media (or the
// section), the share of its own blue light that the picture keeps, against
// the entry alone, tells how deep the cover in front of it is, and the view
// and the render agree on it within what their media differ by (the opaque
// isosurface, whose order never changed, shows that). The media are drawn
// as camera-facing layers and again as the lattice of the box's slices,
// beside the same renders. The media are red and the entries blue, so the
// blue light is the entry's alone.
//
// One window, the scenes one after another; the renders of all of them at
// the end, two at a time: about 35 s, most of it POV-Ray's media.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ViewBesideRender.h"
#include "iso/PovIsosurface.h"
#include "render/PreviewProperty.h"

namespace beside_render {

namespace {

// The view's status texts along its top and bottom edges.
constexpr int kMediaTextRows = 24;

// Where `with` shows more than `without` by a clear step, between the text rows.
std::vector<char> MediaFootprint(const Image& with, const Image& without)
{
    std::vector<char> inside(static_cast<size_t>(with.width) * with.height, 0);
    for (int y = kMediaTextRows; y < with.height - kMediaTextRows; ++y)
        for (int x = 0; x < with.width; ++x) {
            const size_t i = static_cast<size_t>(y) * with.width + x;
            int step = 0;
            for (int c = 0; c < 3; ++c) step += std::abs(with.rgb[3 * i + c] - without.rgb[3 * i + c]);
            inside[i] = step >= 30;
        }
    return inside;
}

std::vector<char> MediaBoth(const std::vector<char>& a, const std::vector<char>& b)
{
    std::vector<char> both(a.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) both[i] = a[i] && b[i];
    return both;
}

int MediaCount(const std::vector<char>& where) { return static_cast<int>(std::count(where.begin(), where.end(), 1)); }

// The mean of one channel over the pixels.
double MediaMean(const Image& picture, const std::vector<char>& where, int channel)
{
    double sum = 0.0;
    int n = 0;
    for (size_t i = 0; i < where.size(); ++i) {
        if (!where[i]) continue;
        sum += picture.rgb[3 * i + channel];
        ++n;
    }
    return n ? sum / n : 0.0;
}

} // namespace

class SeeThroughInMediaBesideRender : public ViewBesideRender {
protected:
    SeeThroughInMediaBesideRender() { leastWindowWidth = 0; }
    // Self-lit in one mono colour.
    static void SelfLit(FilterWithTextureData_cls& material, float r, float g, float b)
    {
        ViewBesideRender::SelfLit(material, r, g, b);
        material.colorType.value = 0;
    }
    static void PlaceAt(PovObject_cls& entry, const std::array<double, 11>& placement)
    {
        entry.GetParameter()->ClearKeys(placement.data());
    }
    void MoveTo(FilterBase_cls& entry, int32_t at)
    {
        int32_t from = -1;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (list->GetAt(i) == &entry) from = i;
        ASSERT_GE(from, 0);
        for (; from > at; --from) list->SwapAndRefresh(from, -1);
        for (; from < at; ++from) list->SwapAndRefresh(from, 1);
    }
};

TEST_F(SeeThroughInMediaBesideRender, MediaAndSectionsInFrontCoverEntriesAsRendered)
{
    // A blob of density whose isosurface at the middle level lies well
    // inside its media.
    vxtest::WriteDf3(dir / "blob000.df3", 24, 24, 24, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double r = std::hypot(x - 11.5, y - 11.5, z - 11.5);
        return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(r / 8.0) * (r / 8.0))));
    });
    OpenInSlotZero(dir / "blob000.df3");
    // "BaseAlpha" (32 at first) down to where what lies inside the media
    // shows through them in part.
    const double thin = 4.0;
    frame->GetDataController()->GetBaseAlphaParameter().ClearKeys(&thin);
    auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
    ASSERT_NE(volume, nullptr);
    // The media sampled at 32 points along a ray, as the entry's own sampling
    // setting asks: enough for a blob of 24 voxels, and POV-Ray's time.
    PovVolumeData_cls& media = volume->GetVolumeData();
    media.useLocalSet.flag = true;
    media.sampleMin.value = 16;
    media.sampleMax.value = 16;
    auto* surface = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(surface, nullptr);
    SelfLit(surface->IsoData(), 0.2f, 0.5f, 1.0f);
    PovObject_cls* box = AddKind(1);
    PovObject_cls* sphere = AddKind(2);
    PovObject_cls* plane = AddKind(0);
    auto* section = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_TRUE(box && sphere && plane && section);
    for (PovObject_cls* object : {box, sphere, plane}) {
        SelfLit(object->ObjectData().material, 0.2f, 0.5f, 1.0f);
        object->ObjectData().material.transmitType.value = 1;
    }
    SelfLit(section->SectionData(), 1.0f, 1.0f, 0.2f);
    section->SectionData().transmitType.value = 1;
    PlaceAt(*box, {0, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0.5});
    // The sphere behind the blob along the view's direction.
    const double* direction = View().viewRecord.frame.direction;
    const double length = std::hypot(direction[0], direction[1], direction[2]);
    std::array<double, 11> behind = {0, 0, 0, 0.8, 0.8, 0.8, 0, 0, 0, 0, 0.5};
    for (int axis = 0; axis < 3; ++axis) behind[axis] = 1.8 * direction[axis] / length;
    PlaceAt(*sphere, behind);
    PlaceAt(*plane, {0, 0, -1.2, 3, 3, 3, 0, 0, 0, 0, 0.5});
    const double* shown = surface->GetParameter()->GetValue();
    const std::vector<double> surfaceValues(shown, shown + surface->GetParameter()->GetDimension());
    const auto surfaceAlpha = [&](uint32_t transmit, double alpha) {
        surface->IsoData().transmitType.value = transmit;
        std::vector<double> values(surfaceValues);
        values[1] = alpha;
        surface->GetParameter()->ClearKeys(values.data());
    };
    {
        const double* values = section->GetParameter()->GetValue();
        std::vector<double> half(values, values + section->GetParameter()->GetDimension());
        half[PovCrossSectionData_cls::kAlphaChannel] = 0.5;
        // Across the middle of the blob, over the isosurface's lower half.
        half[0] = 12.0;
        section->GetParameter()->ClearKeys(half.data());
    }

    // Each case names the state of its entry alone, so that cases with the
    // same one share its pictures.
    struct Case {
        const char* name;
        FilterBase_cls* tested;
        // What lies over it: the volume's media, or the section.
        FilterBase_cls* cover;
        const char* alone;
        std::function<void()> set;
    };
    const std::vector<Case> cases = {
        {"isosurface-transmit-in-media", surface, volume, "isosurface-transmit", [&] { surfaceAlpha(1, 0.5); }},
        {"isosurface-opaque-in-media", surface, volume, "isosurface-opaque", [&] { surfaceAlpha(0, 1.0); }},
        {"box-in-media", box, volume, "box", [] {}},
        {"sphere-behind-media", sphere, volume, "sphere", [] {}},
        {"plane-under-media", plane, volume, "plane", [] {}},
        {"section-before-isosurface", surface, section, "isosurface-opaque", [&] { MoveTo(*section, 1); }},
        {"section-after-isosurface", surface, section, "isosurface-opaque",
         [&] { MoveTo(*section, list->GetCount() - 1); }},
    };
    const std::vector<FilterBase_cls*> entries = {volume, surface, box, sphere, plane, section};
    const auto only = [&](std::initializer_list<FilterBase_cls*> kept) {
        for (FilterBase_cls* entry : entries)
            entry->GetData()->SetValid(std::find(kept.begin(), kept.end(), entry) != kept.end());
        Edited();
    };
    std::vector<vxtest::PovRayJob> jobs;
    // The scene as the fixture renders it, with the section's height field
    // from the working folder beside it; its index among the renders.
    const auto job = [&] {
        jobs.push_back(SceneJob());
        return jobs.size() - 1;
    };

    only({});
    const Image viewEmpty = Settled("media-empty");
    const size_t renderEmpty = job();
    std::map<FilterBase_cls*, std::vector<char>> covered;
    struct Alone {
        Image view;
        size_t render = 0;
    };
    std::map<std::string, Alone> alone;
    std::vector<std::pair<Image, size_t>> both;
    std::vector<std::pair<size_t, Image>> lattice;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        c.set();
        if (!covered.count(c.cover)) {
            only({c.cover});
            covered[c.cover] = MediaFootprint(Settled(std::string(c.name) + "-cover"), viewEmpty);
        }
        if (!alone.count(c.alone)) {
            only({c.tested});
            Alone& a = alone[c.alone];
            a.view = Settled(std::string(c.alone) + "-alone");
            a.render = job();
        }
        only({c.tested, c.cover});
        const Image view = Settled(c.name);
        both.emplace_back(view, job());
        // The lattice of slices along the box's axes, beside the same render.
        if (c.cover == volume) {
            GetPreviewProperty()->previewType3D.value = 0;
            Edited();
            lattice.emplace_back(i, Settled(std::string(c.name) + "-lattice"));
            GetPreviewProperty()->previewType3D.value = 1;
            Edited();
        }
    }

    // POV-Ray's start and end outlast a small render: two at a time.
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 2);
    std::vector<Image> renders;
    for (const vxtest::PovRayRun& run : runs) {
        EXPECT_TRUE(run.Succeeded()) << run.Describe();
        renders.push_back(Image{run.width, run.height, run.rgb});
        vxtest::DumpViewPixels(UpsideDown(renders.back()), wxSize(run.width, run.height),
                               "media-render-" + std::to_string(renders.size() - 1));
    }
    // Case i as the view drew it, against the render of its scene.
    const auto compare = [&](size_t i, const Image& viewBoth, const std::string& name) {
        const Case& c = cases[i];
        SCOPED_TRACE(name);
        const Alone& a = alone[c.alone];
        const Image& renderAlone = renders[a.render];
        const Image& renderBoth = renders[both[i].second];
        ASSERT_EQ(renderBoth.rgb.size(), viewBoth.rgb.size());
        // Where the entry lies in both pictures, under what covers it in the
        // view, and the render shows it changed by it.
        const std::vector<char> where = MediaBoth(
            MediaBoth(MediaFootprint(a.view, viewEmpty), MediaFootprint(renderAlone, renders[renderEmpty])),
            MediaBoth(covered[c.cover], MediaFootprint(renderAlone, renderBoth)));
        ASSERT_GT(MediaCount(where), 300) << "the entry lies under what covers it";
        const double viewBlue[2] = {MediaMean(a.view, where, 2), MediaMean(viewBoth, where, 2)};
        const double renderBlue[2] = {MediaMean(renderAlone, where, 2), MediaMean(renderBoth, where, 2)};
        const double viewShare = viewBlue[1] / viewBlue[0];
        const double renderShare = renderBlue[1] / renderBlue[0];
        RecordProperty(name, testing::PrintToString(MediaCount(where)) + " pixels, blue alone and covered: view " +
                                 testing::PrintToString(viewBlue[0]) + " " + testing::PrintToString(viewBlue[1]) +
                                 ", render " + testing::PrintToString(renderBlue[0]) + " " +
                                 testing::PrintToString(renderBlue[1]));
        // How deep the cover is: the log of the share it lets through. The
        // view's media are denser than the render's wherever they lie, about
        // one and a half times as camera-facing layers, a little more as the
        // lattice: drawn over the media, an entry would keep all its light in
        // the view; hidden behind a section, it would lose far more than the
        // section takes.
        ASSERT_LT(renderShare, 0.9) << "the render covers the entry in part";
        ASSERT_GT(renderShare, 0.02) << "the render shows the entry through its cover";
        const double depthRatio = std::log(std::max(viewShare, 1e-3)) / std::log(renderShare);
        EXPECT_GT(depthRatio, 0.7) << "of the entry's blue light the view keeps " << viewBlue[1] << " of "
                                   << viewBlue[0] << ", the render " << renderBlue[1] << " of " << renderBlue[0];
        EXPECT_LT(depthRatio, 2.2) << "of the entry's blue light the view keeps " << viewBlue[1] << " of "
                                   << viewBlue[0] << ", the render " << renderBlue[1] << " of " << renderBlue[0];
    };
    for (size_t i = 0; i < cases.size(); ++i) compare(i, both[i].first, cases[i].name);
    for (const auto& [i, view] : lattice) compare(i, view, std::string(cases[i].name) + "-lattice");
}

} // namespace beside_render
