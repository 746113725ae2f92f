// A 256^3 8-bit frame (the blob volume) turned into textures by our steps,
// against the plain OpenGL calls on the same bytes in the same context.
//
// Ours: a blocking generation and a blocking upload (or, for the stepped
// case, non-blocking steps until both finish, their times summed), ending
// with glFinish; the deletion between runs is not timed. Reference: the
// faster of glTexImage3D into a new texture and glTexSubImage3D into one
// allocated beforehand (slices: 3 x 256 glTexImage2D into new names or
// glTexSubImage2D into allocated ones), each ending with glFinish. The RGBA
// reference uploads a prepared RGBA buffer, so the case shows what building
// the texels from the voxels costs.
//
// Ours is timed as the current frame, which keeps its textures over the
// deletion and writes the new texels into them (as when the shown frame is
// filtered or coloured again); each case's "_new_frame" line times a frame
// that gets new textures against the plain upload into new ones.
//
// RGBA texels. A frame prepared before it is shown (the idle preparation,
// prefetching, playback) has its texels made by its texel job on a thread of
// its own; the GUI thread's steps then copy them. tex_upload_3d_rgba_256
// times those steps, as the reference's prepared buffer costs it nothing;
// job_ms= tells what the job took on its own thread, off the clock. The
// "_at_paint" lines time a frame painted before any job made its texels:
// they are made on the worker pool while the calling thread uploads them
// (threads= tells how many threads the machine gives it).
//
// One more line compares the two ways of turning voxels into RGBA texels
// through the colour table, both into a new texture: our slab-by-slab
// expansion on the CPU and OpenGL's colour-index upload through pixel maps.
//
// Contenders run alternately, round by round, so a load that comes and goes
// on a shared machine weighs on all alike; medians of the runs. The faster
// reference writes into the same storage every run, as the current frame
// does, so the two compare the work and not the allocator.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "BenchReport.h"
#include "core/DF3Frame.h"
#include "platform/GLEntryPoints.h"
#include "render/FrameTextureGL.h"
#include "render/PreviewProperty.h"
#include "render/PreviewVolumeDrawer.h"
#include "render/TexelSlabs.h"
#include "render/VoxelColorLUT.h"
#include "support/BenchGLContext.h"
#include "support/BlobVolume.h"

namespace {

constexpr int kSize = 256;
constexpr int kRuns = 15;
// Fewer for runs that allocate a new 64 MB texture each, which take a second.
constexpr int kLargeNewRuns = 5;

double Seconds(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// An untimed preparation and a timed body.
struct Contender {
    std::function<void()> prepare;
    std::function<void()> body;
    std::vector<double> times;
};

// Runs every contender once to warm up, then `kRuns` rounds; each round
// starts with the next contender, so none always follows the same one.
void RunRounds(std::vector<Contender*> contenders, int runs = kRuns)
{
    for (int round = 0; round <= runs; ++round) {
        for (size_t turn = 0; turn < contenders.size(); ++turn) {
            Contender* c = contenders[(turn + static_cast<size_t>(round)) % contenders.size()];
            if (c->prepare) c->prepare();
            glFinish();
            const double seconds = Seconds(c->body);
            if (round > 0) c->times.push_back(seconds);
        }
    }
}

void SetTexParameters(GLenum target, GLint filter)
{
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP);
    if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP);
}

void DeleteNames(std::vector<GLuint>& names)
{
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    names.clear();
}

// The plain 3D upload of prepared texels: into a new texture each run, or
// into one texture allocated once before the clock starts.
class Plain3D {
public:
    Plain3D(GLenum format, const unsigned char* texels) : format_(format), texels_(texels)
    {
        fresh.prepare = [this] { DeleteNames(freshName_); };
        fresh.body = [this] { Upload(freshName_, texels_); };
        allocated.prepare = [this] {
            if (allocatedName_.empty()) Upload(allocatedName_, nullptr);
        };
        allocated.body = [this] {
            glBindTexture(GL_TEXTURE_3D, allocatedName_[0]);
            glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, kSize, kSize, kSize, format_, GL_UNSIGNED_BYTE, texels_);
        };
    }
    ~Plain3D()
    {
        DeleteNames(freshName_);
        DeleteNames(allocatedName_);
    }
    double Best() const { return std::min(Median(fresh.times), Median(allocated.times)); }

    Contender fresh;
    Contender allocated;

private:
    void Upload(std::vector<GLuint>& name, const unsigned char* texels)
    {
        name.assign(1, 0);
        glGenTextures(1, name.data());
        glBindTexture(GL_TEXTURE_3D, name[0]);
        SetTexParameters(GL_TEXTURE_3D, GL_NEAREST);
        glTexImage3D(GL_TEXTURE_3D, 0, format_, kSize, kSize, kSize, 0, format_, GL_UNSIGNED_BYTE, texels);
    }
    GLenum format_;
    const unsigned char* texels_;
    std::vector<GLuint> freshName_;
    std::vector<GLuint> allocatedName_;
};

// The plain slice stacks: 3 x 256 alpha slices from the frame's three
// blocks, into new names each run or into names allocated once.
class PlainSlices {
public:
    explicit PlainSlices(const DF3Frame_cls& frame) : frame_(frame)
    {
        fresh.prepare = [this] { DeleteNames(freshNames_); };
        fresh.body = [this] { Upload(freshNames_, true); };
        allocated.prepare = [this] {
            if (allocatedNames_.empty()) Upload(allocatedNames_, false);
        };
        allocated.body = [this] {
            ForEachSlice(allocatedNames_, [](GLuint name, const unsigned char* slice) {
                glBindTexture(GL_TEXTURE_2D, name);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_ALPHA, GL_UNSIGNED_BYTE, slice);
            });
        };
    }
    ~PlainSlices()
    {
        DeleteNames(freshNames_);
        DeleteNames(allocatedNames_);
    }
    double Best() const { return std::min(Median(fresh.times), Median(allocated.times)); }

    Contender fresh;
    Contender allocated;

private:
    void Upload(std::vector<GLuint>& names, bool withTexels)
    {
        names.assign(3 * kSize, 0);
        ForEachSlice(names, [withTexels](GLuint& name, const unsigned char* slice) {
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            SetTexParameters(GL_TEXTURE_2D, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kSize, kSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                         withTexels ? slice : nullptr);
        });
    }
    template <typename Work>
    void ForEachSlice(std::vector<GLuint>& names, Work work)
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int axis = 0; axis < 3; ++axis)
            for (int slice = 0; slice < kSize; ++slice)
                work(names[static_cast<size_t>(axis * kSize + slice)],
                     frame_.GetSliceBlock(axis) + size_t{kSize} * kSize * slice);
    }
    const DF3Frame_cls& frame_;
    std::vector<GLuint> freshNames_;
    std::vector<GLuint> allocatedNames_;
};

// Our steps on the frame: blocking, or non-blocking until done. The current
// frame keeps its textures over the deletion and writes into them again; a
// new frame gets new ones.
Contender OurSteps(DF3Frame_cls& frame, bool blocking, bool current, std::vector<double>* madeAhead = nullptr)
{
    Contender ours;
    ours.prepare = [&frame, current, madeAhead] {
        frame.DeleteTexturesStep(true, current);
        if (!madeAhead) return;
        // The preparation's first upload step starts the texel job; the
        // GUI thread is free until the job is complete.
        frame.GenTexturesStep(true, current);
        const auto start = std::chrono::steady_clock::now();
        if (frame.UploadTexturesStep(false) || frame.texelJob.GetBytes() == 0) {
            std::fprintf(stderr, "bench_tex_upload: no texel job was started\n");
            std::exit(1);
        }
        while (!frame.texelJob.IsReady()) std::this_thread::sleep_for(std::chrono::microseconds(50));
        madeAhead->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    ours.body = [&frame, blocking, current] {
        while (!frame.GenTexturesStep(blocking, current)) {
        }
        while (!frame.UploadTexturesStep(blocking)) {
        }
    };
    return ours;
}

// The case's line (the current frame against the faster plain call) and its
// new-frame line (a new texture against glTexImage3D or glTexImage2D into
// new names).
// With `madeAhead`, the frame's texel job makes the texels before the clock
// starts, and the lines tell its median time as job_ms=.
template <typename Plain>
void RunCase(const std::string& caseName, DF3Frame_cls& frame, bool blocking, Plain& plain, vxbench::Facts facts,
             int newFrameRuns = kRuns, bool madeAhead = false)
{
    std::vector<double> jobTimes;
    auto withJob = [&](vxbench::Facts lineFacts) {
        if (madeAhead) lineFacts.push_back({"job_ms", std::to_string(1000 * Median(jobTimes))});
        jobTimes.clear();
        return lineFacts;
    };
    Contender current = OurSteps(frame, blocking, true, madeAhead ? &jobTimes : nullptr);
    plain.fresh.times.clear();
    plain.allocated.times.clear();
    RunRounds({&current, &plain.fresh, &plain.allocated});
    vxbench::Report(caseName, Median(current.times), plain.Best(), withJob(facts));
    frame.DeleteTexturesStep(true, false);
    if (newFrameRuns == 0) return;

    Contender fresh = OurSteps(frame, blocking, false, madeAhead ? &jobTimes : nullptr);
    plain.fresh.times.clear();
    RunRounds({&fresh, &plain.fresh}, newFrameRuns);
    vxbench::Report(caseName + "_new_frame", Median(fresh.times), Median(plain.fresh.times), withJob(facts));
    frame.DeleteTexturesStep(true, false);
}

} // namespace

int main()
{
    wxInitializer initializer;
    if (!vxbench::MakeGLContext(64, 64, false)) {
        std::fprintf(stderr, "bench_tex_upload: no GLX context (run under xvfb-run)\n");
        return 1;
    }
    platform::LoadGLEntryPoints();

    const std::vector<unsigned char> voxels = vxbench::BlobVolume(kSize);
    const auto path = vxbench::WriteBlobDf3(voxels, kSize, "tex");
    DF3Frame_cls frame;
    const wxString name = wxString::FromUTF8(path.string());
    frame.SetSource(name, name, 0);
    if (!frame.ReadHeader(nullptr) || !frame.AllocVolume() || !frame.AllocXY()) return 1;
    frame.ReadBodyStep(true, nullptr);
    frame.ConstructXY(true);
    std::filesystem::remove(path);

    PreviewProperty_cls settings(nullptr, nullptr);
    PreviewVolumeDrawer_cls drawer;
    SetVolumeDrawer(&drawer);
    FrameTextureGL_cls backend(nullptr);
    SetFrameTextureBackend(&backend);

    const uint64_t voxelCount = voxels.size();
    const std::string threads = std::to_string(TexelThreadCount());
    auto megabytes = [voxelCount](uint64_t bytesPerVoxel) { return std::to_string(bytesPerVoxel * voxelCount >> 20); };
    settings.use3DTexture = 1;
    {
        settings.textureType.value = 0;
        Plain3D plain(GL_ALPHA, frame.volume.get());
        RunCase("tex_upload_3d_alpha_256", frame, true, plain, {{"mode", "3d_alpha"}, {"mb", megabytes(1)}});
    }
    {
        settings.textureType.value = 2;
        const VoxelColorLUT table = BuildVoxelColorLUT(0);
        std::vector<unsigned char> rgba(4 * voxelCount);
        FillIndexedRGBA(rgba.data(), frame.volume.get(), voxelCount, table);
        Plain3D plain(GL_RGBA, rgba.data());
        // The colour-index way: OpenGL maps each voxel through four pixel
        // maps while it takes them, into a new texture.
        GLuint mapped = 0;
        Contender pixelMaps{[&] { glDeleteTextures(1, &mapped); },
                            [&] {
                                float maps[4][256];
                                for (int k = 0; k < 256; ++k)
                                    for (int c = 0; c < 4; ++c) maps[c][k] = table.entries[k][c] / 255.0f;
                                glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 256, maps[0]);
                                glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 256, maps[1]);
                                glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 256, maps[2]);
                                glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 256, maps[3]);
                                glPixelTransferi(GL_MAP_COLOR, 1);
                                glGenTextures(1, &mapped);
                                glBindTexture(GL_TEXTURE_3D, mapped);
                                SetTexParameters(GL_TEXTURE_3D, GL_NEAREST);
                                glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, kSize, kSize, kSize, 0, GL_COLOR_INDEX,
                                             GL_UNSIGNED_BYTE, frame.volume.get());
                                glPixelTransferi(GL_MAP_COLOR, 0);
                            },
                            {}};
        Contender ourNew = OurSteps(frame, true, false);
        RunRounds({&ourNew, &pixelMaps}, kLargeNewRuns);
        glDeleteTextures(1, &mapped);
        vxbench::Report("tex_rgba_index_expansion_256", Median(ourNew.times), Median(pixelMaps.times),
                        {{"ours", "cpu_table_slabs"}, {"ref", "pixel_maps"}, {"mb", megabytes(4)}, {"threads", threads}});
        frame.DeleteTexturesStep(true, false);
        RunCase("tex_upload_3d_rgba_256", frame, true, plain, {{"mode", "3d_rgba_made_ahead"}, {"mb", megabytes(4)}},
                kLargeNewRuns, true);
        RunCase("tex_upload_3d_rgba_256_at_paint", frame, true, plain,
                {{"mode", "3d_rgba"}, {"mb", megabytes(4)}, {"threads", threads}}, 0);
        // As on machines of one and two cores.
        for (int fewer : {2, 1}) {
            SetTexelThreadCount(fewer);
            RunCase("tex_upload_3d_rgba_256_at_paint_" + std::to_string(fewer) + "_thread" + (fewer > 1 ? "s" : ""),
                    frame, true, plain, {{"mode", "3d_rgba"}, {"mb", megabytes(4)}, {"threads", std::to_string(fewer)}},
                    0);
        }
        SetTexelThreadCount(0);
    }
    settings.use3DTexture = 0;
    for (bool blocking : {true, false}) {
        PlainSlices plain(frame);
        RunCase(blocking ? "tex_upload_slices_256" : "tex_upload_slices_steps_256", frame, blocking, plain,
                {{"mode", blocking ? "slices" : "slices_25ms_steps"}, {"mb", megabytes(3)}});
    }
    SetFrameTextureBackend(nullptr);
    SetVolumeDrawer(nullptr);
    return 0;
}
