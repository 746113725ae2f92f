/*
 * Tests Preference_cls without a dialog: its settings text, the two mouse presets, the matching of
 * mouse actions and the thread counts it answers. Several tests compare the whole text from
 * ToConfigText with the constants below, so a changed key, value or line order fails them.
 * MatchedActions sends a press through the middle button emulation and then through the seven
 * matchers, and returns a bit mask. The last test also covers the shared hook through which a
 * caller without a preferences object asks for the filter thread count.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Preference.h"
#include "core/FilterThreadCount.h"
#include "core/ImageReaderThreadCount.h"
#include "core/MultiThreadCtrl.h"

namespace {

// The _MOD numbers are Shift, Ctrl and Alt; the buttons are 0 left, 1 middle, 2 right and 3 none.
// GUI_CENTER=0 with 1 1 0 is therefore Shift+Ctrl+left. The text is compared whole, so the order
// of the lines counts as well.
const std::string kPreset0Lines =
    "GUI_GYRATION=0\nGUI_GYRATION_MOD=0 0 0\nGUI_GYRATION_INVERT=0\n"
    "GUI_ZOOM=1\nGUI_ZOOM_MOD=0 0 0\nGUI_ZOOM_INVERT=0\n"
    "GUI_CENTER=0\nGUI_CENTER_MOD=1 1 0\n"
    "GUI_ITEM=0\nGUI_ITEM_MOD=1 0 0\n"
    "GUI_MENU=2\nGUI_MENU_MOD=0 0 0\n"
    "GUI_HITTEST=2\nGUI_HITTEST_MOD=1 0 0\n"
    "GUI_INNERTIA=0\nGUI_INNERTIA_MOD=0 1 0\n"
    "GUI_MBUTTON_EMULATE=2\n";

const std::string kPreset1Lines =
    "GUI_GYRATION=1\nGUI_GYRATION_MOD=0 0 0\nGUI_GYRATION_INVERT=0\n"
    "GUI_ZOOM=1\nGUI_ZOOM_MOD=0 1 0\nGUI_ZOOM_INVERT=1\n"
    "GUI_CENTER=1\nGUI_CENTER_MOD=1 0 0\n"
    "GUI_ITEM=0\nGUI_ITEM_MOD=0 0 0\n"
    "GUI_MENU=2\nGUI_MENU_MOD=1 0 0\n"
    "GUI_HITTEST=2\nGUI_HITTEST_MOD=0 0 0\n"
    "GUI_INNERTIA=0\nGUI_INNERTIA_MOD=0 1 0\n"
    "GUI_MBUTTON_EMULATE=2\n";

const std::string kPerformanceDefaults =
    "MultiThreadImgRead=0\nThreadNumImgRead=1\nSSEFilter=0\nMultiThreadFilter=0\nThreadNumFilter=1\n"
    "UseVertexArray=1\nCompressTexture=0\n";

std::string Text(Preference_cls& preferences) { return preferences.ToConfigText().ToStdString(); }

// getline cuts at the newline and leaves a carriage return in the line, so ParseConfig has to cope
// with it. The result is dropped, so lines that no key claims pass in silence.
void Parse(Preference_cls& preferences, const std::string& text)
{
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) preferences.ParseConfig(wxString::FromUTF8(line));
}

// Bit i set when action i (in MouseAction order) matches.
unsigned MatchedActions(const Preference_cls& preferences, uint8_t shift, uint8_t ctrl, uint8_t alt, uint8_t left,
                        uint8_t middle, uint8_t right)
{
    // The emulation edits both arrays in place, so it has to run before the matchers. With Alt as
    // its modifier, Alt+left goes in as 0 0 1 and 1 0 0 and is then matched as a middle press
    // without Alt.
    uint8_t modifiers[4] = {shift, ctrl, alt, 0};
    uint8_t buttons[4] = {left, middle, right, 0};
    preferences.EmulateMiddleButton(modifiers, buttons);
    // The position in this array is the bit number, so the order has to follow the enum values
    // behind kGyr and the other masks. Gyration and Menu together give 1 | 16 = 17.
    const bool matched[] = {
        preferences.MatchGyration(modifiers, buttons), preferences.MatchZoom(modifiers, buttons),
        preferences.MatchCenter(modifiers, buttons),   preferences.MatchItem(modifiers, buttons),
        preferences.MatchMenu(modifiers, buttons),     preferences.MatchHitTest(modifiers, buttons),
        preferences.MatchInertia(modifiers, buttons),
    };
    unsigned mask = 0;
    for (unsigned i = 0; i < 7; ++i)
        if (matched[i]) mask |= 1u << i;
    return mask;
}

constexpr unsigned kGyr = 1u << Preference_cls::kGyration;
constexpr unsigned kZoom = 1u << Preference_cls::kZoom;
constexpr unsigned kCenter = 1u << Preference_cls::kCenter;
constexpr unsigned kItem = 1u << Preference_cls::kItem;
constexpr unsigned kMenu = 1u << Preference_cls::kMenu;
constexpr unsigned kHit = 1u << Preference_cls::kHitTest;
constexpr unsigned kInertia = 1u << Preference_cls::kInertia;

TEST(Preference, StartsWithTheDefaultPresetAndPerformanceDefaultsInFileOrder)
{
    Preference_cls preferences(nullptr, nullptr);
    EXPECT_EQ(Text(preferences), kPreset0Lines + kPerformanceDefaults);
    EXPECT_EQ(preferences.GetDialog(), nullptr);
}

TEST(Preference, PresetsSetEveryMouseLineAndKeepThePerformanceItems)
{
    Preference_cls preferences(nullptr, nullptr);
    // These differ from the defaults, so a preset that also reset the performance items would
    // change the text.
    Parse(preferences, "ThreadNumFilter=4\nSSEFilter=1\n");
    preferences.ApplyMousePreset(Preference_cls::kPresetBlenderLike);
    const std::string performance =
        "MultiThreadImgRead=0\nThreadNumImgRead=1\nSSEFilter=1\nMultiThreadFilter=0\nThreadNumFilter=4\n"
        "UseVertexArray=1\nCompressTexture=0\n";
    EXPECT_EQ(Text(preferences), kPreset1Lines + performance);
    EXPECT_TRUE(preferences.zoomInvert.flag);
    preferences.ApplyMousePreset(Preference_cls::kPresetDefault);
    EXPECT_EQ(Text(preferences), kPreset0Lines + performance);
}

TEST(Preference, UnknownPresetChangesNothingAndMouseLinesStillRead)
{
    for (const int32_t preset : {-1, 2, 99}) {
        Preference_cls preferences(nullptr, nullptr);
        // Starting from the Blender-like preset makes a silent fallback to the default one
        // visible.
        preferences.ApplyMousePreset(Preference_cls::kPresetBlenderLike);
        const std::string before = Text(preferences);
        preferences.ApplyMousePreset(preset);
        EXPECT_EQ(Text(preferences), before) << preset;
        EXPECT_TRUE(preferences.ParseConfig(wxT("GUI_MENU=0"))) << preset;
        EXPECT_EQ(preferences.mouse[Preference_cls::kMenu].button.value, 0u) << preset;
    }
}

TEST(Preference, SettingsTextReadsBackUnchanged)
{
    Preference_cls written(nullptr, nullptr);
    written.ApplyMousePreset(Preference_cls::kPresetBlenderLike);
    // The values from here on differ from the preset and the defaults, so an item missing from the
    // text or from the reader would come back with its old value and fail the comparison.
    written.mouse[Preference_cls::kItem].button.value = 3;
    written.mouse[Preference_cls::kHitTest].modifiers.flags[2] = true;
    written.gyrationInvert.flag = true;
    written.middleButtonEmulation.value = 1;
    written.multiThreadImgRead.flag = true;
    written.threadNumImgRead.value = 3;
    written.sseFilter.flag = true;
    written.multiThreadFilter.flag = true;
    written.threadNumFilter.value = 16;
    written.useVertexArray.flag = false;
    written.compressTexture.value = 1;
    const std::string text = Text(written);

    Preference_cls read(nullptr, nullptr);
    // A project file carries other lines too; none of them may be taken, and
    // keys count only at the start of a line.
    Parse(read, "--Camera\nMyGUI_ZOOM=2\nName=ThreadNumFilter=9\n" + text + "\r\n");
    EXPECT_EQ(Text(read), text);
    EXPECT_FALSE(read.ParseConfig(wxT("XGUI_ZOOM=2")));
    EXPECT_FALSE(read.ParseConfig(wxT("Memo: SSEFilter=0")));
    // Leading blanks and a trailing carriage return are accepted around a setting; other text in
    // front of the key is not.
    EXPECT_TRUE(read.ParseConfig(wxT("  SSEFilter=0\r")));
    EXPECT_FALSE(read.sseFilter.flag);
}

TEST(Preference, MatchersFollowTheBindingsAndTheEmulationModifier)
{
    struct Case {
        int32_t preset;
        uint8_t shift, ctrl, alt, left, middle, right;
        unsigned expected;
        const char* what;
    };
    // After the preset come Shift, Ctrl, Alt, then left, middle, right. A matcher looks at its own
    // button and not at the others, so left and right down together set two bits. Ctrl+Alt+right
    // gives 0: Alt, the emulation modifier, does not count, and the Ctrl that remains fits neither
    // Menu nor Item Selection.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0, 0, kGyr, "left"},
        {0, 1, 0, 0, 1, 0, 0, kItem, "Shift+left"},
        {0, 1, 1, 0, 1, 0, 0, kCenter, "Shift+Ctrl+left"},
        {0, 0, 1, 0, 1, 0, 0, kInertia, "Ctrl+left"},
        {0, 0, 0, 1, 1, 0, 0, kZoom, "Alt+left becomes middle"},
        {0, 0, 0, 0, 0, 1, 0, kZoom, "middle"},
        {0, 0, 0, 0, 0, 0, 1, kMenu, "right"},
        {0, 1, 0, 0, 0, 0, 1, kHit, "Shift+right"},
        {0, 0, 0, 1, 0, 0, 1, kMenu, "Alt is cleared before matching"},
        {0, 0, 0, 0, 1, 0, 1, kGyr | kMenu, "other buttons down do not matter"},
        {0, 0, 1, 1, 0, 0, 1, 0, "Ctrl+right binds nothing"},
        {0, 0, 0, 0, 0, 0, 0, 0, "no button"},
        {1, 0, 0, 0, 0, 1, 0, kGyr, "middle"},
        {1, 1, 0, 0, 0, 1, 0, kCenter, "Shift+middle"},
        {1, 0, 1, 0, 0, 1, 0, kZoom, "Ctrl+middle"},
        {1, 0, 0, 0, 1, 0, 0, kItem, "left"},
        {1, 0, 1, 0, 1, 0, 0, kInertia, "Ctrl+left"},
        {1, 1, 0, 0, 0, 0, 1, kMenu, "Shift+right"},
        {1, 0, 0, 0, 0, 0, 1, kHit, "right"},
        {1, 0, 0, 1, 1, 0, 0, kGyr, "Alt+left becomes middle"},
    };
    for (const Case& c : cases) {
        Preference_cls preferences(nullptr, nullptr);
        preferences.ApplyMousePreset(c.preset);
        EXPECT_EQ(MatchedActions(preferences, c.shift, c.ctrl, c.alt, c.left, c.middle, c.right), c.expected)
            << "preset " << c.preset << ": " << c.what;
    }
}

TEST(Preference, EmulationModifierBoxIsIgnoredByTolerantActionsAndBlocksZoomAndMenu)
{
    Preference_cls preferences(nullptr, nullptr);
    preferences.middleButtonEmulation.value = 0; // Shift
    // Move Item wants Shift+left: Shift+left is now a middle press, so plain
    // left matches Move Item (its Shift box ignored) together with Gyration.
    EXPECT_EQ(MatchedActions(preferences, 0, 0, 0, 1, 0, 0), kGyr | kItem);
    // The emulation uses up the Shift, so the press arrives as plain middle, which is what Zoom is
    // bound to.
    EXPECT_EQ(MatchedActions(preferences, 1, 0, 0, 1, 0, 0), kZoom);
    // Shift+Ctrl+left: Ctrl+middle, which nothing binds.
    EXPECT_EQ(MatchedActions(preferences, 1, 1, 0, 1, 0, 0), 0u);
    // Plain right: Item Selection wants Shift+right, its Shift box is ignored.
    EXPECT_EQ(MatchedActions(preferences, 0, 0, 0, 0, 0, 1), kMenu | kHit);

    // Zoom and Menu do not ignore their box for the emulation modifier. That modifier is taken
    // away before matching, so a binding that asks for it cannot match, whether Shift is down or
    // up.
    preferences.mouse[Preference_cls::kZoom].modifiers.flags[0] = true;
    preferences.mouse[Preference_cls::kMenu].modifiers.flags[0] = true;
    for (const uint8_t shift : {0, 1}) {
        EXPECT_EQ(MatchedActions(preferences, shift, 0, 0, 0, 1, 0) & kZoom, 0u) << int(shift);
        EXPECT_EQ(MatchedActions(preferences, shift, 0, 0, 0, 0, 1) & kMenu, 0u) << int(shift);
    }
}

TEST(Preference, UnassignedButtonAndEmulationNeverMatch)
{
    Preference_cls preferences(nullptr, nullptr);
    preferences.mouse[Preference_cls::kGyration].button.value = Preference_cls::kButtonNone;
    // All three buttons are down, so the unassigned value would show if it were mistaken for any
    // of them.
    EXPECT_EQ(MatchedActions(preferences, 0, 0, 0, 1, 1, 1) & kGyr, 0u);

    preferences.middleButtonEmulation.value = Preference_cls::kModifierNone;
    // Alt+left stays a left press; Alt is now a real modifier that nothing binds.
    EXPECT_EQ(MatchedActions(preferences, 0, 0, 1, 1, 0, 0), 0u);
    EXPECT_EQ(MatchedActions(preferences, 1, 0, 0, 1, 0, 0), kItem);
}

TEST(Preference, HostileValuesAreKeptWithinTheirTables)
{
    struct Case {
        const char* line;
        const char* savedLine;
    };
    // A number outside its range is moved to the nearest end: 1 to 16 for threads, 0 to 3 for
    // buttons and the emulation. 4294967295 would be -1 as a signed 32-bit number but still has to
    // end at 3, and 99999999999, which does not fit 32 bits, at 16.
    const Case cases[] = {
        {"ThreadNumFilter=0", "ThreadNumFilter=1"},
        {"ThreadNumFilter=64", "ThreadNumFilter=16"},
        {"ThreadNumFilter=99999999999", "ThreadNumFilter=16"},
        {"ThreadNumImgRead=0", "ThreadNumImgRead=1"},
        {"ThreadNumImgRead=64", "ThreadNumImgRead=16"},
        {"GUI_ZOOM=9", "GUI_ZOOM=3"},
        {"GUI_INNERTIA=4294967295", "GUI_INNERTIA=3"},
        {"GUI_MBUTTON_EMULATE=7", "GUI_MBUTTON_EMULATE=3"},
    };
    for (const Case& c : cases) {
        Preference_cls preferences(nullptr, nullptr);
        EXPECT_TRUE(preferences.ParseConfig(c.line)) << c.line;
        // The newline ends the value in the search; without it "ThreadNumFilter=1" would also be
        // found in "ThreadNumFilter=16".
        EXPECT_NE(Text(preferences).find(std::string(c.savedLine) + "\n"), std::string::npos) << c.line;
    }

    Preference_cls preferences(nullptr, nullptr);
    Parse(preferences, "GUI_ZOOM=9\nGUI_MBUTTON_EMULATE=9\nMultiThreadFilter=1\nThreadNumFilter=64\n");
    // The 9 was lowered to 3, the value for no button, so Zoom stays silent even with all three
    // down. The emulation ends at 3 in the same way, which switches it off.
    EXPECT_EQ(MatchedActions(preferences, 0, 0, 0, 1, 1, 1) & kZoom, 0u);
    EXPECT_EQ(MatchedActions(preferences, 0, 0, 1, 1, 0, 0), 0u) << "Alt+left is no middle press any more";
    EXPECT_EQ(preferences.GetFilterThreadCount(), 16);
}

TEST(Preference, AnswersTheThreadCountsOfFiltersSlotsAndImageReaders)
{
    {
        // The enclosing block ends the life of the preferences objects before the last check,
        // which needs none to be left.
        Preference_cls preferences(nullptr, nullptr);
        Parse(preferences, "ThreadNumFilter=8\n");
        EXPECT_EQ(GetFilterThreadCount(), 1) << "multi-threading is off";
        Parse(preferences, "MultiThreadFilter=1\n");
        // The function takes no argument; the living preferences answer it. The stored 8 counts
        // only once the switch is on, and until then the answer is 1.
        EXPECT_EQ(GetFilterThreadCount(), 8);
        MultiThreadCtrl_cls slots;
        slots.InitThreads();
        EXPECT_EQ(slots.GetThreadCount(), 8);

        EXPECT_EQ(ResolveImageReaderThreads(&preferences, 8), 1) << "multi-threading is off";
        Parse(preferences, "MultiThreadImgRead=1\nThreadNumImgRead=2\n");
        EXPECT_EQ(ResolveImageReaderThreads(&preferences, 8), 2);
        Parse(preferences, "ThreadNumImgRead=12\n");
        // The setting of 12 is lowered to the machine's 4 and stored, and one fewer, 3, is
        // answered. Above, 2 on a machine of 8 was used as it stood.
        EXPECT_EQ(ResolveImageReaderThreads(&preferences, 4), 3);
        EXPECT_EQ(preferences.threadNumImgRead.value, 4u) << "lowered to the machine";
        preferences.SetThreadNumImgRead(0);
        EXPECT_EQ(preferences.threadNumImgRead.value, 1u);

        // The newest preferences answer; an older one leaving does not unhook them.
        auto older = std::make_unique<Preference_cls>(nullptr, nullptr);
        // Built after the older one, so the hook now belongs to this object. The older one's
        // destructor has to leave a hook that is no longer its own alone, or the count below would
        // not be 5.
        Preference_cls newest(nullptr, nullptr);
        older.reset();
        Parse(newest, "MultiThreadFilter=1\nThreadNumFilter=5\n");
        EXPECT_EQ(GetFilterThreadCount(), 5);
    }
    EXPECT_EQ(GetFilterThreadCount(), 1) << "no preferences, one thread";
}

} // namespace
