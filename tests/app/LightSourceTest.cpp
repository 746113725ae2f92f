// The light list's two halves (parameter and record) through adds, removes,
// undo and redo, and its "--LightSource" section read and written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/LightFixture.h"

namespace {

using vxtest::Flush;
using vxtest::Ui;

// The values of one key in the order the section shows them.
std::vector<std::string> ValuesOf(const std::string& text, const std::string& key)
{
    std::vector<std::string> values;
    std::istringstream stream(text);
    std::string line;
    // A match of rfind at position 0 means that the line begins with the key. The key has to
    // include its "=": "LightArea" alone would also match "LightAreaSize=0.200000". With
    // "LightType=" the line "LightType=2" yields "2".
    while (std::getline(stream, line))
        if (line.rfind(key, 0) == 0) values.push_back(line.substr(key.size()));
    return values;
}

std::string Text(LightSRC_cls& lights) { return lights.WriteConfig().utf8_string(); }

// Every item a record's list names lies inside that record.
bool NamesOwnItems(const LightSourceItem_cls& record)
{
    // The record's list holds plain pointers to items that are members of the same record. Copying
    // those pointers along with a record would leave them aimed at the source, so their addresses
    // are checked against the record's own bytes, with the end excluded.
    const auto* begin = reinterpret_cast<const char*>(&record);
    const auto* end = begin + sizeof(record);
    if (record.items.items.size() != 17) return false;
    for (const ConfItem_cls* item : record.items.items) {
        const auto* at = reinterpret_cast<const char*>(item);
        if (at < begin || at >= end) return false;
    }
    return true;
}

class LightList : public vxtest::LightListTest {};

TEST_F(LightList, AnEmptyListWritesItsFrameAndTheRecordsWriteInRegistrationOrder)
{
    EXPECT_EQ(Text(*lights), "--LightSource\nLIGHTSRC_NUM=0\n--FinishLightSource\n");
    LightSourceItem_cls record;
    EXPECT_EQ(record.ToText().utf8_string(),
              "LightColor=1.000000 1.000000 1.000000\nLightShadow=1\nLightFadeType=0\nLightSpotTarget=0\n"
              "LightSpotPos=0.000000 0.000000 0.000000\nLightFadeDistance=0.100000\nLightType=0\n"
              "LightChildOfCamera=0\nLightArea=0\nLightObject=0\nLightAreaSize=0.200000\nLightAreaQuality=5\n"
              "LightAreaJitetr=0\nLightSpotAngle=35.000000\nLightBeamRadius=1.000000\nLightObjectSize=0.010000\n"
              "LightObjectEmission=1.000000\n");
}

TEST_F(LightList, AddUndoRedoAndRemoveUndoMoveBothHalvesInOneStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    Add();
    ASSERT_EQ(Dialog().GetCount(), 1);
    ASSERT_EQ(lights->GetRecordCount(), 1);
    EXPECT_EQ(LightRows(), std::vector<wxString>{"[Light]0"});
    const double* value = lights->GetLightParameter(0)->GetValue();
    EXPECT_EQ(std::vector<double>(value, value + 4), (std::vector<double>{1.2, 1.2, 1.2, 1.2}));
    const std::string added = Text(*lights);

    ASSERT_TRUE(history.Undo());
    Flush();
    EXPECT_EQ(Dialog().GetCount(), 0);
    EXPECT_EQ(lights->GetRecordCount(), 0);
    EXPECT_TRUE(LightRows().empty());
    // The first undo already emptied both halves, so a second step left in the history would mean
    // that parameter and record had been added separately.
    EXPECT_FALSE(history.Undo()) << "the add was one step";

    history.Redo();
    Flush();
    EXPECT_EQ(Text(*lights), added);

    // These edits go straight into the record and bypass the history. The undo below therefore has
    // to restore the record as it was when removed, not as it was when added.
    lights->GetRecord(0).type.value = LightSourceItem_cls::kSpot;
    lights->GetRecord(0).colour.values[1] = 0.25f;
    const std::string edited = Text(*lights);
    const int32_t position = history.GetPosition();
    Ui().QueueAnswer(wxID_YES);
    Dialog().RemoveLight();
    Flush();
    EXPECT_EQ(Dialog().GetCount(), 0);
    EXPECT_EQ(lights->GetRecordCount(), 0);
    ASSERT_TRUE(history.Undo());
    Flush();
    EXPECT_EQ(Text(*lights), edited) << "one undo brings back the parameter and the record";
    EXPECT_EQ(history.GetPosition(), position);
    EXPECT_EQ(LightRows(), std::vector<wxString>{"[Light]0"});
}

TEST_F(LightList, RemovingTheMiddleOfThreeKeepsEachLightsOwnValues)
{
    // Light i gets the x position i + 1, the type i and the angle 20 + 10 * i, so the lights
    // differ in both halves. The middle one has 2, 1 and 30.
    for (int i = 0; i < 3; ++i) {
        Add();
        Place(i, i + 1.0, 0.0, 0.0, 1.0);
        lights->GetRecord(i).type.value = static_cast<uint32_t>(i);
        lights->GetRecord(i).spotAngle.value = 20.0f + 10.0f * i;
    }
    const std::string before = Text(*lights);

    Dialog().SetCurrentIndex(1);
    Ui().QueueAnswer(wxID_YES);
    Dialog().RemoveLight();
    Flush();
    const std::string after = Text(*lights);
    EXPECT_EQ(ValuesOf(after, "LightType="), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(ValuesOf(after, "LightSpotAngle="), (std::vector<std::string>{"20.000000", "40.000000"}));
    // The former light 2 is now light 1, and its x position is still 2 + 1 = 3.
    EXPECT_EQ(lights->GetLightParameter(1)->GetValue()[0], 3.0) << "parameters and records shift together";
    EXPECT_EQ(LightRows(), (std::vector<wxString>{"[Light]0", "[Light]1"}));

    ASSERT_TRUE(GetCommandHistory().Undo());
    Flush();
    EXPECT_EQ(Text(*lights), before);
    for (int32_t i = 0; i < lights->GetRecordCount(); ++i) EXPECT_TRUE(NamesOwnItems(lights->GetRecord(i))) << i;
}

TEST_F(LightList, RecordsNameTheirOwnItemsAfterEveryShiftAlsoPastSixtyFour)
{
    // Even numbers go to the front and odd ones to the end, so the order becomes 68, 66, ... 0, 1,
    // 3, ... 69. Front inserts shift what is already there, end inserts do not.
    for (int i = 0; i < 70; ++i) {
        LightSourceItem_cls record;
        record.fadeDistance.value = static_cast<float>(i);
        lights->InsertLightRecord(i % 2 == 0 ? 0 : lights->GetRecordCount(), record);
    }
    // The list shrinks with each call, from 70 to 61 before the last one, which removes index 45,
    // so each index is in range.
    for (int i = 0; i < 10; ++i) lights->RemoveLightRecord(5 * i);
    ASSERT_EQ(lights->GetRecordCount(), 60);
    for (int32_t i = 0; i < lights->GetRecordCount(); ++i) {
        LightSourceItem_cls& record = lights->GetRecord(i);
        ASSERT_TRUE(NamesOwnItems(record)) << i;
        // What the record writes is its own value.
        const std::string text = record.ToText().utf8_string();
        // The text is built through the item pointers, while the expected number is read from the
        // member itself. If the pointers led to another record, its number would appear instead.
        // The values are whole numbers, so 66 must read "66.000000".
        EXPECT_NE(text.find("LightFadeDistance=" + std::to_string(static_cast<int>(record.fadeDistance.value)) +
                            ".000000\n"),
                  std::string::npos)
            << text;
    }
    // Copying and assigning are separate paths. The assigned record already has a list of its own,
    // which must keep pointing at its own items.
    LightSourceItem_cls copy(lights->GetRecord(3));
    EXPECT_TRUE(NamesOwnItems(copy));
    LightSourceItem_cls assigned;
    assigned = lights->GetRecord(4);
    EXPECT_TRUE(NamesOwnItems(assigned));
    EXPECT_EQ(assigned.fadeDistance.value, lights->GetRecord(4).fadeDistance.value);
}

TEST_F(LightList, CommandsOfAnOlderReadingOrWithABadIndexDoNothing)
{
    Add();
    const std::string section = Text(*lights);
    ComLightParamRemove_cls stale(lights.get(), 0);
    ComLightParamAdd_cls far(lights.get(), 5, LightSourceItem_cls());
    far.Execute(false);
    EXPECT_EQ(lights->GetRecordCount(), 1) << "an index past the end is refused";
    // The same text is read again, so index 0 is valid once more. The index alone can't tell the
    // stale command from a current one; it has to recognise that the list was read anew.
    ReadText(section);
    stale.Execute(false);
    EXPECT_EQ(lights->GetRecordCount(), 1) << "the list was re-read: the old command no longer applies";
}

// A section of lights of the given types, one light each.
std::string Section(const std::string& count, const std::vector<std::string>& lights, bool finish = true)
{
    std::string text = "--LightSource\nLIGHTSRC_NUM=" + count + "\n";
    for (const std::string& settings : lights) {
        text += "Parameter_Light\ndimension 4\ntimeDepend 0\nvisible 1\nshow 1\nselectable 1\nitemnum 1\n"
                "0 4 0 1 2 3 4 0 0 0 0 0 0 0 0\n";
        text += settings;
    }
    if (finish) text += "--FinishLightSource\n";
    return text;
}

TEST_F(LightList, ReadingReplacesEveryLightWhateverTheCountSays)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t lights;
        std::vector<std::string> types;
        std::string rest; // what the other readers see
    };
    // The cases show what ends a reading: the finish line, the header of another section, or the
    // end of the text. The count is not a limit: "5" with one light gives one, and "1" with two
    // gives two.
    const std::vector<Case> cases = {
        {"count 0 removes all", Section("0", {}) + "Next=1\n", 0, {}, "Next=1\n"},
        {"an equal count replaces all", Section("2", {"LightType=1\n", "LightType=3\n"}), 2, {"1", "3"}, ""},
        {"missing keys keep their defaults", Section("1", {"LightSpotAngle=50\n"}), 1, {"0"}, ""},
        {"a count too high stops at the finish line", Section("5", {"LightType=2\n"}) + "Next=1\n", 1, {"2"},
         "Next=1\n"},
        {"a count too high leaves the next section", Section("3", {"LightType=2\n"}, false) + "--Fog\nNext=1\n", 1,
         {"2"}, "--Fog\nNext=1\n"},
        {"a count too low still reads every light", Section("1", {"LightType=1\n", "LightType=2\n"}), 2, {"1", "2"},
         ""},
        {"a truncated section keeps the lights read", Section("4", {"LightType=2\n"}, false), 1, {"2"}, ""},
    };
    for (const Case& c : cases) {
        // Three old lights with settings the section must not keep.
        while (Dialog().GetCount() < 3) Add();
        // The radius of 9 is not the default. An old record that survived the reading would write
        // 9.000000 where 1.000000 is expected.
        for (int32_t i = 0; i < 3; ++i) lights->GetRecord(i).beamRadius.value = 9.0f;
        const std::string rest = ReadText(c.text);
        EXPECT_EQ(rest, c.rest) << c.name;
        ASSERT_EQ(Dialog().GetCount(), c.lights) << c.name;
        ASSERT_EQ(lights->GetRecordCount(), c.lights) << c.name;
        const std::string written = Text(*lights);
        EXPECT_EQ(ValuesOf(written, "LightType="), c.types) << c.name;
        EXPECT_EQ(ValuesOf(written, "LightBeamRadius="), std::vector<std::string>(c.lights, "1.000000")) << c.name;
        EXPECT_EQ(LightRows().size(), static_cast<size_t>(c.lights)) << c.name;
        if (c.lights > 0) {
            EXPECT_EQ(lights->GetLightParameter(0)->GetKeys()[0].values, (std::vector<double>{1, 2, 3, 4})) << c.name;
        }
    }
    ReadText(Section("1", {"LightSpotAngle=50\nLightAreaQuality=1\n"}));
    const std::string written = Text(*lights);
    EXPECT_EQ(ValuesOf(written, "LightSpotAngle="), std::vector<std::string>{"50.000000"});
    EXPECT_EQ(ValuesOf(written, "LightAreaQuality="), std::vector<std::string>{"2"})
        << "a quality below what POV-Ray takes is read as 2";
    EXPECT_EQ(ValuesOf(written, "LightColor="), std::vector<std::string>{"1.000000 1.000000 1.000000"});

    const std::string before = Text(*lights);
    // The old lights may be dropped only once the count line has been recognised. Here the line
    // after the header is something else, so it stays for the other readers and the list is kept.
    EXPECT_EQ(ReadText("--LightSource\nNotACount=3\n"), "NotACount=3\n") << "no count line: the line is left";
    EXPECT_EQ(Text(*lights), before) << "and nothing changes";
}

TEST_F(LightList, TheSectionRoundTripsThroughAFileOnDisk)
{
    for (int i = 0; i < 3; ++i) Add();
    Place(1, -0.5, 2.0, 0.25, 0.75);
    LightSourceItem_cls& spot = lights->GetRecord(1);
    spot.type.value = LightSourceItem_cls::kSpot;
    spot.spotTarget.value = LightSourceItem_cls::kNumericRel;
    const float aim[3] = {0.125f, -1.0f, 3.5f};
    std::copy(aim, aim + 3, spot.spotPosition.values);
    spot.colour.values[0] = 0.3f;
    spot.childOfCamera.flag = true;
    spot.areaJitter.flag = true;
    spot.objectEmission.value = 2.5f;
    lights->GetLightParameter(2)->SetVisible(false);
    const std::string written = Text(*lights);

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "voxlume-light-section.txt";
    {
        // The inner scope closes the file, which flushes it before it is opened for reading.
        // Binary mode keeps the "\n" line ends as they are on Windows.
        std::ofstream file(path, std::ios::binary);
        file << "Before=1\n" << written << "After=2\n";
    }
    ReadText("--LightSource\nLIGHTSRC_NUM=0\n--FinishLightSource\n");
    ASSERT_EQ(Dialog().GetCount(), 0);

    std::ifstream file(path, std::ios::binary);
    std::string line;
    std::string rest;
    while (std::getline(file, line)) {
        // On the section's header ReadConfig goes on reading from the stream itself up to the
        // finish line, so the next getline yields "After=2". For the other lines it leaves the
        // stream alone.
        lights->ReadConfig(file, wxString::FromUTF8(line));
        if (line != "--LightSource") rest += line + "\n";
    }
    std::filesystem::remove(path);
    EXPECT_EQ(rest, "Before=1\nAfter=2\n");
    EXPECT_EQ(Text(*lights), written);
    EXPECT_FALSE(lights->GetLightParameter(2)->IsVisible());
}

TEST_F(LightList, CameraRelativeLightsFollowTheParentCamera)
{
    struct Case {
        const char* name;
        CameraRecord_cls parent;
        uint32_t type;
        double xyz[3];
        double world[3];
    };
    const CameraRecord_cls initial(0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    const CameraRecord_cls moved(5, 6, 7, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    // The four triples are the position, the view direction, up and right. A point (x, y, z) in
    // the camera's frame lands at position + x * right + y * up - z * direction: for (1, 2, 3)
    // that is (5 - 3, 6 + 2, 7 - 1) = (2, 8, 6). A parallel light is a direction and leaves the
    // position out, giving (-3, 2, -1).
    const CameraRecord_cls turned(5, 6, 7, 1, 0, 0, 0, 1, 0, 0, 0, -1);
    const std::vector<Case> cases = {
        {"a parallel light stays a direction", initial, LightSourceItem_cls::kParallel, {0, 0, 1}, {0, 0, 1}},
        {"a point light moves with the camera", moved, LightSourceItem_cls::kPoint, {1, 2, 3}, {6, 8, 10}},
        {"and turns with it", turned, LightSourceItem_cls::kPoint, {1, 2, 3}, {2, 8, 6}},
        {"a parallel light turns but does not move", turned, LightSourceItem_cls::kParallel, {1, 2, 3}, {-3, 2, -1}},
    };
    Add();
    LightSourceItem_cls& light = lights->GetRecord(0);
    light.childOfCamera.flag = true;
    for (const Case& c : cases) {
        light.type.value = c.type;
        Place(0, c.xyz[0], c.xyz[1], c.xyz[2], 1.0);
        lights->SetParentCamera(c.parent);
        float positions[4 * 64], colours[4 * 64], linear[64], quadratic[64];
        ASSERT_EQ(lights->GetLightArrays(positions, colours, linear, quadratic), 1);
        for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(positions[a], c.world[a]) << c.name << " axis " << a;
        // A drag in the world becomes a drag in the camera's axes.
        double drag[3] = {c.world[0] - (c.type == 3 ? 0 : c.parent.position[0]),
                          c.world[1] - (c.type == 3 ? 0 : c.parent.position[1]),
                          c.world[2] - (c.type == 3 ? 0 : c.parent.position[2])};
        // For type 3 the camera position was not subtracted, since a direction has no origin. The
        // turned point light gives (2 - 5, 8 - 6, 6 - 7) = (-3, 2, -1), and turning that back must
        // return (1, 2, 3).
        lights->ToCameraFrame(0, drag);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(drag[a], c.xyz[a], 1e-12) << c.name << " axis " << a;
    }
    // The parent camera is still the turned one, so an unchanged drag shows that the flag decides.
    light.childOfCamera.flag = false;
    double drag[3] = {1, 2, 3};
    lights->ToCameraFrame(0, drag);
    EXPECT_EQ(drag[0], 1.0) << "a world light's drag stays as it is";
}

} // namespace
