/*
 * Checks the table of preset image sizes in both directions: from a size to the selected preset,
 * and from an index to its size and label. Index 0 is "Custom", which has no size of its own; the
 * others must agree with their "WxH" label. Indexes beyond either end are also tried, because they
 * must fall back to the nearest valid entry.
 */
#include <gtest/gtest.h>
#include <wx/translation.h>

#include "widgets/ImgSizeTemplate.h"

namespace {

// Width and height must both match in that order, so 1366 x 768 selects 7 while 768 x 1366 selects
// 0.
TEST(ImgSizeTemplate, SelectsThePresetOfExactlyThatSizeElseCustom)
{
    struct Case {
        int32_t width, height, preset;
    };
    const Case cases[] = {
        {1366, 768, 7}, {1024, 768, 1}, {512, 512, 13}, {4096, 4096, 12},
        {768, 1366, 0},  // turned on its side is not the preset
        {1000, 700, 0},  {-1, -1, 0},   {0, 0, 0},
    };
    ImgSizeTemplate_cls presets;
    EXPECT_EQ(presets.current, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // 5 is none of the expected results, so a lookup that leaves the selection untouched fails
        // in every case.
        presets.current = 5; // a stale selection must not survive a miss
        presets.SelectBySize(c.width, c.height);
        EXPECT_EQ(presets.current, c.preset);
    }
}

// GetSize returns true for Custom and then leaves both arguments as they were; for a preset it
// returns false and fills them. The start values 123 and 456 make an unwanted write visible.
TEST(ImgSizeTemplate, PresetsGiveTheirSizeAndLabelCustomGivesNothing)
{
    ImgSizeTemplate_cls presets;
    int32_t width = 123;
    int32_t height = 456;
    EXPECT_TRUE(presets.GetSize(0, width, height));
    EXPECT_EQ(width, 123) << "Custom leaves the typed size alone";
    EXPECT_EQ(height, 456);
    EXPECT_EQ(presets.GetLabel(0), wxGetTranslation("Custom"));

    const char* const labels[] = {nullptr,     "1024x768", "1600x1200", "800x600",   "640x480",
                                  "320x240",   "1920x1080", "1366x768", "960x540",   "480x270",
                                  "1024x1024", "2048x2048", "4096x4096", "512x512"};
    // The loop ends at kCount, so a preset added to the table needs its label added to this list
    // as well.
    for (int32_t index = 1; index < ImgSizeTemplate_cls::kCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(presets.GetSize(index, width, height));
        EXPECT_EQ(presets.GetLabel(index), labels[index]);
        EXPECT_EQ(wxString::Format("%dx%d", width, height), labels[index]) << "size and label agree";
        // Picking a preset and typing its size back selects it again.
        presets.SelectBySize(width, height);
        EXPECT_EQ(presets.current, index);
    }
    presets.GetSize(12, width, height);
    EXPECT_EQ(width, 4096);
    EXPECT_EQ(height, 4096);
}

// Negative indexes act as 0, Custom, and those past the end act as the last preset: 14 and 1000
// both give 512x512. The two extremes of int32_t are included.
TEST(ImgSizeTemplate, AnIndexOutsideTheTableIsClamped)
{
    // An index read from a settings file may lie anywhere.
    struct Case {
        int32_t index;
        bool custom;
        const char* label;
    };
    // The smallest int32_t is written as a subtraction because its magnitude does not fit a
    // positive int literal.
    const Case cases[] = {{-1, true, nullptr},          {-2147483647 - 1, true, nullptr}, {14, false, "512x512"},
                          {1000, false, "512x512"},     {2147483647, false, "512x512"}};
    ImgSizeTemplate_cls presets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int32_t width = 123;
        int32_t height = 456;
        EXPECT_EQ(presets.GetSize(c.index, width, height), c.custom);
        if (c.custom) {
            EXPECT_EQ(width, 123);
            EXPECT_EQ(height, 456);
            EXPECT_EQ(presets.GetLabel(c.index), wxGetTranslation("Custom"));
        } else {
            EXPECT_EQ(wxString::Format("%dx%d", width, height), c.label);
            EXPECT_EQ(presets.GetLabel(c.index), c.label);
        }
    }
}

} // namespace
