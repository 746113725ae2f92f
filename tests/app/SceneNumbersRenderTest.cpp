// Every number the scene writer writes is one POV-Ray takes, wherever it came
// from: a scene with every kind of entry, object, light and material is built
// through the main window and saved; then every number of the saved project,
// and of the settings file, is replaced in turn by "nan", 1e30, -1e30, -1, 0
// and a word, read back as the program reads those files, and the scene
// "PovRay Export" writes then is rendered small by the real POV-Ray, with the
// program's own .ini, at the quality that traces all of it: it must neither
// stop at a parse error nor abort.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "CoreFixture.h"
#include "PovSnapKit.h"
#include "SceneNumbersKit.h"
#include "app/Main.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/TextCodec.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"
#include "objects/PovObject.h"
#include "objects/StreamLine.h"
#include "platform/Process.h"
#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovMethodPages.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSkyPage.h"
#include "scene/LightSRC.h"
#include "support/Df3Fixture.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/WidgetCommon.h"

namespace scene_numbers {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

constexpr char kSettingsFileName[] = "VoxlumeConfigure.txt";

// Sets the value of the n-th line (from 0; every one for -1) that starts
// with the key.
std::string SetKey(const std::string& text, const std::string& key, const std::string& value, int nth = -1)
{
    std::vector<std::string> lines = SplitLines(text);
    int seen = 0;
    bool found = false;
    for (std::string& line : lines) {
        if (line.compare(0, key.size(), key) != 0) continue;
        if (nth < 0 || seen == nth) {
            line = key + value;
            found = true;
        }
        ++seen;
    }
    EXPECT_TRUE(found) << "no line " << key << " #" << nth;
    return JoinLines(lines);
}

// The first line where two texts part, for failure messages.
std::string FirstDifference(const std::string& now, const std::string& saved)
{
    const std::vector<std::string> a = SplitLines(now);
    const std::vector<std::string> b = SplitLines(saved);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(end)";
        const std::string y = i < b.size() ? b[i] : "(end)";
        if (x != y) return "the scene reads line " + std::to_string(i + 1) + " as \"" + x + "\", saved \"" + y + "\"";
    }
    return "no line differs";
}

int CountKey(const std::string& text, const std::string& key)
{
    int count = 0;
    for (const std::string& line : SplitLines(text)) count += line.compare(0, key.size(), key) == 0;
    return count;
}

void CollectMenuCommands(wxMenu* menu, std::vector<int>& ids)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (wxMenu* sub = item->GetSubMenu()) {
            CollectMenuCommands(sub, ids);
            continue;
        }
        ids.push_back(item->GetId());
    }
}

// The include files of POV-Ray add-ons the user installs (the tree and the
// grass of the plug-ins) as stand-ins that declare what the scene uses.
const std::vector<std::pair<std::string, std::string>>& AddOnStandIns()
{
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"TomTree/TOMTREE.inc", "#declare TREE = sphere { 0, 0.2 pigment { rgb <0.2,0.6,0.2> } }\n"},
        // Every tree the object offers, at either quality.
        {"TomTree/BIRCH.inc", "// stand-in\n"},
        {"TomTree/BIRCH_LQ.inc", "// stand-in\n"},
        {"TomTree/OLIVE.inc", "// stand-in\n"},
        {"TomTree/OLIVE_LQ.inc", "// stand-in\n"},
        {"TomTree/PALM.inc", "// stand-in\n"},
        {"TomTree/PALM_LQ.inc", "// stand-in\n"},
        {"galaxy/GALAXY.SF", "// stand-in\n"},
        {"galaxy/GALAXY.OBJ", "#declare galaxy_distance = 1000;\n"
                              "#declare _GX_object = sphere { 0, 0.01 pigment { rgb 1 } }\n"},
        {"grasstex/grasstex.inc", "#macro gt_ground() pigment { rgb <0.4,0.3,0.2> } #end\n"
                                  "#macro gt_grass() pigment { rgb <0.2,0.6,0.2> } #end\n"
                                  "#macro gt_flowers() pigment { rgb <0.9,0.9,0.2> } #end\n"},
    };
    return files;
}

// POV-Ray's error lines, each with the scene line it names.
std::string ErrorLines(const std::string& output, const fs::path& scenePath)
{
    const std::vector<std::string> scene = SplitLines(vxtest::ReadFileBytes(scenePath));
    std::string text;
    for (const std::string& line : SplitLines(output)) {
        if (line.find("rror") == std::string::npos && line.find("ssert") == std::string::npos) continue;
        text += line + "\n";
        const size_t at = line.find("line ");
        if (at == std::string::npos) continue;
        const size_t number = static_cast<size_t>(std::atoi(line.c_str() + at + 5));
        if (number >= 1 && number <= scene.size()) text += "    scene line: " + scene[number - 1] + "\n";
    }
    return text;
}

// One POV-Ray run of an exported scene, started at once and collected later.
// One number replaced: which unit, which number, which value.
struct Change {
    size_t unit = 0;
    size_t number = 0;
    size_t value = 0;
    bool settingsFile = false;
};

struct RenderRun {
    std::string what; // the changes the scene was written with
    std::vector<Change> changes;
    fs::path folder;
    std::string stem; // the snapshot's name: one eye's carries its letter
    std::unique_ptr<platform::Process> process;
    std::chrono::steady_clock::time_point deadline;
    int attempt = 0;
};

class SceneNumbers : public apptest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        fs::current_path(dir.Path());
        // A number that turns on "Render/Export Both" makes the export ask
        // how to take the pair; one picture renders what the scene holds.
        FrameMain_cls::SetPovStereoChoiceAsker([this](wxWindow*, const wxString&, const wxString&) {
            ++stereoQuestions;
            return 1;
        });
    }
    void TearDown() override
    {
        FrameMain_cls::SetPovStereoChoiceAsker({});
        FinishRenders(true);
        fs::current_path(VOXLUME_BIN_DIR);
        CoreTest::TearDown();
    }

    DF3SeqCtrl_cls& Data() { return *frame->GetDataController(); }
    FilterParamList_cls& List(int32_t slot) { return dynamic_cast<FilterParamList_cls&>(Data().GetSlotParams(slot)); }
    PovRay_cls& Render() { return *frame->GetPovRay().GetController(); }

    // Data in all four slots; slot 0 takes every entry the Filter menu adds
    // (the stream lines and velocity field read slots 0 to 2); four lights,
    // a hot spot; the files objects and materials name.
    void BuildEveryKind()
    {
        for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
            Data().SetActiveSlotIndex(slot);
            const fs::path file = dir.Path() / ("slot" + std::to_string(slot) + "000.df3");
            vxtest::WriteDf3(file, 8, 6, 5, 8, [slot](uint32_t x, uint32_t y, uint32_t z) {
                return static_cast<uint32_t>((x * 30 + y * 12 + z * 7 + slot * 20) & 255);
            });
            fileAnswer = Name(file);
            WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
            Flush();
            ASSERT_EQ(Data().GetSlot(slot).GetSequences().size(), 1u);
        }
        Data().SetActiveSlotIndex(0);
        std::vector<int> ids;
        CollectMenuCommands(frame->GetFilterMenu(), ids);
        for (int id : ids) {
            if (id == cmd::AdvancedFilterSetting) continue;
            WidgetCommon_cls::PostCommandEvent(frame, id);
            Flush();
        }
        // A fog of each reach: the media box, the whole scene, an object.
        for (int k = 0; k < 2; ++k) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::AddFog);
            Flush();
        }
        for (int k = 0; k < 3; ++k) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::AddLight);
            Flush();
        }
        ASSERT_NE(core->GetLights().GetList(), nullptr);
        ASSERT_GE(core->GetLights().GetList()->GetCount(), 4);
        vxtest::WriteFileBytes(dir / "picture.png", vxtest::SolidPngBytes(200, 120, 40));
        vxtest::WriteFileBytes(dir / "mesh.obj", "mtllib mesh.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                                                 "usemtl red\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
        vxtest::WriteFileBytes(dir / "mesh.mtl", "newmtl red\nKa 0.2 0 0\nKd 0.8 0.1 0.1\nKs 0.3 0.3 0.3\nd 0.8\n");
        for (int32_t i = 0; i < List(0).GetCount(); ++i) {
            auto* object = dynamic_cast<PovObject_cls*>(List(0).GetAt(i));
            if (!object) continue;
            // Each object a little apart, half transparent where its material transmits.
            const double placement[11] = {0.1 * i - 0.5, 0.0, 0.0, 0.3, 0.3, 0.3, 10.0, 20.0, 30.0, 0.0, 0.5};
            object->GetParameter()->ClearKeys(placement);
        }
    }

    // The saved scene with every feature of every kind switched on, so that
    // each number counts in the scene: materials that scatter, refract, fade,
    // reflect and are bumped, mapped by value, pattern, image and plug-in;
    // lights of every type, area and visible; radiosity, photons, focal blur,
    // a sky sphere; fogs of each reach.
    std::string WithEveryFeature(std::string text)
    {
        const int materials = CountKey(text, "TexColorType=");
        for (int j = 0; j < materials; ++j) {
            text = SetKey(text, "TexColorType=", j % 2 ? "1" : "0", j);
            text = SetKey(text, "TexMappingType=", std::to_string((j / 2) % 4), j);
            text = SetKey(text, "TexPatternType=", std::to_string(j % 13), j);
            text = SetKey(text, "TexTransmitType=", std::to_string(j % 3), j);
            text = SetKey(text, "TexNormalPattern=", std::to_string(1 + j % 11), j);
            text = SetKey(text, "TexImageMapping=", std::to_string(j % 3), j);
            text = SetKey(text, "TexColorReflectionType=", std::to_string(1 + j % 2), j);
        }
        text = SetKey(text, "TexSubsurfaceFactor=", "0.5");
        text = SetKey(text, "TexIOR=", "1.3");
        text = SetKey(text, "TexDispersion=", "1.1");
        text = SetKey(text, "TexFadeDistance=", "0.5");
        text = SetKey(text, "TexColorReflectionMin=", "0.1");
        text = SetKey(text, "TexColorReflectionMax=", "0.5");
        text = SetKey(text, "TexNormalPattern1=", "5");
        text = SetKey(text, "TexMappingTurb=", "0.3");
        text = SetKey(text, "TexMappingOptional=", "1");
        text = SetKey(text, "TexAlpha=", "0.4");
        text = SetKey(text, "TexImagePath=", (dir / "picture.png").string());
        text = SetKey(text, "PovObjectPath=", (dir / "mesh.obj").string());
        text = SetKey(text, "PovObjectClipping=", "1", 1);

        text = SetKey(text, "FogGlobalType=", "1", 1);
        text = SetKey(text, "FogTargetStr=", "Global", 1);
        text = SetKey(text, "FogTargetStr=", "Object01", 2);
        text = SetKey(text, "FogAbsorption=", "0.2");
        text = SetKey(text, "FogScattering=", "0.3");
        text = SetKey(text, "VolumeScattering=", "0.5");
        text = SetKey(text, "VolumeNoise=", "1");

        for (int light = 0; light < 4; ++light) {
            text = SetKey(text, "LightType=", std::to_string(light), light);
            text = SetKey(text, "LightFadeType=", std::to_string(light % 3), light);
            text = SetKey(text, "LightSpotTarget=", std::to_string(light), light);
        }
        text = SetKey(text, "LightArea=", "1", 1);
        text = SetKey(text, "LightArea=", "1", 3);
        text = SetKey(text, "LightObject=", "1", 0);
        text = SetKey(text, "LightObject=", "1", 2);

        text = SetKey(text, "PovRadiosityType=", "1");
        text = SetKey(text, "PovRadiosityMedia=", "1");
        text = SetKey(text, "PovPhotonsType=", "1");
        text = SetKey(text, "PovFocalBlur=", "1");
        text = SetKey(text, "PovFocalBlurScale=", "0.1");
        text = SetKey(text, "PovSkySphereType=", "1");
        text = SetKey(text, "PovBGType=", "1");
        // Every feature at its cheapest, traced in full: rays that reflect
        // and refract through every transparent object and media box, and
        // radiosity that gathers again at each bounce, take minutes a pixel.
        text = SetKey(text, "PovMaxTraceLevel=", "2");
        text = SetKey(text, "PovRadiosityRecursionLimit=", "1");
        text = SetKey(text, "PovPhotonsCount=", "1");
        text = SetKey(text, "PovRadiosityCount=", "2");
        text = SetKey(text, "PovSSSQuality1=", "1");
        text = SetKey(text, "PovSSSQuality2", "1");
        text = SetKey(text, "PovVolumeSampleMin=", "1");
        text = SetKey(text, "PovVolumeSampleMax=", "2");
        text = SetKey(text, "PovVolumeAALevel=", "1");
        text = SetKey(text, "VolumeSampleMin=", "1");
        text = SetKey(text, "VolumeSampleMax=", "2");
        text = SetKey(text, "LightAreaQuality=", "2");
        text = SetKey(text, "PovVelFieldArrowNumber=", "3 3 3");
        text = SetKey(text, "PovStreamLineNumber=", "3 3 3");
        text = SetKey(text, "PovStreamLength=", "20");
        text = SetKey(text, "PovStreamShowPoints=", "1");
        return text;
    }

    // The scene built, every feature on, opened as a project and saved again:
    // the project and settings text every change starts from.
    void SaveBase()
    {
        BuildEveryKind();
        if (HasFatalFailure()) return;
        const fs::path built = dir / "built.nbp";
        ASSERT_TRUE(frame->SaveProject(Name(built), true));
        vxtest::WriteFileBytes(dir / "featured.nbp", WithEveryFeature(vxtest::ReadFileBytes(built)));
        ASSERT_TRUE(frame->OpenProject(Name(dir / "featured.nbp")));
        frame->RefreshAfterProjectLoad();
        Flush();
        // The stream lines are built as "Construct Streamlines" builds them,
        // from the three slots' frames.
        for (int32_t slot = 0; slot < 3; ++slot) Data().PrepareFrame(slot, 0, true, true);
        for (int32_t i = 0; i < List(0).GetCount(); ++i)
            if (auto* lines = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(i)))
                EXPECT_TRUE(lines->ConstructStreams()) << lines->GetConstructionMessage().utf8_string();
        work = dir / "work";
        apptest::RenderIntoWorkingDirectory(frame, work);
        ASSERT_TRUE(frame->SaveProject(Name(dir / "base.nbp"), true));
        ASSERT_TRUE(frame->SaveProject(wxString::FromUTF8(kSettingsFileName), false));
        baseProject = vxtest::ReadFileBytes(dir / "base.nbp");
        baseSettings = vxtest::ReadFileBytes(dir / kSettingsFileName);
        // The views have drawn what the scene takes from them (the loaded
        // mesh); from now on only the scene text counts, and software OpenGL
        // would spend most of the time painting five views at every export.
        frame->Hide();
        Flush();
    }

    // ---- the units

    // Cuts the project text into containers (see SceneNumbersKit.h).
    std::vector<Container> ProjectContainers(const std::string& text)
    {
        std::vector<Container> containers;
        const std::vector<std::string> lines = SplitLines(text);
        int32_t slot = -1;
        int32_t entry = 0;
        bool slotData = false;  // a slot's data file lines
        bool sections = false;  // past the settings ahead of the first section
        size_t open = SIZE_MAX; // the container lines go to
        std::map<std::string, size_t> preamble;
        const auto start = [&](const std::string& name) {
            containers.push_back({});
            containers.back().name = name;
            open = containers.size() - 1;
        };
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.rfind("ActiveDataSlot=", 0) == 0) {
                sections = true;
                // A slot's section: its number, its data files, its entries, the
                // shared settings of its kinds. The last such line closes them.
                const bool slotStarts = i + 1 < lines.size() && lines[i + 1].rfind("DF3SequenceNumber=", 0) == 0;
                slot = slotStarts ? std::atoi(line.c_str() + 15) : -1;
                entry = 0;
                slotData = slotStarts;
                start(slotStarts ? "slot " + std::to_string(slot) : "after the slots");
                if (!slotStarts) containers[open].lines.push_back(line);
                continue;
            }
            if (slot >= 0 && FindFilterTagKind(DecodeLenient(line)) != kNoKind) {
                size_t end = i;
                while (end < lines.size() && lines[end] != "--END") ++end;
                Container block;
                block.kind = Container::kEntry;
                block.slot = slot;
                block.entry = entry++;
                block.name = line + " #" + std::to_string(block.entry) + " of slot " + std::to_string(slot);
                block.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                   lines.begin() + static_cast<std::ptrdiff_t>(std::min(end + 1, lines.size())));
                containers.push_back(std::move(block));
                i = end;
                slotData = false;
                start("slot " + std::to_string(slot) + " after its entries");
                continue;
            }
            if (slotData) continue;
            const bool head = line.rfind("--", 0) == 0 && line != "--END" && line != "---END";
            if (head) {
                sections = true;
                slot = -1;
                start(line);
            } else if (!sections) {
                // The settings ahead of the first section, by the record that
                // writes them, so that a switch never hides a number beside it.
                const std::string group = "settings of " + PreambleGroup(line);
                auto found = preamble.find(group);
                if (found == preamble.end()) {
                    start(group);
                    containers.back().settings = true;
                    found = preamble.emplace(group, open).first;
                }
                open = found->second;
            }
            if (open == SIZE_MAX) start("lines");
            containers[open].lines.push_back(line);
        }
        // The slots write the shared settings of their kinds after their
        // entries, the same lines each time: once is enough.
        std::vector<Container> distinct;
        std::set<std::vector<std::string>> seen;
        for (Container& container : containers)
            if (container.kind == Container::kEntry || seen.insert(container.lines).second)
                distinct.push_back(std::move(container));
        return distinct;
    }

    // A material's keys in two groups: how its colour is laid on, and how it
    // lights, so that neither waits on the other's numbers.
    static bool IsSurfaceKey(const std::string& line)
    {
        for (const char* key : {"TexColorType", "TexColorArray", "TexMapping", "TexPatternType", "TexPluginType",
                                "TexImage", "TexNormal"})
            if (line.rfind(key, 0) == 0) return true;
        return false;
    }

    // The units of a container: each parameter block, and the lines between
    // them; an entry's own lines apart from its material's, which are split
    // in two.
    static void AddUnits(const std::vector<Container>& containers, size_t index, std::vector<Unit>& units)
    {
        const Container& container = containers[index];
        const std::vector<std::string>& lines = container.lines;
        Unit own{index, container.name, {}};
        Unit surface{index, container.name + " material (surface)", {}};
        Unit finish{index, container.name + " material (finish)", {}};
        std::vector<Unit> blocks;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.rfind("Parameter_", 0) == 0) {
                // "Parameter_X", the parameter's settings, "itemnum N", N key lines.
                Unit parameter{index, container.name + " " + line, {}};
                size_t end = i + 1;
                while (end < lines.size() && lines[end].rfind("itemnum ", 0) != 0) ++end;
                if (end < lines.size()) end += 1 + static_cast<size_t>(std::max(0, std::atoi(lines[end].c_str() + 8)));
                end = std::min(end, lines.size());
                AddNumbers(container, parameter, i + 1, end);
                blocks.push_back(std::move(parameter));
                i = end - 1;
                continue;
            }
            const bool material = container.kind == Container::kEntry && line.size() > 3 && line.rfind("Tex", 0) == 0 &&
                                  std::isupper(static_cast<unsigned char>(line[3]));
            Unit& unit = !material ? own : IsSurfaceKey(line) ? surface : finish;
            // The lights and views keep a record after each parameter block.
            if (!material && container.kind == Container::kText && !blocks.empty() && own.numbers.size() > 0 &&
                line.rfind("Light", 0) == 0 && line.rfind("LightColor=", 0) == 0) {
                units.push_back(own);
                own.numbers.clear();
            }
            AddNumbers(container, unit, i, i + 1);
        }
        for (Unit* unit : {&own, &surface, &finish})
            if (!unit->numbers.empty()) units.push_back(*unit);
        for (Unit& block : blocks)
            if (!block.numbers.empty()) units.push_back(std::move(block));
    }

    // The records of the render settings write their lines in groups; the
    // other settings go by the first word of their key.
    std::string PreambleGroup(const std::string& line)
    {
        if (pageKeys.empty()) {
            PovRay_cls& povRay = Render();
            const std::pair<const char*, PovSettingsPage_cls*> pages[] = {
                {"volume", &povRay.GetVolumePage()},         {"isosurface", &povRay.GetIsosurfacePage()},
                {"radiosity", &povRay.GetRadiosityPage()},   {"photons", &povRay.GetPhotonPage()},
                {"format", &povRay.GetFormatPage()},         {"render type", &povRay.GetRenderTypePage()},
                {"sky", &povRay.GetSkyPage()},               {"focal blur", &povRay.GetFocalBlurPage()}};
            for (const auto& [name, page] : pages) {
                wxString written;
                page->WriteConfig(written);
                for (const std::string& key : SplitLines(written.utf8_string()))
                    pageKeys[key.substr(0, key.find('='))] = name;
            }
            for (ConfItem_cls* item : povRay.items.items) {
                const std::string key = item->GetKey().utf8_string();
                pageKeys[key.substr(0, key.find('='))] = "render";
            }
        }
        const std::string key = line.substr(0, line.find('='));
        if (auto found = pageKeys.find(key); found != pageKeys.end()) return found->second;
        size_t word = 1;
        while (word < key.size() && !std::isupper(static_cast<unsigned char>(key[word])) && key[word] != '_') ++word;
        return key.substr(0, word);
    }

    // The lines to read for the changes: each changed container's lines with
    // its numbers replaced (two of one line from its end, so that the first
    // keeps its place); `what` names them.
    std::map<size_t, std::vector<std::string>> LinesOf(const std::vector<Unit>& units, const std::vector<Change>& changes,
                                                       std::set<size_t>& asSettings, std::string& what) const
    {
        std::map<size_t, std::vector<std::pair<NumberPlace, std::string>>> edits;
        for (const Change& change : changes) {
            const Unit& unit = units[change.unit];
            const Container& container = containers[unit.container];
            const NumberPlace& place = unit.numbers[change.number];
            edits[unit.container].push_back({place, kBadValues[change.value]});
            if (change.settingsFile) asSettings.insert(unit.container);
            std::string line = container.lines[place.line];
            line.replace(place.begin, place.end - place.begin, kBadValues[change.value]);
            what += "\n  " + unit.name + (change.settingsFile ? " (settings file): " : ": ") + line;
        }
        std::map<size_t, std::vector<std::string>> changed;
        for (auto& [index, list] : edits) {
            std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
                return x.first.line != y.first.line ? x.first.line < y.first.line : x.first.begin > y.first.begin;
            });
            std::vector<std::string> lines = containers[index].lines;
            for (const auto& [place, value] : list) lines[place.line].replace(place.begin, place.end - place.begin, value);
            changed[index] = std::move(lines);
        }
        return changed;
    }

    // Whether POV-Ray refuses the scene written with these changes alone.
    bool Refused(const std::vector<Unit>& units, const std::vector<Change>& changes)
    {
        std::set<size_t> asSettings;
        std::string what;
        const auto changed = LinesOf(units, changes, asSettings, what);
        ReadBack(changed, asSettings);
        const size_t before = failedChanges.size();
        ExportAndRender(what, changes);
        CollectRenders(true);
        std::map<size_t, std::vector<std::string>> back;
        for (const auto& [index, lines] : changed) back[index] = containers[index].lines;
        ReadBack(back, {});
        const bool refused = failedChanges.size() > before;
        failedChanges.resize(before);
        ++culpritRenders;
        return refused;
    }

    // Halves the changes of a refused scene until each change POV-Ray
    // refuses stands alone, and tells it with POV-Ray's words.
    void Bisect(const std::vector<Unit>& units, const std::vector<Change>& changes)
    {
        if (culpritRenders >= kMostCulpritRenders) return;
        if (changes.size() == 1) {
            std::set<size_t> asSettings;
            std::string what;
            const auto changed = LinesOf(units, changes, asSettings, what);
            ReadBack(changed, asSettings);
            ExportAndRender(what);
            CollectRenders(true);
            std::map<size_t, std::vector<std::string>> back;
            for (const auto& [index, lines] : changed) back[index] = containers[index].lines;
            ReadBack(back, {});
            told.insert({changes[0].unit, changes[0].number, changes[0].value});
            return;
        }
        const std::vector<Change> first(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(changes.size() / 2));
        const std::vector<Change> second(changes.begin() + static_cast<std::ptrdiff_t>(changes.size() / 2), changes.end());
        const bool firstRefused = Refused(units, first);
        const bool secondRefused = Refused(units, second);
        if (firstRefused) Bisect(units, first);
        if (secondRefused) Bisect(units, second);
        if (!firstRefused && !secondRefused) {
            std::set<size_t> asSettings;
            std::string what;
            LinesOf(units, changes, asSettings, what);
            ADD_FAILURE() << "POV-Ray refuses the scene only with these changes together:" << what;
        }
    }

    // The changes of every refused scene, less those already told, halved
    // down to the ones POV-Ray refuses.
    void FindCulprits(const std::vector<Unit>& units)
    {
        CollectRenders(true);
        std::vector<std::vector<Change>> failed;
        failed.swap(failedChanges);
        for (const std::vector<Change>& changes : failed) {
            std::vector<Change> rest;
            for (const Change& change : changes)
                if (!told.count({change.unit, change.number, change.value})) rest.push_back(change);
            if (rest.empty() || !Refused(units, rest)) continue;
            Bisect(units, rest);
        }
    }

    // Units of at most kChunk numbers: the longest unit sets how many scenes
    // are written. Parts of one unit change together, as units of one
    // container do.
    static std::vector<Unit> InChunks(const std::vector<Unit>& units)
    {
        std::vector<Unit> chunks;
        for (const Unit& unit : units) {
            const size_t parts = (unit.numbers.size() + kChunk - 1) / kChunk;
            for (size_t p = 0; p < parts; ++p) {
                Unit chunk{unit.container, unit.name, {}};
                for (size_t i = p; i < unit.numbers.size(); i += parts) chunk.numbers.push_back(unit.numbers[i]);
                chunks.push_back(std::move(chunk));
            }
        }
        return chunks;
    }

    // ---- reading changed lines back

    // Each entry's block through its own block reader, the project reader's;
    // every other container as a project text of its own, or as the settings
    // file. `changed` holds the lines to read per container.
    void ReadBack(const std::map<size_t, std::vector<std::string>>& changed, const std::set<size_t>& asSettings)
    {
        std::string text;
        std::string settings;
        for (const auto& [index, lines] : changed) {
            const Container& container = containers[index];
            // A project's cameras replace those of the scene, as its open
            // clears them first; read into a scene, they would be added.
            if (!lines.empty() && lines.front() == "--CameraPath") frame->GetCameraPaths().Clear();
            if (container.kind == Container::kText) {
                (asSettings.count(index) ? settings : text) += JoinLines(lines);
                continue;
            }
            FilterBase_cls* entry = List(container.slot).GetAt(container.entry);
            ASSERT_NE(entry, nullptr) << container.name;
            std::istringstream stream(JoinLines(std::vector<std::string>(lines.begin() + 1, lines.end())));
            ReadFilterBlock(stream, entry->GetData());
        }
        if (!text.empty()) {
            vxtest::WriteFileBytes(dir / "lines.nbp", text);
            ASSERT_TRUE(frame->LoadProject(Name(dir / "lines.nbp")));
        }
        if (!settings.empty()) {
            // The user's settings file is read from the working directory.
            vxtest::WriteFileBytes(dir / kSettingsFileName, settings);
            ASSERT_TRUE(frame->LoadProject(wxString::FromUTF8(kSettingsFileName)));
        }
        Flush();
    }

    // The scene as saved, to see that every change was put back.
    std::string SceneText()
    {
        std::string text;
        for (const std::string& line : SplitLines(frame->GetProjectText(true).utf8_string()))
            if (line.rfind("MainLastOpenedFileNBP=", 0) != 0) text += line + "\n";
        return text;
    }

    // ---- rendering

    // The scene "PovRay Export" writes now, with its .ini and side images,
    // copied into a folder of its own and rendered there in the background.
    void ExportAndRender(const std::string& what, const std::vector<Change>& changes = {})
    {
        std::error_code ignored;
        for (const auto& file : fs::directory_iterator(work, ignored)) fs::remove_all(file.path(), ignored);
        vxtest::Ui().Reset();
        vxtest::Ui().DeliverCommandsTo(frame);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportSnap);
        Flush();
        const auto messages = vxtest::Ui().Messages();
        // A number may choose one eye of a stereo pair, which names the files.
        std::string stem;
        for (const char* name : {"povsnap0000", "povsnapL0000", "povsnapR0000"})
            if (stem.empty() && fs::exists(work / (std::string(name) + ".pov")) &&
                fs::exists(work / (std::string(name) + ".ini")))
                stem = name;
        if (stem.empty()) {
            std::string written;
            for (const auto& file : fs::directory_iterator(work, ignored)) written += " " + file.path().filename().string();
            ADD_FAILURE() << "no scene written with " << what << "; messages: " << testing::PrintToString(messages)
                          << "; files:" << written << "; stereo questions: " << stereoQuestions;
            return;
        }
        const fs::path folder = renders / std::to_string(runs.size() + finished);
        fs::create_directories(folder);
        for (const auto& file : fs::directory_iterator(work)) fs::copy(file.path(), folder / file.path().filename());
        // The scene names its side images by the working directory, which the
        // next export clears while this one still renders: it reads its own.
        std::string scene = vxtest::ReadFileBytes(folder / (stem + ".pov"));
        const std::string workPrefix = work.string() + "/";
        for (size_t at = scene.find(workPrefix); at != std::string::npos; at = scene.find(workPrefix, at))
            scene.replace(at, workPrefix.size(), (folder / "").string());
        vxtest::WriteFileBytes(folder / (stem + ".pov"), scene);
        for (const auto& [name, bytes] : AddOnStandIns()) {
            fs::create_directories((folder / name).parent_path());
            vxtest::WriteFileBytes(folder / name, bytes);
        }
        while (runs.size() >= kTogether) CollectRenders();
        RenderRun run;
        run.what = what;
        run.changes = changes;
        run.folder = folder;
        run.stem = stem;
        StartRender(run);
        runs.push_back(std::move(run));
        CollectRenders();
    }

    void StartRender(RenderRun& run)
    {
        platform::ProcessCommand command;
        command.program = vxtest::kPovRayExecutable;
        // The program's .ini, then a picture too small to take time, at the
        // quality where POV-Ray traces everything the scene holds (subsurface
        // light, media, radiosity, photons, focal blur): an abort while
        // tracing fails the scene as a parse error does. The features run
        // at their cheapest settings (WithEveryFeature).
        command.arguments = {run.stem + ".ini", "+W4", "+H4", "-A", "-D", "+FN", "+Opicture.png", "+Q9",
                             "+L/usr/share/povray-3.7/include", "+WT1"};
        command.workingDirectory = run.folder;
        command.output = platform::ProcessOutput::Capture();
        command.errors = platform::ProcessOutput::SameAsOutput();
        command.environment = {{"HOME", run.folder.string()}, {"POVINI", std::nullopt}};
        run.process = std::make_unique<platform::Process>();
        run.process->Start(command);
        run.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    }

    // Collects the runs that ended; with `all`, waits for every one.
    void CollectRenders(bool all = false)
    {
        do {
            for (size_t i = 0; i < runs.size();) {
                RenderRun& run = runs[i];
                bool ended = run.process->Poll();
                bool timedOut = false;
                if (!ended && std::chrono::steady_clock::now() > run.deadline) {
                    run.process->Terminate(9);
                    run.process->Wait();
                    ended = timedOut = true;
                }
                if (!ended) {
                    ++i;
                    continue;
                }
                const platform::ProcessResult result = run.process->Result();
                // POV-Ray gives up before the scene when its threads start late
                // on a busy machine; that says nothing of the scene.
                if (!result.Succeeded() && !timedOut && run.attempt < 2 &&
                    result.output.find("Timed out waiting for worker thread startup") != std::string::npos) {
                    ++run.attempt;
                    StartRender(run);
                    continue;
                }
                const bool parsed = result.Succeeded() && fs::exists(run.folder / "picture.png");
                if (!parsed && std::getenv("VOXLUME_KEEP_POV")) vxtest::WriteFileBytes(run.folder / "povray.txt", result.output);
                if (!parsed && !run.changes.empty()) {
                    // Told once the culprit is found among the changes.
                    failedChanges.push_back(run.changes);
                } else if (!parsed) {
                    ADD_FAILURE() << "POV-Ray " << (timedOut ? "ran past its time" : "failed") << " (exit "
                                  << result.exitCode << ", signal " << result.signal << ") on the scene written with "
                                  << run.what << "\n" << ErrorLines(result.output, run.folder / (run.stem + ".pov"));
                    failedFolders.push_back(run.folder);
                } else {
                    std::error_code ignored;
                    fs::remove_all(run.folder, ignored);
                }
                ++finished;
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (all && !runs.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (all && !runs.empty());
    }

    void FinishRenders(bool) { CollectRenders(true); }

    // Every unit's numbers, each replaced by every bad value in turn, the
    // units together; after each export the changed containers are read back
    // as saved, which must give the saved scene again.
    void RunVariants(const std::vector<Unit>& units)
    {
        const std::string saved = SceneText();
        size_t variants = 0;
        for (const Unit& unit : units) variants = std::max(variants, unit.numbers.size() * kBadValues.size());
        std::set<size_t> dirty; // containers read with a changed number
        std::string since;      // the changes since all was last put back
        for (size_t t = 0; t <= variants; ++t) {
            // Now and then, and at the end, all is put back as saved and must
            // read as the saved scene.
            if (t == variants || (t > 0 && t % 16 == 0)) {
                std::map<size_t, std::vector<std::string>> back;
                for (size_t index : dirty) back[index] = containers[index].lines;
                ReadBack(back, {});
                if (HasFatalFailure()) return;
                dirty.clear();
                const std::string now = SceneText();
                ASSERT_TRUE(now == saved) << FirstDifference(now, saved) << "\nafter" << since;
                since.clear();
                if (t == variants) break;
            }
            std::vector<Change> changes;
            // The settings ahead of the sections are the settings file's too:
            // every other change of theirs comes from it.
            const bool settingsFile = t % 2 == 0;
            for (size_t u = 0; u < units.size(); ++u) {
                const size_t n = units[u].numbers.size();
                if (t >= n * kBadValues.size()) continue;
                // Each number takes each value; the units start at different
                // numbers, so that no two switches of the scene go off at once.
                changes.push_back({u, (t + 7 * u) % n, t / n, containers[units[u].container].settings && settingsFile});
            }
            std::set<size_t> asSettings;
            std::string what;
            std::map<size_t, std::vector<std::string>> changed = LinesOf(units, changes, asSettings, what);
            // What the last change read goes back to its saved lines in the
            // same read.
            std::set<size_t> nowDirty;
            for (const auto& [index, lines] : changed) nowDirty.insert(index);
            for (size_t index : dirty) changed.try_emplace(index, containers[index].lines);
            ReadBack(changed, asSettings);
            if (HasFatalFailure()) return;
            dirty = nowDirty;
            ExportAndRender(what, changes);
            since += what;
        }
    }

    static constexpr size_t kTogether = 6;
    static constexpr size_t kChunk = 4;
    // At most this many scenes are written to find the changes POV-Ray refuses.
    static constexpr size_t kMostCulpritRenders = 300;
    size_t culpritRenders = 0;
    int stereoQuestions = 0;
    std::set<std::tuple<size_t, size_t, size_t>> told; // unit, number, value of the faults told
    vxtest::TempDir dir;
    fs::path work;
    // VOXLUME_KEEP_POV=1 keeps the folders of failed renders for a look.
    fs::path renders = std::getenv("VOXLUME_KEEP_POV") ? fs::path("/tmp/voxlume-scene-numbers") : dir.Path() / "renders";
    std::string baseProject;
    std::string baseSettings;
    std::map<std::string, std::string> pageKeys;
    std::vector<Container> containers;
    std::vector<RenderRun> runs;
    size_t finished = 0;
    std::vector<fs::path> failedFolders;
    std::vector<std::vector<Change>> failedChanges;
};

TEST_F(SceneNumbers, EveryNumberOfAProjectGivesAScenePovRayRenders)
{
    SaveBase();
    if (HasFatalFailure()) return;
    const auto start = std::chrono::steady_clock::now();
    containers = ProjectContainers(baseProject);
    // The saved lines read back once, as after every change: a value the
    // test set beside the readers' ranges (the small picture) takes its place.
    std::map<size_t, std::vector<std::string>> all;
    for (size_t c = 0; c < containers.size(); ++c) all[c] = containers[c].lines;
    ReadBack(all, {});
    ASSERT_TRUE(frame->SaveProject(Name(dir / "base.nbp"), true));
    baseProject = vxtest::ReadFileBytes(dir / "base.nbp");
    containers = ProjectContainers(baseProject);
    // The base itself renders.
    ExportAndRender("nothing changed");
    CollectRenders(true);
    ASSERT_FALSE(HasFailure()) << "the scene as saved renders";
    std::vector<Unit> units;
    for (size_t c = 0; c < containers.size(); ++c) AddUnits(containers, c, units);
    units = InChunks(units);
    size_t numbers = 0;
    for (const Unit& unit : units) {
        numbers += unit.numbers.size();
    }
    std::printf("%zu units, %zu numbers\n", units.size(), numbers);
    RunVariants(units);
    FindCulprits(units);
    CollectRenders(true);
    // The stereo eye is one of the numbers: its pair question came up.
    EXPECT_GT(stereoQuestions, 0);
    std::printf("%zu renders in %.1f s\n", finished,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

} // namespace scene_numbers
