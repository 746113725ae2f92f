// Every number the render settings dialog lets the user enter gives a scene
// and an .ini file that POV-Ray takes: each number field, spin control and
// slider of every page and of the advanced settings is found in the built
// dialog, set to the lowest and the highest value its control accepts (and
// to 0 where it accepts 0), and the scene and .ini the program writes then
// are rendered by the real POV-Ray, run with the program's .ini.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "core/CameraRecord.h"
#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovMethodPages.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "povray/PovSkyPage.h"
#include "povray/PovVolumeCommon.h"
#include "support/EventLoop.h"
#include "support/MediaDefaults.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

bool IsNumeric(const Item& item)
{
    switch (item.type) {
    case Item::kInt:
    case Item::kInt2:
    case Item::kFloat:
    case Item::kDouble:
    case Item::kSpin:
    case Item::kSpinNoTab:
    case Item::kSliderInt:
    case Item::kSliderFloat:
        return true;
    default:
        return false;
    }
}

bool IsSlider(const Item& item) { return item.type == Item::kSliderInt || item.type == Item::kSliderFloat; }

bool IsInteger(const Item& item)
{
    return item.type != Item::kFloat && item.type != Item::kDouble && item.type != Item::kSliderFloat;
}

// One numeric value of the dialog: where it is shown and the range its
// controls accept (a field's where it has one, else its slider's).
struct Field {
    std::string list;
    std::string where;
    void* var = nullptr;
    bool integer = false;
    double low = 0.0;
    double high = 0.0;
    bool limited = false; // a field or spin control holds it, not only a slider
};

class RangeScene : public PovSceneLink_cls {
public:
    bool GetFocusAnchor(bool, double point[3]) const override
    {
        for (int axis = 0; axis < 3; ++axis) point[axis] = 0.0;
        return true;
    }
};

class PovSettingsRange : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        vxtest::ResetSharedMediaSettings();
        SetPovSceneLink(&scene);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("main"), wxPoint(20, 20), wxSize(300, 200));
        povRay = std::make_unique<PovRay_cls>(frame, nullptr);
        dialog = dynamic_cast<PovRayGUI_cls*>(povRay->GetGUI());
        ASSERT_NE(dialog, nullptr) << "the controller builds its dialog";
        povRay->workingDir.SetValue(wxT("."));
    }
    void TearDown() override
    {
        if (!frame) return;
        povRay.reset();
        SetPovSceneLink(nullptr);
        frame->Destroy();
        vxtest::Flush();
        vxtest::ResetSharedMediaSettings();
    }

    // The lists of the dialog: its eight pages and the advanced settings.
    std::vector<std::pair<std::string, MultiNumericalInputsBase_cls*>> Lists() const
    {
        std::vector<std::pair<std::string, MultiNumericalInputsBase_cls*>> lists;
        const std::pair<const char*, PovSettingsPage_cls*> pages[] = {
            {"volume", &povRay->GetVolumePage()},         {"isosurface", &povRay->GetIsosurfacePage()},
            {"radiosity", &povRay->GetRadiosityPage()},   {"photons", &povRay->GetPhotonPage()},
            {"format", &povRay->GetFormatPage()},         {"render type", &povRay->GetRenderTypePage()},
            {"sky", &povRay->GetSkyPage()},               {"focal blur", &povRay->GetFocalBlurPage()}};
        for (const auto& [name, page] : pages) lists.emplace_back(name, page->panel);
        lists.emplace_back("advanced", dialog->GetAdvancedDialog());
        return lists;
    }

    // Every numeric value of the dialog, once, with its controls' range.
    std::vector<Field> Fields() const
    {
        std::vector<Field> fields;
        for (const auto& [name, list] : Lists()) {
            if (!list) {
                ADD_FAILURE() << name << " is not built";
                continue;
            }
            for (std::size_t i = 0; i < list->items.size(); ++i) {
                const Item& item = list->items[i];
                if (!IsNumeric(item) || !item.var) continue;
                auto known = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.var == item.var; });
                if (known == fields.end()) {
                    fields.push_back({name, name + " item " + std::to_string(i) + " " + item.label.utf8_string(), item.var,
                                      IsInteger(item), item.min, item.max, false});
                    known = fields.end() - 1;
                }
                if (!IsSlider(item)) {
                    known->low = item.min;
                    known->high = item.max;
                    known->limited = true;
                }
            }
        }
        return fields;
    }

    // Turns on what makes the value matter in the scene, and only that, so
    // that each render stays small: the page's effect (radiosity, photons,
    // focal blur, the sky the value belongs to), antialiasing with jitter
    // for the advanced settings, a subsurface material for its samples.
    void OnlyItsEffectOn(const Field& field)
    {
        const bool radiosity = field.list == "radiosity";
        const bool photons = field.list == "photons";
        const bool blur = field.list == "focal blur";
        const bool advanced = field.list == "advanced";
        povRay->GetRadiosityPage().type.value = radiosity ? 2 : 0;
        povRay->GetPhotonPage().type.value = photons ? 1 : 0;
        PovFocalBlurPage_cls& focalBlur = povRay->GetFocalBlurPage();
        focalBlur.blur.value = blur ? 1 : 0;
        focalBlur.locationType.value = field.var == &focalBlur.distance.value ? 3 : 4;
        PovFormatPage_cls& format = povRay->GetFormatPage();
        format.antialias.flag = format.jitter.flag = advanced;
        format.display.flag = false;
        PovSkyPage_cls& sky = povRay->GetSkyPage();
        const bool galaxy = field.var == &sky.starCount.value || field.var == &sky.nebulaScale.value ||
                            field.var == &sky.nebulaFlat.value || field.var == &sky.nebulaRotate.value;
        const bool clouds = field.list == "sky" && !galaxy;
        sky.bgType.value = galaxy ? 2 : clouds ? 1 : 0;
        sky.cloudType.value = 1;
        sky.nebulaType.value = galaxy ? 1 : 0;
        subsurface = field.var == &povRay->sssQuality1.value || field.var == &povRay->sssQuality2.value;
    }

    // The scene and the .ini as a render writes them, the .ini run after
    // the test's own options as the program runs it, the size kept small.
    vxtest::PovRayJob Job()
    {
        std::string scene = povRay->WritePovHeader();
        scene += "light_source { <0, 5, 20> rgb 1 }\n";
        const CameraRecord_cls record(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        povRay->WritePovCamera(scene, record, "\tlocation <0, 0, 5>\n\tlook_at <0, 0, 0>\n\tsky <0, 1, 0>\n", 0.0);
        scene += povRay->WriteStarFieldPov();
        scene += "sphere { <0, 0, 0>, 1 pigment { rgb <1, 0.5, 0.2> }\n\tfinish { diffuse 0.6 reflection 0.2";
        scene += subsurface ? " subsurface { translucency 0.5 } }\n" : " }\n";
        scene += "\tinterior { ior 1.3 }\n";
        if (povRay->GetPhotonPage().type.value != 0) scene += "\tphotons { target reflection on refraction on }\n";
        scene += "}\n";
        povRay->renderFlag = 0;
        std::string ini;
        povRay->WriteIni(ini, wxT("scene"));
        vxtest::PovRayJob job;
        job.scene = scene;
        job.options.width = 16;
        job.options.height = 12;
        job.options.timeoutSeconds = 60;
        job.options.files = {{"scene.ini", ini}, {"galaxy/GALAXY.SF", "\n"},
                             {"galaxy/GALAXY.OBJ", "#declare galaxy_distance = 1000;\n"
                                                   "#declare _GX_object = sphere { 0, 0.5 pigment { rgb 1 } }\n"}};
        job.options.extraArguments = {"scene.ini", "+W16", "+H12", "-D", "+FN", "+Oscene.png", "-P"};
        return job;
    }

    RangeScene scene;
    bool subsurface = false;
    wxFrame* frame = nullptr;
    std::unique_ptr<PovRay_cls> povRay;
    PovRayGUI_cls* dialog = nullptr;
};

// POV-Ray's own errors; its "Possible Parse Error" lines are warnings.
bool HasParseError(const std::string& messages)
{
    for (std::size_t at = messages.find("Parse Error:"); at != std::string::npos;
         at = messages.find("Parse Error:", at + 1))
        if (at < 9 || messages.compare(at - 9, 9, "Possible ") != 0) return true;
    return false;
}

void SetValue(const Field& field, double value)
{
    if (field.integer) *static_cast<int32_t*>(field.var) = static_cast<int32_t>(value);
    else *static_cast<float*>(field.var) = static_cast<float>(value);
}

double GetValue(const Field& field)
{
    return field.integer ? *static_cast<int32_t*>(field.var) : *static_cast<float*>(field.var);
}

// A number the user can type must be one POV-Ray takes: every field and
// spin control of the dialog holds its value to a range, and a slider
// alone never leaves a value open.
TEST_F(PovSettingsRange, EveryNumberOfTheDialogIsHeldToARange)
{
    const std::vector<Field> fields = Fields();
    EXPECT_GT(fields.size(), 30u) << "the dialog's numbers are found";
    for (const Field& field : fields) {
        EXPECT_TRUE(field.low != 0.0 || field.high != 0.0) << field.where << " takes any number";
        EXPECT_LE(field.low, field.high) << field.where;
    }
}

// Each end of each range, one small render each, several side by side.
TEST_F(PovSettingsRange, EveryFieldAtEachEndOfItsRangeRenders)
{
    struct Case {
        std::string label;
        Field field;
        double value;
    };
    std::vector<Case> cases;
    std::vector<vxtest::PovRayJob> jobs;
    const std::vector<Field> fields = Fields();
    for (const Field& field : fields) {
        // The media and isosurface values reach only the scenes of volume
        // and isosurface entries, which their own tests render.
        if (field.list == "volume" || field.list == "isosurface") continue;
        std::set<double> ends = {field.low, field.high};
        if (field.low < 0.0 && field.high > 0.0) ends.insert(0.0);
        const double kept = GetValue(field);
        for (const double end : ends) {
            OnlyItsEffectOn(field);
            SetValue(field, end);
            cases.push_back({field.where + " at " + std::to_string(end), field, end});
            jobs.push_back(Job());
        }
        SetValue(field, kept);
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 6);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const vxtest::PovRayRun& run = runs[i];
        EXPECT_TRUE(run.Succeeded()) << cases[i].label << "\n" << run.Describe() << "\n---- scene ----\n"
                                     << jobs[i].scene << "\n---- ini ----\n" << jobs[i].options.files[0].second;
        EXPECT_FALSE(HasParseError(run.messages)) << cases[i].label << "\n" << run.messages;
    }
}

// A pretrace that ends above its start is refused by POV-Ray: the scene
// gets the end at the start.
TEST_F(PovSettingsRange, PretraceEndAboveItsStartIsWrittenAtTheStart)
{
    PovRadiosityPage_cls& radiosity = povRay->GetRadiosityPage();
    radiosity.type.value = 1;
    radiosity.pretraceStart.value = 0.05f;
    radiosity.pretraceEnd.value = 0.5f;
    const std::string block = radiosity.WriteRadiosity();
    EXPECT_NE(block.find("pretrace_start 0.050000\n\t\tpretrace_end 0.050000\n"), std::string::npos) << block;
    const vxtest::PovRayRun run = vxtest::RenderAllWithPovRay({Job()}, 1).front();
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
}

// Values a settings file or a project brings are held as the fields hold
// typed ones.
TEST_F(PovSettingsRange, ValuesReadFromAFileAreHeldToTheRange)
{
    struct Case {
        const wchar_t* line;
        ConfItemFLOAT_cls PovRadiosityPage_cls::*item;
        float expected;
    };
    const Case cases[] = {
        {L"PovRadiosityTraceEnd=0", &PovRadiosityPage_cls::pretraceEnd, static_cast<float>(PovRadiosityPage_cls::kLeastPretrace)},
        {L"PovRadiosityTraceStrat=7", &PovRadiosityPage_cls::pretraceStart, 1.0f},
        {L"PovRadiosityTraceStrat=nan", &PovRadiosityPage_cls::pretraceStart, static_cast<float>(PovRadiosityPage_cls::kLeastPretrace)},
        {L"PovRadiosityError=-3", &PovRadiosityPage_cls::errorBound, 0.01f},
    };
    for (const Case& c : cases) {
        povRay->ReadConfig(wxString(c.line), false);
        EXPECT_FLOAT_EQ((povRay->GetRadiosityPage().*(c.item)).value, c.expected) << wxString(c.line);
    }
    povRay->ReadConfig(wxT("PovFileGamma=0"), false);
    EXPECT_FLOAT_EQ(povRay->fileGamma.value, 0.1f);
    povRay->ReadConfig(wxT("PovRenderBlockSize=1"), false);
    EXPECT_EQ(povRay->renderBlockSize.value, 4u);
    povRay->ReadConfig(wxT("PovIsosurfaceAccuracy=0"), false);
    EXPECT_GT(GetPovIsosurfaceCommon().accuracy.value, 0.0f);
    // Older settings took values with which POV-Ray found no surface.
    povRay->ReadConfig(wxT("PovIsosurfaceAccuracy=1"), false);
    EXPECT_FLOAT_EQ(GetPovIsosurfaceCommon().accuracy.value, 0.1f);
    povRay->ReadConfig(wxT("PovIsosurfaceEvaluateParm=100 1.2 0"), false);
    EXPECT_FLOAT_EQ(GetPovIsosurfaceCommon().evaluateParm.values[2], 0.01f);
}

} // namespace
