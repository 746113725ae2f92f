// Photons and radiosity: their blocks, the object modifiers, the cache-file
// lines of the .ini, and POV-Ray running them, the cache saved by one run and
// loaded by the next.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "support/PovRayCheck.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder of its own under /tmp, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/voxlume-rad-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchFolder()
    {
        // With an error code remove_all does not throw on a file system error. An exception
        // leaving a destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(path, error);
    }
    wxString Wx() const { return wxString::FromUTF8(path.string()); }
    fs::path path;
};

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // which the cache test checks for.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The number after one of POV-Ray's statistics labels; -1 when the line is missing.
int Statistic(const std::string& messages, const std::string& label)
{
    const size_t at = messages.find(label);
    // atoi skips the blanks after the label and stops at the first character that is no digit. The
    // label has to include its colon, or the conversion would start there and give 0.
    return at == std::string::npos ? -1 : std::atoi(messages.c_str() + at + label.size());
}

TEST(PovPhotons, BlockAndObjectModifiers)
{
    PovPhotonPage_cls page;
    EXPECT_EQ(page.WritePhotons(), "");
    // With photons off even a half transparent, reflecting object gets no modifier.
    EXPECT_EQ(page.WriteObjectPhotons(0.5, 0.5, 0.5, false), "");

    page.type.value = 1;
    EXPECT_EQ(page.WritePhotons(),
              "\tphotons {\n\t\tcount 20000\n\t\tautostop 0\n\t\tjitter 0.4\n\t\tmax_trace_level 5\n\t}\n");

    struct Case {
        double alpha, reflection, reflectionAlt;
        bool noTarget;
        const char* expected;
    };
    // Reflection goes by both amounts together: 0.05 and 0.25, mean 0.15, switch it on, while 0.05
    // and 0.15, mean 0.10, do not. The larger amount alone cannot decide, as 0.15 appears in both
    // an "on" and an "off" row. Refraction is on for an alpha below 1, and a nearly clear object
    // (0.05) stops collecting. The target needs reflection or refraction, and noTarget turns off
    // only the target.
    const Case cases[] = {
        {1.0, 0.0, 0.0, false, "target off reflection off refraction off collect on "},
        {1.0, 0.15, 0.15, false, "target on reflection on refraction off collect on "},
        {0.8, 0.0, 0.0, false, "target on reflection off refraction on collect on "},
        {0.05, 0.0, 0.0, false, "target on reflection off refraction on collect off "},
        {0.5, 0.5, 0.5, true, "target off reflection on refraction on collect on "},
        {1.0, 0.05, 0.25, false, "target on reflection on refraction off collect on "},
        {1.0, 0.05, 0.15, false, "target off reflection off refraction off collect on "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.WriteObjectPhotons(c.alpha, c.reflection, c.reflectionAlt, c.noTarget),
                  std::string("\tphotons{ ") + c.expected + "}\n")
            << c.alpha << " " << c.reflection << " " << c.reflectionAlt;
}

TEST(PovPhotonsRender, GlassTargetCastsPhotons)
{
    PovPhotonPage_cls page;
    page.type.value = 1;
    page.count.value = 2;
    // A glass sphere over a white floor that collects but is no target.
    const auto scene = [&page](bool sphereIsTarget) {
        // The photon block belongs inside global_settings and the modifiers inside each object,
        // hence the closing braces added after each call. The sphere's alpha 0.1 matches its
        // filter of 0.9.
        return "#version 3.7;\nglobal_settings { assumed_gamma 1.0\n" + page.WritePhotons() +
               "}\n"
               "background { rgb 0 }\n"
               "camera { location <0,4,-4> look_at <0,0,0> angle 40 }\n"
               "light_source { <0,10,0> rgb 1 }\n"
               "plane { y, -1 pigment { rgb 1 }\n" +
               page.WriteObjectPhotons(1.0, 0.0, 0.0, true) +
               "}\n"
               "sphere { 0, 1 pigment { rgbf <1,1,1,0.9> } interior { ior 1.5 }\n" +
               page.WriteObjectPhotons(0.1, 0.0, 0.0, !sphereIsTarget) + "}\n";
    };
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene(true));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_GT(Statistic(run.messages, "Surface photons stored:"), 0) << run.Describe();

    // The second scene differs only in the sphere's target flag, so a change in the stored photons
    // comes from that flag.
    const vxtest::PovRayRun untargeted = vxtest::RenderWithPovRay(scene(false));
    ASSERT_TRUE(untargeted.Succeeded()) << untargeted.Describe();
    // Zero and the -1 for a missing statistics line both count as no photons stored.
    EXPECT_LE(Statistic(untargeted.messages, "Surface photons stored:"), 0) << untargeted.Describe();
}

TEST(PovRadiosity, BlockFollowsTheSettings)
{
    PovRadiosityPage_cls page(nullptr);
    EXPECT_EQ(page.WriteRadiosity(), "");
    // With radiosity off the .ini part is empty too, although a folder is given.
    EXPECT_EQ(page.WriteRadiosityIni(wxT("/work/POV"), false), "");

    page.type.value = 1;
    // The ambient_light line stands after the brace that closes the radiosity block, since it is a
    // setting of global_settings itself.
    EXPECT_EQ(page.WriteRadiosity(), "\tradiosity {\n\t\talways_sample off\n\t\tpretrace_start 0.080000\n"
                                     "\t\tpretrace_end 0.040000\n\t\tcount 35\n\t\tnearest_count 5\n"
                                     "\t\terror_bound 1.800000\n\t\tminimum_reuse 0.015000\n"
                                     "\t\trecursion_limit 3\n\t\tnormal on\n\t}\n\tambient_light 0\n");
    EXPECT_EQ(page.WriteRadiosityIni(wxT("/work/POV"), false),
              "Radiosity_Vain_Pretrace=off\nHigh_Reproducibility=off\n");

    // Type 2 differs from type 1 in always_sample, which goes from off to on.
    page.type.value = 2;
    page.media.flag = true;
    page.normal.flag = false;
    page.zeroAmbient.flag = false;
    page.highReproduce.value = 1;
    const std::string full = page.WriteRadiosity();
    EXPECT_TRUE(Contains(full, "\t\talways_sample on\n\t\tpretrace_start"));
    // The text runs from recursion_limit to the closing brace, so it also shows that media stands
    // where "normal on" stood and that nothing follows it.
    EXPECT_TRUE(Contains(full, "\t\trecursion_limit 3\n\t\tmedia on\n\t}\n"));
    EXPECT_FALSE(Contains(full, "normal on"));
    EXPECT_FALSE(Contains(full, "ambient_light"));
    EXPECT_TRUE(Contains(page.WriteRadiosityIni(wxT("/work/POV"), false), "High_Reproducibility=on\n"));

    // Choices from an edited file stay within their tables.
    ASSERT_TRUE(page.ReadConfig(wxT("PovRadiosityType=7")));
    ASSERT_TRUE(page.ReadConfig(wxT("PovRadHighReproduce=5")));
    // 7 is taken as the last type, 2, and 5 as the last reproducibility choice, 1, so both give
    // the same lines as the valid settings above.
    EXPECT_TRUE(Contains(page.WriteRadiosity(), "\t\talways_sample on\n"));
    EXPECT_TRUE(Contains(page.WriteRadiosityIni(wxT("/work/POV"), false), "High_Reproducibility=on\n"));
}

TEST(PovRadiosity, CachePathLinesAndChecks)
{
    ScratchFolder work;
    const wxString dir = work.Wx();
    PovRadiosityPage_cls page(nullptr);
    page.type.value = 1;

    // Saving into the working directory: written relative, joined either way.
    page.reuse.value = 1;
    for (const wxString& joint : {wxString(wxT("/")), wxString(wxT("\\"))}) {
        // Both separators are tried because the folder has to be recognised as the working
        // directory whichever one joins the name to it. Only then can the path be shortened to
        // "./".
        page.cachePath.SetValue(dir + joint + wxT("radiosity.txt"));
        EXPECT_TRUE(page.CheckCachePath()) << joint;
        EXPECT_EQ(page.WriteRadiosityIni(dir, false),
                  "Radiosity_File_Name=\"./radiosity.txt\"\nRadiosity_To_File=on\n"
                  "Radiosity_Vain_Pretrace=off\nHigh_Reproducibility=off\n")
            << joint;
    }
    page.cachePath.SetValue(dir + wxT("/radiosity.txt"));
    // With the second argument true the same file is written with its full path instead of "./".
    EXPECT_TRUE(Contains(page.WriteRadiosityIni(dir, true), "Radiosity_File_Name=\"" + work.path.string() +
                                                                "/radiosity.txt\"\n"));
    // A slash at the end of the working directory must not spoil the comparison with the cache
    // file's folder.
    EXPECT_TRUE(Contains(page.WriteRadiosityIni(dir + wxT("/"), false), "Radiosity_File_Name=\"./radiosity.txt\""));

    // The second eye of a stereo pair adds its samples to the first eye's.
    EXPECT_EQ(page.WriteRadiosityIni(dir, false, true),
              "Radiosity_File_Name=\"./radiosity.txt\"\nRadiosity_From_File=on\nRadiosity_To_File=on\n"
              "Radiosity_Vain_Pretrace=off\nHigh_Reproducibility=off\n");
    // A name without a folder lies in the program's folder, as a relative path does.
    page.cachePath.SetValue(wxT("cache.rca"));
    EXPECT_TRUE(page.CheckCachePath());
    // The current folder is not the working directory passed in, so the name is written out in
    // full. "./cache.rca" would mean a file in the scratch folder.
    EXPECT_TRUE(Contains(page.WriteRadiosityIni(dir, false),
                         "Radiosity_File_Name=\"" + (fs::current_path() / "cache.rca").string() + "\"\n"));
    // Cutting the path at its last slash leaves nothing in front of it, and that has to be taken
    // as the root, not as a missing folder.
    page.cachePath.SetValue(wxT("/cache.rca"));
    EXPECT_TRUE(page.CheckCachePath()) << "the root folder is there";

    // Paths that cannot be used leave the file line out; To/From stays.
    struct Case {
        uint32_t reuse;
        wxString path;
        const char* kept;
    };
    // Saving needs an existing folder and a real file name, loading needs the file itself. The
    // fourth row counts on radiosity.txt not being there yet, so this loop has to run before the
    // file is made below. A quote in the name would end the quoted value early, and a newline
    // would split the .ini line.
    const Case unusable[] = {
        {1, wxT("NONE"), "Radiosity_To_File=on\n"},
        {2, wxT("NONE"), "Radiosity_From_File=on\n"},
        {1, dir + wxT("/missing/radiosity.txt"), "Radiosity_To_File=on\n"},
        {2, dir + wxT("/radiosity.txt"), "Radiosity_From_File=on\n"},
        {1, dir + wxT("/a\"b.txt"), "Radiosity_To_File=on\n"},
        {1, dir + wxT("/a\nb.txt"), "Radiosity_To_File=on\n"},
        // POV-Ray would save nothing, without a word, under no name or a folder's.
        {1, wxString(), "Radiosity_To_File=on\n"},
        {1, dir, "Radiosity_To_File=on\n"},
        {1, dir + wxT("/"), "Radiosity_To_File=on\n"},
        {2, wxString(), "Radiosity_From_File=on\n"},
    };
    for (const Case& c : unusable) {
        page.reuse.value = c.reuse;
        page.cachePath.SetValue(c.path);
        EXPECT_FALSE(page.CheckCachePath()) << c.path;
        const std::string ini = page.WriteRadiosityIni(dir, false);
        EXPECT_FALSE(Contains(ini, "Radiosity_File_Name")) << ini;
        EXPECT_TRUE(Contains(ini, c.kept)) << ini;
    }
    // Loading an existing file passes.
    std::ofstream(work.path / "radiosity.txt") << "x";
    // The temporary stream closed at the end of its statement, so the file is on disk by now. The
    // same path with the same choice was refused in the table above while the file was missing.
    page.reuse.value = 2;
    page.cachePath.SetValue(dir + wxT("/radiosity.txt"));
    EXPECT_TRUE(page.CheckCachePath());
    // No cache, or no radiosity: nothing to check.
    page.cachePath.SetValue(wxT("NONE"));
    // "NONE" was refused for saving and loading above. It passes here because no cache is asked
    // for, and below because radiosity itself is off.
    page.reuse.value = 0;
    EXPECT_TRUE(page.CheckCachePath());
    page.reuse.value = 2;
    page.type.value = 0;
    EXPECT_TRUE(page.CheckCachePath());
}

TEST(PovRadiosityRender, CacheSavedByOneRunIsLoadedByTheNext)
{
    ScratchFolder work;
    const wxString dir = work.Wx();
    PovRadiosityPage_cls page(nullptr);
    page.type.value = 1;
    page.reuse.value = 1;
    page.cachePath.SetValue(dir + wxT("/radiosity.txt"));

    // The scene is written once and used for both runs. Saving or loading is decided by the .ini
    // lines alone, so the pictures can be compared.
    const std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0\n" + page.WriteRadiosity() +
                              "}\n"
                              "background { rgb <0.2,0.3,0.4> }\n"
                              "camera { location <0,2,-4> look_at <0,0,0> }\n"
                              "light_source { <3,5,-3> rgb 1 }\n"
                              "plane { y, -1 pigment { rgb 1 } }\n"
                              "sphere { 0, 1 pigment { rgb <1,0.5,0.2> } }\n";
    vxtest::PovRayRunOptions save;
    // The .ini goes into the run's folder under this name, and POV-Ray reads it only because the
    // extra argument names it too.
    save.files.push_back({"radiosity.ini", page.WriteRadiosityIni(dir, false)});
    save.extraArguments.push_back("radiosity.ini");
    // The relative name makes POV-Ray save into the folder it runs in, not into the scratch
    // folder. That is why the cache is fetched from the kept folder below.
    ASSERT_TRUE(Contains(save.files[0].second, "Radiosity_File_Name=\"./radiosity.txt\"\n"));

    setenv("VOXLUME_KEEP_POV", "1", 1);
    const vxtest::PovRayRun first = vxtest::RenderWithPovRay(scene, save);
    // Unset right after the run and before the first assertion, so that a failure cannot leave the
    // variable set for later tests.
    unsetenv("VOXLUME_KEEP_POV");
    ASSERT_FALSE(first.keptFolder.empty());
    // The cache is read before the folder is deleted, and the folder is deleted before the run is
    // judged, so a failed run leaves nothing behind.
    const std::string cache = ReadFile(first.keptFolder / "radiosity.txt");
    std::error_code error;
    fs::remove_all(first.keptFolder, error);
    ASSERT_TRUE(first.Succeeded()) << first.Describe();
    ASSERT_FALSE(cache.empty()) << "no cache file in the run's folder\n" << first.Describe();

    // The second run finds the file in its folder and loads it.
    std::ofstream(work.path / "radiosity.txt", std::ios::binary) << cache;
    // CheckCachePath looks for the file in the scratch folder, while POV-Ray opens
    // "./radiosity.txt" in its own folder. The cache is therefore needed in both places, the
    // second through load.files.
    page.reuse.value = 2;
    ASSERT_TRUE(page.CheckCachePath());
    vxtest::PovRayRunOptions load;
    load.files.push_back({"radiosity.ini", page.WriteRadiosityIni(dir, false)});
    load.files.push_back({"radiosity.txt", cache});
    load.extraArguments.push_back("radiosity.ini");
    ASSERT_TRUE(Contains(load.files[0].second, "Radiosity_From_File=on\n"));
    const vxtest::PovRayRun second = vxtest::RenderWithPovRay(scene, load);
    ASSERT_TRUE(second.Succeeded()) << second.Describe();
    // Loaded samples are reused instead of calculated again.
    const int firstCalculated = Statistic(first.messages, "Radiosity samples calculated:");
    const int secondCalculated = Statistic(second.messages, "Radiosity samples calculated:");
    ASSERT_GT(firstCalculated, 0) << first.Describe();
    // The second run may still calculate some samples, but fewer than a quarter of the first:
    // after 1000, at most 249.
    EXPECT_LT(secondCalculated * 4, firstCalculated) << second.Describe();
    // Every seventh pixel in each direction is enough to notice a picture that went wrong. The
    // tolerance of 24 leaves room for the difference between loaded and newly calculated samples.
    for (int y = 0; y < first.height; y += 7)
        for (int x = 0; x < first.width; x += 7)
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(second.Pixel(x, y)[channel], first.Pixel(x, y)[channel], 24) << x << "," << y;
}

} // namespace
