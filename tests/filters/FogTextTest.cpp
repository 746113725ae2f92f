// The Fog entry's media declaration and container, the references that the
// objects it targets write, and what the real POV-Ray makes of them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PovNodeValues.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"
#include "povray/PovMethodPages.h"
#include "povray/LightSphereText.h"
#include "support/MediaDefaults.h"
#include "support/PovRayCheck.h"

namespace {

// Builds an entry aimed at the given target and adds it to the list. The cast is to a reference,
// so an entry of another type throws std::bad_cast and fails the test at once.
PovFog_cls& AddFogEntry(FilterParamList_cls& list, const wxString& target)
{
    PovFogData_cls settings;
    settings.target.SetValue(target);
    return dynamic_cast<PovFog_cls&>(*settings.CreateFilter(-1, list));
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The media settings and the light sphere text are shared by the whole program and the tests below
// write to them. They are reset on both sides of each test, so that neither earlier tests nor
// later ones are affected.
class FogText : public testing::Test {
protected:
    void SetUp() override
    {
        vxtest::ResetSharedMediaSettings();
        LightSphereText().clear();
    }
    void TearDown() override
    {
        vxtest::ResetSharedMediaSettings();
        LightSphereText().clear();
    }

    // Slot 0: the first entry added here is the one named MediaFog00, slot number followed by
    // position.
    FilterParamList_cls list{nullptr, 0};
};

// A marker rather than POV-Ray syntax. It shows that the sampling text is passed on unchanged and
// where it is placed; the scenes that are really rendered use WriteMediaSampling instead.
constexpr const char* kSampling = "\t<sampling>\n";
// Closes the difference and names MediaFog00 literally, so it fits only the first entry of a list
// in slot 0.
constexpr const char* kContainerTail = "\t}\n\tpigment { color rgbt < 0, 0, 0, 1> }\n"
                                       "\thollow\tphotons{ pass_through on reflection off refraction on collect off}\n"
                                       "\tinterior{\n\tmedia { MediaFog00 } }\n}\n\n";

// Compares whole texts, so a change to spacing, number format or line order in the writer has to
// be repeated in the expected strings.
TEST_F(FogText, TheDeclarationAndContainerFollowTheSettings)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*edit)(PovFogData_cls&);
        bool lights;
        std::string expected;
    };
    // Emission 0.1 and absorption 0 are the defaults, and no case in the table changes them. The
    // closing brace is left out because the scattering line has to fit in before it.
    const std::string mediaTail = std::string(kSampling) + "\temission 0.100000\n\tabsorption 0.000000\n";
    const std::string box = "object {\n\tdifference {\n"
                            "\t\tbox{ <-100.00000000,-100.00000000,-100.00000000>,"
                            "<100.00000000,100.00000000,100.00000000>}\n";
    const std::vector<Case> cases = {
        {"default global fog", [](PovFogData_cls&) {}, false,
         "\n#declare MediaFog00 = \nmedia {\n\tdensity { color rgb<1,1,1>}\n" + mediaTail + "}\n\n" + box +
             kContainerTail},
        {"layered", [](PovFogData_cls& d) { d.globalType.value = 1; }, false,
         "#declare FogFunction00=function{\nmax (0, min (1, exp(-(z+1.000000))))\n}\n\n"
         "\n#declare MediaFog00 = \nmedia {\n\tdensity { function { FogFunction00(x, y, z) }\n"
         "\t\tcolor_map { [0.0 rgb <0,0,0> ] [1.0 rgb<1,1,1>] } }\n" +
             mediaTail + "}\n\n" +
             "object {\n\tdifference {\n"
             "\t\tbox{ <-100.00000000,-100.00000000,-10.00000000>,<100.00000000,100.00000000,10.00000000>}\n" +
             kContainerTail},
        {"layered above the ground",
         [](PovFogData_cls& d) {
             // The offset is subtracted from z: 2.5 is written as (z-2.500000), while the default
             // of -1 appears as (z+1.000000) in the case before. Only this term is checked, which
             // is why the expected text is empty.
             d.globalType.value = 1;
             d.layerOffset.value = 2.5f;
         },
         false, ""},
        {"scattering", [](PovFogData_cls& d) { d.scattering.value = 0.5f; }, false,
         "\n#declare MediaFog00 = \nmedia {\n\tdensity { color rgb<1,1,1>}\n" + mediaTail +
             "\tscattering {1,rgb<0.50000000,0.50000000,0.50000000>}\n}\n\n" + box + kContainerTail},
        {"sphere container with lights",
         [](PovFogData_cls& d) {
             // Container type 1 is the sphere, which takes its radius from the first size value
             // alone.
             d.globalContainer.value = 1;
             d.containerSize.values[0] = 50.0f;
             d.color.values[1] = 0.25f;
         },
         true,
         "\n#declare MediaFog00 = \nmedia {\n\tdensity { color rgb<1,0.25,1>}\n" + mediaTail +
             "}\n\nobject {\n\tdifference {\n\t\tsphere { <0, 0, 0>,50.000000}\n"
             "\t\tobject { LIGHTSRC_SPHERE() }\n" +
             kContainerTail},
        {"disabled", [](PovFogData_cls& d) { d.SetValid(false); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterParamList_cls own(nullptr, 0);
        PovFog_cls& fog = AddFogEntry(own, wxT("Global"));
        c.edit(fog.GetFogData());
        // Assigned in every case, also to empty, because the text is shared and would otherwise
        // carry over from the case with lights. It has to be set before the fog is written, as it
        // decides whether LIGHTSRC_SPHERE is cut out of the container.
        LightSphereText() = c.lights ? "\tsphere { <1,2,3>,0.5}\n" : "";
        const std::string text = fog.WriteMediaPov(kSampling);
        if (std::string(c.name) == "layered above the ground") {
            EXPECT_NE(text.find("exp(-(z-2.500000))"), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(text, c.expected);
        // Only a written declaration may be named by a container.
        EXPECT_EQ(fog.IsMediaDeclared(), !text.empty());
    }
}

TEST_F(FogText, IdentifiersOfDeclarationsAndReferencesAgreeInEverySlotAndPlace)
{
    for (int32_t slot : {0, 1}) {
        FilterParamList_cls own(nullptr, slot);
        std::vector<PovFog_cls*> fogs;
        // Thirteen entries give a position 12, so an identifier with a position of two digits is
        // covered. The pointers are kept while the list grows, which needs entries that stay where
        // they are.
        for (int i = 0; i < 13; ++i) fogs.push_back(&AddFogEntry(own, wxT("Volume")));
        for (int32_t position : {2, 12}) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " position " << position);
            // The numbers are joined without padding: slot 1 and position 12 give "112", slot 0
            // and position 2 give "02".
            const std::string id = std::to_string(slot) + std::to_string(position);
            PovFog_cls& fog = *fogs[static_cast<size_t>(position)];
            // The reference is asked for before this fog has been declared, which shows that the
            // name depends on slot and position alone.
            EXPECT_EQ(fog.WriteMediaRef(), "\tmedia { MediaFog" + id + " }\n");
            EXPECT_NE(fog.WriteMediaPov("").find("#declare MediaFog" + id + " = \n"), std::string::npos);
        }
        // The list's media text declares every fog once, and a fog aimed at
        // the volume gets no container of its own.
        const std::string all = own.GetPovMediaText();
        // Two of the fogs were already written in the loop above, yet the list's text has to hold
        // all thirteen.
        EXPECT_EQ(Occurrences(all, "#declare MediaFog"), 13);
        EXPECT_EQ(Occurrences(all, "object {"), 0);
    }
}

TEST_F(FogText, TheVolumeContainerNamesOnlyADeclaredFog)
{
    PovFog_cls& fog = AddFogEntry(list, wxT("Volume"));
    const double low[3] = {0.0, 0.0, 0.0};
    const double high[3] = {1.0, 1.0, 1.0};
    const std::vector<PovFog_cls*> fogs = {&fog};
    // Has to run before the media text is fetched, because fetching it is what marks the fog as
    // declared. POV-Ray stops at an identifier it does not know, so a container must leave an
    // undeclared fog out.
    EXPECT_EQ(Occurrences(PovVolume_cls::WriteDensityBox("BOX_0", low, high, false, fogs, {}, "", PovNodeValues()),
                          "MediaFog"),
              0);
    const std::string media = list.GetPovMediaText();
    EXPECT_NE(media.find("#declare MediaFog00 = "), std::string::npos);
    const std::string box = PovVolume_cls::WriteDensityBox("BOX_0", low, high, false, fogs, {}, "", PovNodeValues());
    EXPECT_NE(box.find("\tinterior{\n\t\tmedia { MediaFog00 }\n\t}\n"), std::string::npos) << box;
    // A new scene starts from nothing declared.
    list.ClearTextCaches();
    EXPECT_FALSE(fog.IsMediaDeclared());
}

TEST_F(FogText, SamplingNeverAsksForMoreSamplesThanItsMaximum)
{
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    common.sampleMin.value = 128;
    common.sampleMax.value = 64;
    // The minimum is lowered to the maximum, not the other way round: 128 and 64 are written as
    // "64,64". The limit applies to the text only.
    EXPECT_NE(PovVolume_cls::WriteMediaSampling("\t", 0.0f).find("\tsamples 64,64\n"), std::string::npos);
    // The settings keep what the user set.
    EXPECT_EQ(common.sampleMin.value, 128);

    PovVolume_cls& volume = dynamic_cast<PovVolume_cls&>(*list.AddVolume(-1, nullptr));
    // Makes the node use its own numbers. The shared pair is still 128 and 64 here, so "100,100"
    // can only come from the local 300 and 100.
    volume.GetVolumeData().useLocalSet.flag = true;
    volume.GetVolumeData().sampleMin.value = 300;
    volume.GetVolumeData().sampleMax.value = 100;
    EXPECT_NE(volume.WriteNodeSampling("\t", 0.0f, 0, PovNodeValues()).find("\tsamples 100,100\n"),
              std::string::npos);
}

// ---- the real POV-Ray

std::string Scene(const std::string& camera, const std::string& body)
{
    // The black background and the absence of light sources mean that brightness in a picture
    // comes from the media or from a glowing object in the body.
    return "global_settings { assumed_gamma 1.0 }\n" + camera + "background { rgb <0,0,0> }\n" + body;
}

const char* kFrontCamera = "camera { location <0,0,-5> look_at <0,0,0> }\n";
// Ambient 1 with diffuse 0 makes the sphere pure white without a light, so a darker pixel on it
// shows what the fog took away.
const char* kWhiteSphere = "sphere { <0,0,0>, 1 pigment { rgb <1,1,1> } finish { ambient 1 diffuse 0 } }\n";

class FogRenders : public FogText {
protected:
    // Inside this class the method hides the base class of the same name, so FogText(fog) in the
    // tests calls it and does not construct a fixture.
    std::string FogText(PovFog_cls& fog) { return fog.WriteMediaPov(PovVolume_cls::WriteMediaSampling("\t", 0.0f)); }

    vxtest::PovRayRun Render(const std::string& scene)
    {
        vxtest::PovRayRunOptions options;
        // 16 by 16 keeps the runs short. Pixel (8, 8) is next to the centre and (0, 0) is the top
        // left corner.
        options.width = 16;
        options.height = 16;
        return vxtest::RenderWithPovRay(scene, options);
    }
};

TEST_F(FogRenders, GlobalFogsEmitAbsorbAndTintAsSet)
{
    // Nothing but the background: black.
    const vxtest::PovRayRun bare = Render(Scene(kFrontCamera, kWhiteSphere));
    ASSERT_TRUE(bare.Succeeded()) << bare.Describe();
    EXPECT_EQ(bare.Pixel(0, 0), (vxtest::Rgb{0, 0, 0}));
    EXPECT_EQ(bare.Pixel(8, 8), (vxtest::Rgb{255, 255, 255}));

    PovFog_cls& fog = AddFogEntry(list, wxT("Global"));
    const vxtest::PovRayRun emitting = Render(Scene(kFrontCamera, FogText(fog) + kWhiteSphere));
    ASSERT_TRUE(emitting.Succeeded()) << emitting.Describe();
    // The camera stands inside the container, whose far side is at z = 100. About 105 units at an
    // emission of 0.1 add up to far more than full white.
    EXPECT_GT(emitting.Pixel(0, 0)[0], 200) << "the emitting fog lights the background";

    fog.GetFogData().emission.value = 0.0f;
    fog.GetFogData().absorption.value = 0.5f;
    // Goes after the edit and before the next text, so the fog is written as for a new scene.
    list.ClearTextCaches();
    const vxtest::PovRayRun absorbing = Render(Scene(kFrontCamera, FogText(fog) + kWhiteSphere));
    ASSERT_TRUE(absorbing.Succeeded()) << absorbing.Describe();
    // About 4 units of fog lie in front of the sphere, so roughly exp(-0.5 * 4) = 0.14 of its
    // light comes through.
    EXPECT_LT(absorbing.Pixel(8, 8)[0], 100) << "the absorbing fog darkens the sphere behind it";
    EXPECT_EQ(absorbing.Pixel(0, 0), (vxtest::Rgb{0, 0, 0}));

    fog.GetFogData().emission.value = 0.1f;
    fog.GetFogData().absorption.value = 0.0f;
    // Only red is left in the fog colour. The sphere is dropped from this scene, so that all light
    // comes from the fog and green and blue must be exactly 0.
    fog.GetFogData().color.values[1] = 0.0f;
    fog.GetFogData().color.values[2] = 0.0f;
    list.ClearTextCaches();
    const vxtest::PovRayRun red = Render(Scene(kFrontCamera, FogText(fog)));
    ASSERT_TRUE(red.Succeeded()) << red.Describe();
    const vxtest::Rgb tint = red.Pixel(3, 3);
    EXPECT_GT(tint[0], 200);
    EXPECT_EQ(tint[1], 0);
    EXPECT_EQ(tint[2], 0);
}

TEST_F(FogRenders, ALayeredFogIsDenseBelowItsOffsetAndThinAbove)
{
    PovFog_cls& fog = AddFogEntry(list, wxT("Global"));
    fog.GetFogData().globalType.value = 1;
    // Looking along +y with +z up: the picture's top rows look through z > 0.
    const vxtest::PovRayRun run =
        Render(Scene("camera { location <0,-30,0> sky <0,0,1> look_at <0,0,0> }\n", FogText(fog)));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    const int top = run.Pixel(8, 0)[0];
    const int bottom = run.Pixel(8, 15)[0];
    EXPECT_GT(bottom, 200);
    EXPECT_LT(top, bottom - 100) << "top " << top << " bottom " << bottom;
}

TEST_F(FogRenders, AFogAimedAtTheVolumeFillsItsContainer)
{
    PovFog_cls& fog = AddFogEntry(list, wxT("Volume"));
    const double low[3] = {0.0, 0.0, 0.0};
    const double high[3] = {1.0, 1.0, 1.0};
    const std::vector<PovFog_cls*> fogs = {&fog};
    // The pigment is fully transparent, so only the media inside the box can be seen. The same
    // placement follows both boxes, which leaves the fog as the only difference between the
    // pictures.
    const std::string place = "object { BOX_0 pigment { rgbt 1 } scale 2 }\n";

    // Written before GetPovMediaText, while the fog is still undeclared, so this box has no fog in
    // it. Swapping the two steps would lose the picture to compare with.
    const std::string empty =
        PovVolume_cls::WriteDensityBox("BOX_0", low, high, false, fogs, {}, "", PovNodeValues()) + place;
    const vxtest::PovRayRun without = Render(Scene(kFrontCamera, empty));
    ASSERT_TRUE(without.Succeeded()) << without.Describe();

    const std::string media = list.GetPovMediaText();
    const std::string filled =
        media + PovVolume_cls::WriteDensityBox("BOX_0", low, high, false, fogs, {}, "", PovNodeValues()) + place;
    const vxtest::PovRayRun with = Render(Scene(kFrontCamera, filled));
    ASSERT_TRUE(with.Succeeded()) << with.Describe();
    EXPECT_EQ(with.Pixel(0, 0), (vxtest::Rgb{0, 0, 0})) << "outside the container";
    // Compared with the box without fog rather than with a fixed level, so whatever the box shows
    // by itself does not count.
    EXPECT_GT(with.Pixel(8, 8)[0], without.Pixel(8, 8)[0] + 30);
}

TEST_F(FogRenders, AMinimumAboveTheMaximumStillRenders)
{
    // The text test above checks the numbers; here POV-Ray has to accept them, from the shared
    // settings for the fog and from the node's own for the volume.
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    common.sampleMin.value = 128;
    common.sampleMax.value = 64;
    PovFog_cls& fog = AddFogEntry(list, wxT("Global"));
    const vxtest::PovRayRun fogRun = Render(Scene(kFrontCamera, FogText(fog)));
    EXPECT_TRUE(fogRun.Succeeded()) << fogRun.Describe();

    PovVolume_cls& volume = dynamic_cast<PovVolume_cls&>(*list.AddVolume(-1, nullptr));
    volume.GetVolumeData().useLocalSet.flag = true;
    volume.GetVolumeData().sampleMin.value = 128;
    volume.GetVolumeData().sampleMax.value = 64;
    // Plain numbers stand for whole vectors in POV-Ray, so this is a cube from -1 to 1. A ray
    // through it covers 2 units at an emission of 0.3 and gathers about 0.6.
    const std::string box = "box { -1, 1 pigment { rgbt 1 } hollow interior { media { emission 0.3\n" +
                            volume.WriteNodeSampling("\t", 0.0f, 0, PovNodeValues()) + "} } }\n";
    const vxtest::PovRayRun volumeRun = Render(Scene(kFrontCamera, box));
    ASSERT_TRUE(volumeRun.Succeeded()) << volumeRun.Describe();
    EXPECT_GT(volumeRun.Pixel(8, 8)[0], 50);
}

// Every number of the render settings' volume page, at each end of the range
// the page holds it to, under every sampling method: the fog's and the
// volume's media sampling lines, with the most detail the tree asks for,
// parse and render in the real POV-Ray, and the media still shine.
TEST_F(FogRenders, EveryVolumeSettingAtEachEndOfItsRangeRenders)
{
    PovVolumePage_cls page(nullptr);
    // Without this check an empty table would let the test pass without rendering anything.
    ASSERT_FALSE(page.bounds.bounds.empty());
    struct Case {
        std::string label;
        std::string scene;
    };
    std::vector<Case> cases;
    for (const PovValueBound& bound : page.bounds.bounds) {
        for (const double end : {bound.low, bound.high}) {
            // Two ends times three methods make six scenes for each bound.
            for (uint32_t method = 1; method <= 3; ++method) {
                // The previous round left one setting at an extreme. Resetting first means that a
                // scene has just the setting under test, and the method, changed from the
                // defaults.
                vxtest::ResetSharedMediaSettings();
                PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
                common.samplingMethod.value = method;
                // The table holds an untyped pointer, and this flag tells whether an int32_t or a
                // float lies behind it. The write goes through that pointer and comes after the
                // method is set, so for a bound on the method itself the end of the range wins.
                if (bound.integer)
                    *static_cast<int32_t*>(bound.value) = static_cast<int32_t>(end);
                else
                    *static_cast<float*>(bound.value) = static_cast<float>(end);
                // Entries from earlier rounds stay in the list, so later fogs get higher numbers.
                // A scene takes the text of one fog only, declaration and container together, so
                // the names still match.
                PovFog_cls& fog = AddFogEntry(list, wxT("Global"));
                fog.GetFogData().emission.value = 0.02f;
                PovVolume_cls& volume = dynamic_cast<PovVolume_cls&>(*list.AddVolume(-1, nullptr));
                const std::string box = "box { -1, 1 pigment { rgbt 1 } hollow interior { media { emission 0.3\n" +
                                        volume.WriteNodeSampling("\t", 1.0f, 0, PovNodeValues()) + "} } }\n";
                // The text has to be made within the loop, since the next round overwrites the
                // shared settings. Rendering can wait, because a finished scene no longer depends
                // on them.
                const std::string fogText = fog.WriteMediaPov(PovVolume_cls::WriteMediaSampling("\t", 1.0f));
                // The subtraction gives the index of the bound, which works only because the loop
                // variable is a reference into the vector and not a copy.
                std::string label = "bound #" + std::to_string(&bound - page.bounds.bounds.data()) + " = " +
                                    std::to_string(end) + ", method " + std::to_string(method);
                cases.push_back({label, Scene(kFrontCamera, fogText + box)});
                list.ClearTextCaches();
            }
        }
    }
    vxtest::ResetSharedMediaSettings();

    std::vector<vxtest::PovRayJob> jobs;
    for (const Case& c : cases) {
        vxtest::PovRayJob job{c.scene, {}};
        job.options.width = 16;
        job.options.height = 12;
        jobs.push_back(job);
    }
    // Up to four renders run at a time. The loop below relies on the results coming back in the
    // order of the jobs, as it pairs runs[i] with cases[i].
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 4);
    for (size_t i = 0; i < runs.size(); ++i) {
        const vxtest::PovRayRun& run = runs[i];
        // Stops at the first scene that fails and prints it in full, so that it can be rendered by
        // hand.
        ASSERT_TRUE(run.Succeeded()) << cases[i].label << "\n" << run.Describe() << "\n---- scene ----\n"
                                     << cases[i].scene;
        // Pixel (8, 6) is next to the centre of the 16 by 12 picture, where the view passes
        // through the glowing box.
        EXPECT_GT(run.Pixel(8, 6)[0], 50) << cases[i].label;
    }
}

} // namespace
