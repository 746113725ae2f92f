// Image-sequence output: 60 frames of an 800 x 600 OpenGL window, each a
// noisy gradient of its own, saved as 640 x 480 PNG files from the centre.
//
// ours: the program's path, view 0's picture read back as the view reads it
// (the whole window, BGRA) and handed to ImgSequence_cls::SaveFrame, whose
// ring of four writers encodes and writes while the next frames are drawn;
// timed until the last writer has ended.
// ref: the plain loop that is the limit of one thread, frame after frame:
// glReadPixels of the same region, wxImage's PNG encoding with the same
// options, one plain write of the file.
//
// Both loops draw the same frames. Every file of ours must decode to the
// reference's pixels, else the benchmark exits non-zero.
//
// Run under xvfb-run; prints
//   BENCH image_sequence_640x480 ours=<s/frame> ref=<s/frame> ratio=... fps=<1/ours>
//         draw_and_read=<s/frame> writers=4 cores=<n>
// draw_and_read is the part of every frame no writer can take over: drawing
// it and reading it back on the GUI thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include "BenchReport.h"
#include "support/BenchGLContext.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"
#include "view/ViewHost.h"

namespace fs = std::filesystem;

namespace {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kOutputWidth = 640;
constexpr int kOutputHeight = 480;
constexpr int kFrames = 60;

// A gradient across the window with noise on top, different for every frame
// so that no two files compress alike. RGBA, bottom row first.
std::vector<std::vector<uint8_t>> MakeFrames()
{
    std::vector<std::vector<uint8_t>> frames(kFrames);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> noise(-24, 24);
    for (int f = 0; f < kFrames; ++f) {
        std::vector<uint8_t>& rgba = frames[static_cast<size_t>(f)];
        rgba.resize(static_cast<size_t>(kViewWidth) * kViewHeight * 4);
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * kViewWidth + x) * 4];
                const int base[3] = {x * 255 / kViewWidth, y * 255 / kViewHeight, (f * 4 + x / 8) % 256};
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::clamp(base[c] + noise(random), 0, 255));
                p[3] = 255;
            }
    }
    return frames;
}

void Draw(const std::vector<uint8_t>& rgba)
{
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, kViewWidth, kViewHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(kViewWidth, kViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// As the view reads its picture back: the whole window, BGRA.
ViewImage ReadView()
{
    ViewImage image;
    image.width = kViewWidth;
    image.height = kViewHeight;
    image.pixels.resize(static_cast<size_t>(kViewWidth) * kViewHeight * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kViewWidth, kViewHeight, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

std::string FrameName(const fs::path& dir, int f)
{
    char name[32];
    std::snprintf(name, sizeof name, "Preview%04d.png", f);
    return (dir / name).string();
}

double RunOurs(const std::vector<std::vector<uint8_t>>& frames, const fs::path& dir)
{
    SnapshotSaver saver;
    ImgSequence_cls sequence(nullptr);
    sequence.SetPath(wxString::FromUTF8((dir / "Preview%04d.png").string()));
    sequence.outputWidth = kOutputWidth;
    sequence.outputHeight = kOutputHeight;
    sequence.StartRun();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        Draw(frames[static_cast<size_t>(f)]);
        sequence.SaveFrame(saver, ReadView(), f, 0);
        sequence.NoteFrameSaved(f);
    }
    saver.Shutdown();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (saver.TakeSequenceFailures() != 0) std::fprintf(stderr, "ours: frames failed\n");
    return seconds;
}

double RunReference(const std::vector<std::vector<uint8_t>>& frames, const fs::path& dir)
{
    const int x = (kViewWidth - kOutputWidth) / 2;
    const int y = (kViewHeight - kOutputHeight) / 2;
    std::vector<uint8_t> rgb(static_cast<size_t>(kOutputWidth) * kOutputHeight * 3);
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        Draw(frames[static_cast<size_t>(f)]);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, kOutputWidth, kOutputHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        wxImage image(kOutputWidth, kOutputHeight, rgb.data(), true);
        const wxImage upright = image.Mirror(false);
        wxMemoryOutputStream encoded;
        upright.SaveFile(encoded, wxBITMAP_TYPE_PNG);
        std::string bytes(encoded.GetSize(), '\0');
        encoded.CopyTo(bytes.data(), bytes.size());
        std::ofstream(FrameName(dir, f), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What no writer can take off the GUI thread: drawing the frame and reading
// it back as the view does.
double RunDrawAndRead(const std::vector<std::vector<uint8_t>>& frames)
{
    const auto start = std::chrono::steady_clock::now();
    size_t sum = 0;
    for (int f = 0; f < kFrames; ++f) {
        Draw(frames[static_cast<size_t>(f)]);
        sum += ReadView().pixels[static_cast<size_t>(f)];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return sum == static_cast<size_t>(-1) ? 0.0 : seconds;
}

bool SamePictures(const fs::path& ours, const fs::path& ref)
{
    for (int f = 0; f < kFrames; ++f) {
        wxImage a, b;
        if (!a.LoadFile(wxString::FromUTF8(FrameName(ours, f)), wxBITMAP_TYPE_PNG) ||
            !b.LoadFile(wxString::FromUTF8(FrameName(ref, f)), wxBITMAP_TYPE_PNG)) {
            std::fprintf(stderr, "frame %d: a file does not decode\n", f);
            return false;
        }
        if (a.GetSize() != b.GetSize() ||
            !std::equal(a.GetData(), a.GetData() + static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3, b.GetData())) {
            std::fprintf(stderr, "frame %d: the pictures differ\n", f);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) return 2;
    wxInitAllImageHandlers();
    if (!vxbench::MakeGLContext(kViewWidth, kViewHeight, true)) {
        std::fprintf(stderr, "no OpenGL context (run under xvfb-run)\n");
        return 2;
    }
    const std::vector<std::vector<uint8_t>> frames = MakeFrames();
    const fs::path root = fs::temp_directory_path() / ("voxlume-bench-sequence-" + std::to_string(::getpid()));
    const fs::path oursDir = root / "ours";
    const fs::path refDir = root / "ref";
    fs::create_directories(oursDir);
    fs::create_directories(refDir);

    // Alternating runs, the median of three of each: a load that comes and
    // goes on a shared machine weighs on both alike.
    std::vector<double> ours, ref, floor;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(RunOurs(frames, oursDir));
        ref.push_back(RunReference(frames, refDir));
        floor.push_back(RunDrawAndRead(frames));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(ref.begin(), ref.end());
    std::sort(floor.begin(), floor.end());
    const double oursPerFrame = ours[1] / kFrames;
    const double refPerFrame = ref[1] / kFrames;
    const bool same = SamePictures(oursDir, refDir);
    fs::remove_all(root);

    const unsigned cores = std::thread::hardware_concurrency();
    vxbench::Report("image_sequence_640x480", oursPerFrame, refPerFrame,
                    {{"fps", std::to_string(1.0 / oursPerFrame)},
                     {"draw_and_read", std::to_string(floor[1] / kFrames)},
                     {"writers", std::to_string(SnapshotSaver::kRingSize)},
                     {"cores", std::to_string(cores)}});
    return same ? 0 : 1;
}
