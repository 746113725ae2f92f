#pragma once
// View 0 beside POV-Ray's picture of the same scene, in the running main
// window: what the view draws after its own paint (never forced) against what
// the exported scene renders at the view's size. An object's pixels are those
// that change when it is added, in the view and in the render alike; where
// they lie, how large they are and what colour they have must agree.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/slider.h>

#include "SlotZeroWindow.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "core/SideImageWriter.h"
#include "filters/PovVolume.h"
#include "filters/PovVolumeGUI.h"
#include "objects/PovCrossSection.h"
#include "objects/PovCrossSectionGUI.h"
#include "objects/PovObject.h"
#include "objects/StreamLine.h"
#include "objects/StreamLineGUI.h"
#include "povray/PovRay.h"
#include "render/PreviewProperty.h"
#include "support/ComboChoice.h"
#include "support/PovRayCheck.h"

namespace beside_render {

using apptest::Flush;
using Picture = std::vector<unsigned char>;

// A picture with rows from the top, RGB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Pixels that an object adds to a picture, and where they lie.
struct Footprint {
    std::vector<char> inside;
    int count = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    double cx = 0.0, cy = 0.0;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Where `with` differs from `without` by more than a faint change; the text
// lines along the view's top and bottom edges count as unchanged.
inline Footprint FootprintOf(const Image& with, const Image& without)
{
    Footprint f;
    f.inside.assign(static_cast<size_t>(with.width) * with.height, 0);
    constexpr int kTextRows = 24;
    for (int y = kTextRows; y < with.height - kTextRows; ++y)
        for (int x = 0; x < with.width; ++x) {
            const unsigned char* a = with.At(x, y);
            const unsigned char* b = without.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 30) continue;
            f.inside[static_cast<size_t>(y) * with.width + x] = 1;
            ++f.count;
            f.left = std::min(f.left, x);
            f.right = std::max(f.right, x);
            f.top = std::min(f.top, y);
            f.bottom = std::max(f.bottom, y);
            f.cx += x;
            f.cy += y;
        }
    if (f.count > 0) {
        f.cx /= f.count;
        f.cy /= f.count;
    }
    return f;
}

// How much of each cell of a 4 x 4 grid over the footprint's box is covered:
// the letters' shapes, which turn with the text.
inline std::array<double, 16> Coverage(const Footprint& f, int width)
{
    std::array<double, 16> cells{};
    std::array<int, 16> sizes{};
    for (int y = f.top; y <= f.bottom; ++y)
        for (int x = f.left; x <= f.right; ++x) {
            const int cell = 4 * std::min(3, 4 * (y - f.top) / f.Height()) + std::min(3, 4 * (x - f.left) / f.Width());
            cells[cell] += f.inside[static_cast<size_t>(y) * width + x];
            ++sizes[cell];
        }
    for (int i = 0; i < 16; ++i) cells[i] = sizes[i] ? cells[i] / sizes[i] : 0.0;
    return cells;
}

inline double Correlation(const std::array<double, 16>& a, const std::array<double, 16>& b)
{
    double ma = 0.0, mb = 0.0;
    for (int i = 0; i < 16; ++i) {
        ma += a[i] / 16.0;
        mb += b[i] / 16.0;
    }
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int i = 0; i < 16; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The mean colour of the pixels in both footprints, from one picture.
inline std::array<double, 3> MeanColour(const Image& image, const Footprint& a, const Footprint& b)
{
    std::array<double, 3> sum{};
    int n = 0;
    for (size_t i = 0; i < a.inside.size(); ++i) {
        if (!a.inside[i] || !b.inside[i]) continue;
        for (int c = 0; c < 3; ++c) sum[c] += image.rgb[3 * i + c];
        ++n;
    }
    for (double& s : sum) s = n ? s / n : 0.0;
    return sum;
}

// How many pixels of both footprints show the same value of the first colour
// map (1, t, 0) in both pictures: green over red, whatever the light.
struct MapAgreement {
    int both = 0;
    int agree = 0;
};

inline MapAgreement AgreeOnFirstMap(const Image& view, const Image& render, const Footprint& inView,
                                    const Footprint& inRender)
{
    MapAgreement result;
    for (size_t i = 0; i < inView.inside.size(); ++i) {
        if (!inView.inside[i] || !inRender.inside[i]) continue;
        const unsigned char* a = &view.rgb[3 * i];
        const unsigned char* b = &render.rgb[3 * i];
        if (a[0] < 40 || b[0] < 40) continue;
        ++result.both;
        result.agree += std::abs(static_cast<double>(a[1]) / a[0] - static_cast<double>(b[1]) / b[0]) < 0.12;
    }
    return result;
}

// A unit cube of one light grey material.
inline constexpr const char* kCubeObj =
    "mtllib cube.mtl\nusemtl flat\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
inline constexpr const char* kCubeMtl = "newmtl flat\nKa 0.9 0.9 0.9\nKd 0.9 0.9 0.9\nKs 0 0 0\n";

// A stand-in for the tree include set, which the program names but does not
// supply: a trunk and a crown in their own opaque, self-lit material.
inline const std::vector<std::pair<std::string, std::string>> kTreeIncludes = {
    {"TomTree/BIRCH_LQ.inc", "// the tree's shape lies in TOMTREE.inc here\n"},
    {"TomTree/TOMTREE.inc",
     "#declare TREE = union {\n"
     "  cylinder { <0, 0, 0>, <0, 0.6, 0>, 0.06 }\n"
     "  sphere { <0, 0.8, 0>, 0.3 }\n"
     "  texture { pigment { rgb <0.4, 0.8, 0.3> } finish { ambient 1 diffuse 0 } }\n"
     "}\n"},
};

// POV-Ray's warnings but two that every scene of the program draws, whatever
// its materials, and that change no picture: a union of a single object (the
// light's sphere, each object's own union), and the #version of an include
// file read after the scene's first declarations.
inline std::string WarningsButTheSceneOwn(const vxtest::PovRayRun& run)
{
    std::string kept;
    std::istringstream lines(run.Warnings());
    for (std::string line; std::getline(lines, line);)
        if (line.find("Should have at least 2 objects in csg") == std::string::npos &&
            line.find("other declarations preceding the first #version") == std::string::npos)
            kept += line + "\n";
    return kept;
}

class ViewBesideRender : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // The scene's camera has the picture's 4:3 sides: the view gets them
        // too, so one pixel of each is the same ray.
        // The window is wide enough that the view, beside the column of
        // forms, shows a default text's letters in more than a few pixels.
        frame->SetSize(std::max(frame->GetSize().x, leastWindowWidth), frame->GetSize().y);
        ASSERT_TRUE(vxtest::YieldUntil([&] { return frame->GetSize().x >= leastWindowWidth; }));
        const wxSize window = frame->GetSize();
        const wxSize view = View().GetClientSize();
        frame->SetSize(window.x, window.y - view.y + view.x * 3 / 4);
        ASSERT_TRUE(vxtest::YieldUntil([&] {
            const wxSize now = View().GetClientSize();
            return std::abs(now.x * 3 - now.y * 4) <= 4;
        })) << "view 0 takes the 4:3 sides";
        // Neither has the data box's faces and the floor grid.
        View().showBox.flag = false;
        View().showGrid.flag = false;
        // Height fields go to the working folder as the scene is written.
        std::filesystem::create_directories(dir / "work");
        frame->GetPovRay().GetController()->workingDir.SetValue(apptest::Name(dir / "work") + wxT("/"));
    }
    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    // An entry edited in code: the settings applied and the views drawn
    // again, as the dialogs do after an edit.
    void Edited()
    {
        frame->ApplySettings();
        frame->GetSceneTime().Update(false);
        frame->RefreshCanvas(-1, true);
        Flush();
    }
    // Lit by its ambient alone, in one colour: the same light in the view
    // and the render wherever it faces.
    static void SelfLit(FilterWithTextureData_cls& material, float r, float g, float b)
    {
        material.ambient.value = 1.0f;
        material.diffuse.value = 0.0f;
        material.specular.value = 0.0f;
        material.colorArray.values[0] = r;
        material.colorArray.values[1] = g;
        material.colorArray.values[2] = b;
    }
    int leastWindowWidth = 1200;
    // Opens a volume into slot 0 and turns its Volume entry off, so that
    // the objects stand on the background in the view and the render.
    void OpenHidden(const std::string& name, uint32_t nx, uint32_t ny, uint32_t nz, int bits,
                    const vxtest::VoxelFn& voxel)
    {
        vxtest::WriteDf3(dir / name, nx, ny, nz, bits, voxel);
        OpenInSlotZero(dir / name);
        list->GetAt(0)->GetData()->SetValid(false);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Flush();
    }
    // View 0 once it shows the same picture over several turns of the loop,
    // with no entry selected, so no manipulator or outline is drawn.
    Image Settled(const std::string& name)
    {
        View().showItems.flag = false;
        SetActiveParameter(nullptr);
        Picture picture;
        EXPECT_TRUE(vxtest::LoopUntilViewSettles(View(), [] { Flush(); }, picture)) << "view 0 settles";
        const wxSize size = View().GetClientSize();
        vxtest::DumpViewPixels(picture, size, name + "-view");
        Image image{size.x, size.y, std::vector<unsigned char>(picture.size())};
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) return {};
        for (int y = 0; y < size.y; ++y)
            std::copy_n(&picture[static_cast<size_t>(size.y - 1 - y) * size.x * 3], size.x * 3,
                        &image.rgb[static_cast<size_t>(y) * size.x * 3]);
        return image;
    }
    // The scene as "Output .pov file" writes it, to be rendered at the view's
    // size, with the height fields it reads from the working folder beside it.
    vxtest::PovRayJob SceneJob()
    {
        vxtest::PovRayJob job;
        job.scene = core->WritePovScene(0);
        EXPECT_TRUE(WaitForSideImages().empty());
        const wxSize size = View().GetClientSize();
        job.options.width = size.x;
        job.options.height = size.y;
        job.options.extraArguments = {"+L/usr/share/povray-3.7/include"};
        const std::filesystem::path folder = dir / "work";
        for (size_t at = job.scene.find("png \""); at != std::string::npos; at = job.scene.find("png \"", at + 1)) {
            const size_t start = at + 5;
            const std::string file = job.scene.substr(start, job.scene.find('"', start) - start);
            if (std::filesystem::exists(folder / file))
                job.options.files.emplace_back(file, vxtest::ReadFileBytes(folder / file));
        }
        return job;
    }
    // The scene as "Output .pov file" writes it, rendered at the view's size,
    // with the files (name and bytes) beside it that the scene includes.
    Image Rendered(const std::string& name, const std::vector<std::pair<std::string, std::string>>& besides = {})
    {
        vxtest::PovRayJob job = SceneJob();
        job.options.files.insert(job.options.files.begin(), besides.begin(), besides.end());
        const std::string& scene = job.scene;
        const wxSize size = View().GetClientSize();
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, job.options);
        EXPECT_TRUE(run.Succeeded()) << run.Describe() << "\n" << scene;
        Image image{run.width, run.height, run.rgb};
        vxtest::DumpViewPixels(UpsideDown(image), size, name + "-pov");
        return image;
    }
    static Picture UpsideDown(const Image& image)
    {
        Picture rows(image.rgb.size());
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.At(0, image.height - 1 - y), image.width * 3,
                        &rows[static_cast<size_t>(y) * image.width * 3]);
        return rows;
    }
    // The object's footprint in the view and in the render: each picture
    // with it against the same picture with the entry switched off.
    void Footprints(FilterBase_cls& entry, const std::string& name, Footprint& inView, Footprint& inRender,
                    Image& view, Image& render)
    {
        entry.GetData()->SetValid(false);
        const Image viewWithout = Settled(name + "-without");
        const Image renderWithout = Rendered(name + "-without");
        entry.GetData()->SetValid(true);
        view = Settled(name);
        render = Rendered(name);
        ASSERT_EQ(view.width, render.width);
        ASSERT_EQ(view.height, render.height);
        inView = FootprintOf(view, viewWithout);
        inRender = FootprintOf(render, renderWithout);
    }
    // The object lies at the same place in both pictures.
    static void ExpectSamePlace(const Footprint& inView, const Footprint& inRender, int minimum, double within)
    {
        ASSERT_GT(inView.count, minimum) << "the view shows the object";
        ASSERT_GT(inRender.count, minimum) << "POV-Ray renders the object";
        EXPECT_NEAR(inRender.cx, inView.cx, within);
        EXPECT_NEAR(inRender.cy, inView.cy, within);
    }
    PovObject_cls* AddKind(uint32_t kind)
    {
        for (int id = cmd::AddPrimitiveFirst; id <= cmd::AddPrimitiveLast; ++id)
            if (FrameMain_cls::GetPrimitiveKind(id) == kind) return AddFromMenu<PovObject_cls>(id);
        ADD_FAILURE() << "no menu item adds kind " << kind;
        return nullptr;
    }
    static void Place(PovObject_cls& object, double size, double turnAboutY)
    {
        const double placement[11] = {0, 0, 0, size, size, size, 0, 0, turnAboutY, 0, 1};
        object.GetParameter()->ClearKeys(placement);
    }
};

// The cases form several suites, by what they show, so that the test binary's
// groups run them side by side: as one suite they outlasted every other group.
class MeshesBesideRender : public ViewBesideRender {};
class ObjectsBesideRender : public ViewBesideRender {};
class MirroredBesideRender : public ViewBesideRender {};
// In the window as the fixture makes it: the footprints' tolerances were
// set for that view.
class DensityBesideRender : public ViewBesideRender {
protected:
    DensityBesideRender() { leastWindowWidth = 0; }
};

} // namespace beside_render
