#pragma once
// Lets the real POV-Ray parse and render a scene text, small and fast.
//
// Every test of code that writes POV-Ray text checks its output this way
// rather than by comparing strings alone: only POV-Ray knows whether a scene
// parses, and only the rendered pixels show that it means what we meant.
//
// What RenderWithPovRay does:
//   1. makes a fresh folder /tmp/voxlume-pov-XXXXXX and writes the scene into
//      it as "scene.pov", together with the extra files of the options (DF3
//      volumes, images, include files; names relative to the folder, blanks
//      and backslashes allowed);
//   2. runs /usr/bin/povray through platform::Process (argument vector, no
//      shell) with the folder as working directory:
//          +Iscene.pov +Oscene.png +W<w> +H<h> -D +FN +Q9 -A +WT2 File_Gamma=1.0
//      plus the extra arguments of the options. HOME points at the folder and
//      POVINI is removed, so no user's povray.ini or povray.conf changes the
//      run (POV-Ray then notes on its error stream that it found no user
//      configuration file; that line is harmless). The system povray.conf
//      still restricts file access to the working directory, /tmp and the
//      include folders: give extra files relative names;
//   3. collects the exit status and everything POV-Ray printed (banner,
//      options, #debug output, warnings, errors, statistics: standard output
//      and error interleaved in one text), decodes the PNG with wxImage, and
//      removes the folder (set VOXLUME_KEEP_POV=1 to keep it for a look).
//      Before that it keeps the files the run left in the folder (those it
//      did not write itself: the output picture under whatever name and type
//      the options chose, caches, logs) in `leftFiles`.
//
// Pixels: with File_Gamma=1.0 (the default here, `linearOutput`) and a scene
// that says `global_settings { assumed_gamma 1.0 }`, a colour component c
// comes out as round(255 c); with POV-Ray's own sRGB output gamma 0.5 becomes
// about 188. Rows run top to bottom as in the picture; (0, 0) is top left.
// A background { rgb <r,g,b> } fills every pixel no object covers.
//
// Typical use:
//     const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
//     ASSERT_TRUE(run.Succeeded()) << run.Describe();
//     EXPECT_EQ(run.Pixel(16, 16), (vxtest::Rgb{255, 0, 0}));
// and for text that POV-Ray echoes: `#debug concat("<<", S, ">>\n")` in the
// scene, then run.Between("<<", ">>").
//
// The run has a time limit (the child is ended when it is over); a missing
// POV-Ray shows as a run that did not start, with the reason in Describe().
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Process.h"

namespace vxtest {

using Rgb = std::array<int, 3>;

struct PovRayRunOptions {
    int width = 32;
    int height = 32;
    bool linearOutput = true; // File_Gamma=1.0
    // Files written into the folder before the run: relative name, bytes.
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> extraArguments;
    int timeoutSeconds = 120;
};

struct PovRayRun {
    platform::ProcessResult process;
    bool timedOut = false;
    std::string messages; // standard output and error, interleaved
    int width = 0;        // of the decoded PNG; 0 when there is none
    int height = 0;
    std::vector<unsigned char> rgb; // 3 bytes per pixel, row by row from the top
    std::filesystem::path keptFolder; // only with VOXLUME_KEEP_POV=1
    // Files POV-Ray added to the folder, by name (sorted), with their bytes.
    std::vector<std::pair<std::string, std::string>> leftFiles;

    int ExitCode() const { return process.exitCode; }
    // Started, exited with status 0 and left a PNG.
    bool Succeeded() const { return process.Succeeded() && !timedOut && width > 0; }
    // {-1, -1, -1} outside the picture.
    Rgb Pixel(int x, int y) const;
    // The messages between the first `open` and the next `close` after it;
    // empty when the markers are not there.
    std::string Between(const std::string& open, const std::string& close) const;
    // The names of leftFiles, blank-separated, for assertion output.
    std::string LeftFileNames() const;
    // The bytes of a left file; null when the run left none of that name.
    const std::string* LeftFile(const std::string& name) const;
    // Exit status, start error and the messages, for assertion output.
    std::string Describe() const;
    // The lines of the messages that warn about the scene (its parse, its
    // colours, its objects), empty when POV-Ray had nothing to say; the
    // banner's line about the warning stream is none of them.
    std::string Warnings() const;
};

inline constexpr const char* kPovRayExecutable = "/usr/bin/povray";

PovRayRun RenderWithPovRay(const std::string& scene, const PovRayRunOptions& options = {});

// Many scenes, each run as RenderWithPovRay runs one, `together` of them at
// a time: POV-Ray spends most of a tiny render waiting on its own start and
// end, so small runs side by side cost little more than one. The runs come
// back in the order of the jobs.
struct PovRayJob {
    std::string scene;
    PovRayRunOptions options;
};
std::vector<PovRayRun> RenderAllWithPovRay(const std::vector<PovRayJob>& jobs, std::size_t together);

// The bytes of a 2 x 2 PNG of one colour, for image maps in test scenes.
std::string SolidPngBytes(unsigned char r, unsigned char g, unsigned char b);
// Likewise a 2 x 2 Radiance HDR and an uncompressed OpenEXR picture (32-bit
// float channels), whose texels may hold values above 1. The HDR keeps
// channels exactly when they are a small mantissa times a power of two
// (3.0, 1.5, 0.25 ...).
std::string SolidHdrBytes(float r, float g, float b);
std::string SolidExrBytes(float r, float g, float b);

} // namespace vxtest
