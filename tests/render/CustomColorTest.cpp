/*
 * Tests the editable custom colour maps, which are curves of red, green and blue over 0 to 1, and
 * the input fields beside them, which count from 0 to 255. RefreshInputsFromCurve fills the fields
 * from the curve at the position, and CommitInputs takes them back to a key and to the density
 * flag. The tests set the fields by hand, then look at the keys, the version counter, the undo
 * history and the messages recorded by Ui(). Steps inside a test build on the state left by those
 * before.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "core/TextCodec.h"
#include "render/PreviewProperty.h"
#include "support/RecordingPresenter.h"

namespace {

// Gives the times in the order the map holds its keys, so comparing them also checks that the keys
// stay sorted.
std::vector<double> KeyTimes(const Parameter_cls& map)
{
    std::vector<double> times;
    for (const KeyFrame_cls& key : map.GetKeys()) times.push_back(key.time);
    return times;
}

TEST_F(ColourMapTest, WithoutMapsEveryChannelIsGreyAndOutOfRangeIndicesMeanTheCurrentMap)
{
    CustomColor_cls& colours = InstallCustomColours();
    EXPECT_EQ(colours.GetChannelValue(0.3, 1, true, 0), 0.5);
    EXPECT_EQ(colours.GetCurrent(), nullptr);

    colours.AddNewItem();
    colours.AddNewItem();
    colours.SetCurrentIndex(1);
    // A single key makes the curve constant, so position 0.3 reads its values directly. With two
    // maps, -1, 2 and 99 are out of range and must give the green of current map 1.
    SetMapKeys(colours, {{0, 0, 0.25, 1}});
    for (int map : {-1, 1, 2, 99}) EXPECT_EQ(colours.GetChannelValue(0.3, 1, true, map), 0.25) << map;
    EXPECT_EQ(colours.GetChannelValue(0.3, 0, true, 0), 1.0) << "map 0 keeps the default red";

    float vector[4];
    // The last argument scales the colour after clamping: 0, 0.25, 1 times 2 gives 0, 0.5, 2,
    // which is above 1. The fourth component stays 1.
    colours.GetColorVector(vector, 0.3, true, 1, 2.0f);
    EXPECT_EQ(std::vector<float>(vector, vector + 4), (std::vector<float>{0.0f, 0.5f, 2.0f, 1.0f}));
}

TEST_F(ColourMapTest, ClampCutsOvershootWhileTheInputsKeepIt)
{
    CustomColor_cls& colours = InstallCustomColours();
    colours.AddNewItem();
    colours.ClampCurrent();
    // Hermite keys rising to 1 and falling again overshoot between 0.5 and 1.
    SetMapKeys(colours, {{0, 0.5, 0.5, 0.5}, {0.5, 1, 0.5, 0}, {0.6, 1, 0.5, 0}, {1, 0, 0.5, 0}});
    // Position 140 is 140 / 255 = 0.549, between the two keys of full red. The field shows the
    // curve as it is, above 255, while the swatch is cut to 255.
    colours.position = 140;
    colours.RefreshInputsFromCurve();
    EXPECT_GT(colours.red, 255);
    EXPECT_EQ(colours.swatchRed, 255);

    colours.position = 0;
    colours.RefreshInputsFromCurve();
    EXPECT_EQ(colours.red, 127) << "0.5 * 255 + 0.1 keeps its integer part";
    EXPECT_EQ(colours.swatchRed, 127);
    EXPECT_EQ(colours.currentDensityFlag, 1);
}

TEST_F(ColourMapTest, TemplateIsOneUndoStepAndLeaves256Frames)
{
    CustomColor_cls& colours = InstallCustomColours();
    colours.AddNewItem();
    colours.ClampCurrent();
    // The reference is used through both templates and both undo steps, so these must change the
    // keys inside the map and not replace the map object.
    Parameter_cls& map = *colours.GetCurrent();
    const std::vector<double> before = KeyTimes(map);
    const int version = colours.GetVersion();

    colours.ApplyTemplate(3); // "Green Red"
    EXPECT_STREQ(CustomColor_cls::kTemplateLabels[3], "Green Red");
    EXPECT_EQ(KeyTimes(map), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(GetFrameCount(), 256);
    EXPECT_NE(colours.GetVersion(), version);
    EXPECT_EQ(colours.GetChannelValue(0.5, 0, true, -1), 1.0);
    EXPECT_EQ(colours.GetChannelValue(0.5, 1, true, -1), 1.0);

    colours.ApplyTemplate(6); // "Optical"
    EXPECT_EQ(map.GetKeyCount(), 7);
    EXPECT_NEAR(map.GetKeyValues(1)[2], 0.77, 1e-12);

    // Two templates were applied, so the first undo must bring back all keys of template 3 and the
    // second the default ones.
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(KeyTimes(map), (std::vector<double>{0.0, 0.5, 1.0}));
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(KeyTimes(map), before);
    EXPECT_EQ(colours.GetChannelValue(0.5, 1, true, -1), 0.0);

    const int32_t length = GetCommandHistory().GetLength();
    colours.ApplyTemplate(0);
    EXPECT_EQ(GetCommandHistory().GetLength(), length) << "-- select -- does nothing";
}

TEST_F(ColourMapTest, CommitInputsRewritesOnlyAKeyAtThePositionAndPostsColourRefreshForRGBA)
{
    // The colours are not handed this object, yet its texture type decides whether CommitInputs
    // posts 6107.
    PreviewProperty_cls preview(nullptr, nullptr);
    preview.textureType.value = PreviewProperty_cls::kTextureRGBA;
    CustomColor_cls& colours = InstallCustomColours();
    colours.AddNewItem();
    colours.ClampCurrent();
    // Positions divide by 255 to give key times, so the middle key at 102 / 255 = 0.4 is found
    // from position 102 exactly.
    SetMapKeys(colours, {{0, 1, 0, 0}, {102 / 255.0, 0, 1, 0}, {1, 0, 0, 1}});
    Parameter_cls& map = *colours.GetCurrent();

    // Off a key: nothing changes, nothing is posted.
    colours.position = colours.previousPosition = 50;
    // Differs from the curve's red, so the lack of a key is what holds the change back.
    colours.red = 10;
    int version = colours.GetVersion();
    const int32_t length = GetCommandHistory().GetLength();
    colours.CommitInputs();
    EXPECT_EQ(colours.GetVersion(), version);
    EXPECT_EQ(GetCommandHistory().GetLength(), length);
    EXPECT_FALSE(vxtest::Ui().Posted(6107));
    EXPECT_FALSE(colours.HasKeyAtPosition());

    // At a key with an unchanged colour: nothing either.
    colours.position = colours.previousPosition = 102;
    EXPECT_TRUE(colours.HasKeyAtPosition());
    colours.red = 0;
    colours.green = 255;
    colours.blue = 0;
    colours.CommitInputs();
    EXPECT_EQ(colours.GetVersion(), version);

    // At a key with a new colour: rewritten as one undoable step.
    colours.red = 51;
    colours.CommitInputs();
    EXPECT_EQ(colours.GetVersion(), version + 1);
    EXPECT_TRUE(vxtest::Ui().Posted(6107));
    ASSERT_EQ(map.GetKeyCount(), 3);
    // 51 / 255 = 0.2. The fourth value of the rewritten key is 1.
    EXPECT_DOUBLE_EQ(map.GetKeyValues(1)[0], 0.2);
    EXPECT_EQ(map.GetKeyValues(1)[3], 1.0);
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(map.GetKeyValues(1)[0], 0.0);

    // Moving the position away from a found key moves the key.
    version = colours.GetVersion();
    // The previous position finds the key and the position says where it goes: from 0.4 to 153 /
    // 255 = 0.6. The number of keys stays three.
    colours.previousPosition = 102;
    colours.position = 153;
    colours.CommitInputs();
    EXPECT_EQ(colours.GetVersion(), version + 1);
    EXPECT_EQ(KeyTimes(map), (std::vector<double>{0.0, 153 / 255.0, 1.0}));

    // Without RGBA textures no colour refresh is asked for.
    vxtest::Ui().Reset();
    preview.textureType.value = 1;
    colours.previousPosition = colours.position = 153;
    colours.red = 200;
    colours.CommitInputs();
    EXPECT_EQ(colours.GetVersion(), version + 2);
    EXPECT_FALSE(vxtest::Ui().Posted(6107));
}

TEST_F(ColourMapTest, DensityFlagFollowsTheCheckBoxForEveryMap)
{
    CustomColor_cls& colours = InstallCustomColours();
    for (int i = 0; i < 18; ++i) colours.AddNewItem();
    colours.SetCurrentIndex(17);
    // The field stands for the current map only. CommitInputs stores it for map 17 and leaves map
    // 16 alone, and the refresh below must load the stored 0 again.
    colours.currentDensityFlag = 0;
    colours.CommitInputs();
    EXPECT_FALSE(colours.GetDensityFlag(17));
    EXPECT_TRUE(colours.GetDensityFlag(16));
    colours.RefreshInputsFromCurve();
    EXPECT_EQ(colours.currentDensityFlag, 0);
}

TEST_F(ColourMapTest, DensityFlagsMoveWithTheirMapsWhenAMiddleMapIsRemoved)
{
    CustomColor_cls& colours = InstallCustomColours();
    for (int i = 0; i < 3; ++i) colours.AddNewItem();
    colours.SetDensityFlag(2, false);
    // Reads the count anew at each call, so comparing the list checks the number of maps together
    // with their flags.
    auto flags = [&colours] {
        std::vector<bool> shown;
        for (int map = 0; map < colours.GetCount(); ++map) shown.push_back(colours.GetDensityFlag(map));
        return shown;
    };

    colours.SetCurrentIndex(1);
    colours.RemoveCurrentItem();
    EXPECT_EQ(flags(), (std::vector<bool>{true, false})) << "the last map kept its flag as it moved up";
    CommandHistory_cls& history = GetCommandHistory();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false}));
    history.Redo();
    EXPECT_EQ(flags(), (std::vector<bool>{true, false}));
    // A second undo after the redo checks that redoing leaves a step that can be taken back again
    // with the same flags.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false}));
}

TEST_F(ColourMapTest, MapsAreWrittenAndReadAsAColorParameterList)
{
    CustomColor_cls& colours = InstallCustomColours();
    colours.AddNewItem();
    colours.AddNewItem();
    colours.ClampCurrent();
    colours.ApplyTemplate(9);
    const wxString text = colours.WriteConfig();
    EXPECT_TRUE(text.StartsWith(wxT("--MultiParameter:Color\nCUSTOMCOLOR_NUM=2\nParameter_Color\n"))) << text;

    CustomColor_cls copy(nullptr, &GetColorMapTable());
    std::istringstream stream(EncodeUtf8(text));
    std::string first;
    // ReadConfig takes the heading line as an argument and goes on from the stream behind it, so
    // that line must be read off first.
    std::getline(stream, first);
    copy.ReadConfig(stream, DecodeLenient(first));
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(KeyTimes(copy.GetItem(1)), KeyTimes(colours.GetItem(1)));
    EXPECT_TRUE(vxtest::Ui().Messages().empty()) << "reading the colour list shows nothing";
    // Writing the copy must give the same text, which covers the key values that the comparison of
    // times leaves out.
    EXPECT_EQ(copy.WriteConfig(), text);
}

} // namespace
