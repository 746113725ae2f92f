// The sky, focal blur, photons and radiosity pages as the user meets them:
// their panels built into a window, which rows each choice shows, the colour
// swatches and buttons, and the pages inside the render-settings controller.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include "core/CameraRecord.h"
#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovSkyPage.h"
#include "support/ComboChoice.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using Item = NumericalInputItem_cls;

// A shown frame that the pages build into; destroyed with the test.
class PageFrame {
public:
    PageFrame() : frame(new wxFrame(nullptr, wxID_ANY, wxT("pages"), wxPoint(30, 30), wxSize(420, 520))) {}
    // Destroy only queues a top-level window for deletion, so the flush lets that happen before
    // the next test. Tests declare their pages after the PageFrame, so the pages are already gone
    // when this runs and the controls outlive them.
    ~PageFrame()
    {
        frame->Destroy();
        vxtest::Flush();
    }
    void Show()
    {
        frame->Show();
        vxtest::Flush();
    }
    wxFrame* frame;
};

// Whether the row (its header's label and the items after it) shows: 1 all
// shown, 0 all hidden, -1 mixed.
int RowShown(MultiNumericalInputsPanel_cls* panel, int32_t first, int32_t count)
{
    // With three windows of which two show, the result is -1, which equals neither expected value
    // and so fails the check. A range without any window gives 1, because 0 equals 0; a wrong
    // index can therefore pass as shown.
    int shown = 0;
    int windows = 0;
    for (int32_t i = first; i < first + count; ++i) {
        const Item& item = panel->items[i];
        // A group header has no control to look at, so its label stands for it.
        wxWindow* window = item.type == Item::kGroup ? static_cast<wxWindow*>(item.labelWindow) : item.control;
        if (!window)
            continue;
        ++windows;
        shown += window->IsShown() ? 1 : 0;
    }
    return shown == windows ? 1 : shown == 0 ? 0 : -1;
}

// The index is the item's place in the panel, and entry counts from 0 in the combo box's list. The
// cast is unchecked, so the item must really be a combo box.
void Choose(MultiNumericalInputsPanel_cls* panel, int32_t index, int entry)
{
    auto* box = static_cast<wxComboBox*>(panel->items[index].control);
    vxtest::ChooseComboText(box, box->GetString(entry));
}

// Text without a line break comes back whole, since find then gives npos and substr takes
// everything.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The keys of a settings text, in order.
std::vector<std::string> KeysOf(const wxString& text)
{
    std::vector<std::string> keys;
    // The '\0' switches off wxSplit's escape character, so a backslash in a value is kept and
    // cannot hide a line break.
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        // A closing line break leaves an empty last piece, which is not a key.
        if (line.empty())
            continue;
        const int equals = line.Find('=');
        // The equals sign stays on the key, so "PovBGStarCount=20" gives "PovBGStarCount=". A line
        // without one is kept whole and so shows up as a mismatch in the comparison.
        keys.push_back((equals == wxNOT_FOUND ? line : line.Left(equals + 1)).ToStdString());
    }
    return keys;
}

TEST(PovSkyPageGui, RowsFollowTheChoices)
{
    VX_REQUIRE_GUI();
    PageFrame host;
    PovSkyPage_cls page;
    BuildSkyPage(page, host.frame);
    host.Show();
    MultiNumericalInputsPanel_cls* panel = page.panel;
    const PovSkyPage_cls::Rows& r = page.rows;

    struct Case {
        int sphere, bgType, nebula;
        int help, stars, nebulaRow, objectRows, clouds;
    };
    // Cloud rows belong to background type 1; the help, star and nebula rows belong to type 2. The
    // object rows need type 2 together with nebula 3, so {0, 1, 3} must keep them hidden although
    // nebula 3 is still stored.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 1}, {2, 2, 0, 1, 1, 1, 0, 0},
        {0, 2, 3, 1, 1, 1, 1, 0}, {0, 1, 3, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Through the choices as the user picks them.
        Choose(panel, r.skySphere, c.sphere);
        Choose(panel, r.bgType, c.bgType);
        // For the other background types the nebula value is written directly. That raises no
        // event, so UpdateVisibility has to be called by hand, or the rows would still reflect the
        // earlier state.
        if (c.bgType == 2) {
            Choose(panel, r.nebula, c.nebula);
        } else {
            page.nebulaType.value = c.nebula;
            page.UpdateVisibility();
        }
        SCOPED_TRACE(testing::Message() << c.sphere << " " << c.bgType << " " << c.nebula);
        EXPECT_EQ(page.skySphereType.value, static_cast<uint32_t>(c.sphere));
        EXPECT_EQ(page.bgType.value, static_cast<uint32_t>(c.bgType));
        // The stored index is that of the combo box which Choose uses, so the check begins one
        // item earlier to take in the start of the row.
        EXPECT_EQ(RowShown(panel, r.skySphere - 1, 3), 1);
        EXPECT_EQ(RowShown(panel, r.bgColour0 - 1, 3), 1);
        EXPECT_EQ(RowShown(panel, r.pluginHelp, 1), c.help);
        EXPECT_EQ(RowShown(panel, r.starCount, 3), c.stars);
        EXPECT_EQ(RowShown(panel, r.nebulaDirection, 3), c.nebulaRow);
        EXPECT_EQ(RowShown(panel, r.scaleFlatRotate, 4), c.objectRows);
        EXPECT_EQ(RowShown(panel, r.nebulaColours + 1, 3), c.objectRows);
        EXPECT_EQ(RowShown(panel, r.cloudStyle, 3), c.clouds);
        EXPECT_EQ(RowShown(panel, r.cloudValues, 4), c.clouds);
        // The second background colour is never hidden; without a sky sphere it is only disabled.
        EXPECT_EQ(panel->items[r.bgColour1].control->IsEnabled(), c.sphere != 0);
    }
}

TEST(PovSkyPageGui, SwatchesTruncateAndButtonsPostTheirCommands)
{
    VX_REQUIRE_GUI();
    PageFrame host;
    PovSkyPage_cls page;
    const float grey[3] = {0.5f, 0.25f, 1.0f};
    page.SetBGColour(grey, 0);
    page.SetNebulaColour(grey, 0);
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives 63,
    // where rounding would give 128 and 64.
    EXPECT_EQ(page.GetBGColour(0), wxColour(127, 63, 255));
    EXPECT_EQ(page.GetBGColour(1), wxColour(0, 0, 0));
    EXPECT_EQ(page.GetNebulaColour(0), wxColour(127, 63, 255));
    // A nebula colour set under index 0 is read back under both 0 and 3, while index 1 keeps its
    // default.
    EXPECT_EQ(page.GetNebulaColour(3), wxColour(127, 63, 255));
    EXPECT_EQ(page.GetNebulaColour(1), wxColour(255, 211, 232));
    const float outside[3] = {1.5f, -0.5f, 0.999f};
    page.SetBGColour(outside, 1);
    // Values outside 0 to 1 are clamped, so 1.5 gives 255 and -0.5 gives 0. Just below the top,
    // 0.999 * 255 = 254.7 is cut to 254.
    EXPECT_EQ(page.GetBGColour(1), wxColour(255, 0, 254));
    // The second swatch gets a colour of its own, so the 196 grey seen below can come only from
    // its being disabled.
    page.SetBGColour(grey, 1);

    BuildSkyPage(page, host.frame);
    host.Show();
    auto* colour0 = static_cast<wxButton*>(page.panel->items[page.rows.bgColour0].control);
    EXPECT_EQ(colour0->GetBackgroundColour().Red(), 127);
    EXPECT_EQ(colour0->GetBackgroundColour().Green(), 63);
    // A disabled swatch shows grey.
    auto* colour1 = static_cast<wxButton*>(page.panel->items[page.rows.bgColour1].control);
    EXPECT_FALSE(colour1->IsEnabled());
    EXPECT_EQ(colour1->GetBackgroundColour(), wxColour(196, 196, 196));

    std::vector<int> posted;
    // Button events travel up from the control to its parents, so one handler on the frame sees
    // both the clicks and the commands that the page posts.
    host.frame->Bind(wxEVT_BUTTON, [&posted](wxCommandEvent& event) { posted.push_back(event.GetId()); });
    // Type 2 with a nebula brings the help and nebula rows into use before their buttons are
    // clicked. The values are set directly, hence the explicit update.
    page.bgType.value = 2;
    page.nebulaType.value = 1;
    page.UpdateVisibility();
    const int32_t buttons[] = {page.rows.bgColour0, page.rows.bgColour1, page.rows.pluginHelp,
                               page.rows.nebulaColours + 1, page.rows.nebulaColours + 2, page.rows.nebulaColours + 3};
    for (int32_t index : buttons) {
        wxWindow* button = page.panel->items[index].control;
        // The click is handed straight to the button's event handler instead of coming from the
        // mouse. That is why the second background swatch, still disabled, also delivers its
        // command.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // The commands are posted rather than sent at once, so they arrive only when the event queue
    // is worked off.
    vxtest::Flush();
    // The order follows the buttons array, where the help button comes third; so 6534 stands
    // before the three nebula colours.
    const std::vector<int> expected = {6529, 6530, 6534, 6531, 6532, 6533};
    std::vector<int> commands;
    // The handler may also have recorded the ids of the clicked buttons themselves, so only the
    // command range is kept.
    for (int id : posted)
        if (id >= 6529 && id <= 6534)
            commands.push_back(id);
    EXPECT_EQ(commands, expected);
}

TEST(PovFocalPhotonPagesGui, RowsFollowTheChoices)
{
    VX_REQUIRE_GUI();
    PageFrame host;
    PovFocalBlurPage_cls focal;
    PovPhotonPage_cls photons;
    BuildFocalBlurPage(focal, host.frame);
    BuildPhotonPage(photons, host.frame);
    host.Show();

    struct FocalCase {
        int blur, location;
        int rows, distance, point;
    };
    // Location 3 brings up the distance row and location 4 the point row, but only while blur is
    // on. The rows with blur 0 keep a location of 3 or 4 to show that the stored choice alone
    // reveals nothing.
    const FocalCase focalCases[] = {{0, 3, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 3, 1, 1, 0}, {1, 4, 1, 0, 1},
                                    {0, 4, 0, 0, 0}};
    const PovFocalBlurPage_cls::Rows& f = focal.rows;
    for (const FocalCase& c : focalCases) {
        Choose(focal.panel, f.blur, c.blur);
        // With blur off the location box is hidden and a user could not reach it, so the value is
        // set directly and the rows are refreshed by hand.
        if (c.blur) {
            Choose(focal.panel, f.locationType, c.location);
        } else {
            focal.locationType.value = c.location;
            focal.UpdateVisibility();
        }
        SCOPED_TRACE(testing::Message() << "blur " << c.blur << " location " << c.location);
        EXPECT_EQ(RowShown(focal.panel, f.blur, 1), 1);
        EXPECT_EQ(RowShown(focal.panel, f.scale, 3), c.rows);
        EXPECT_EQ(RowShown(focal.panel, f.quality, 3), c.rows);
        EXPECT_EQ(RowShown(focal.panel, f.locationType, 1), c.rows);
        EXPECT_EQ(RowShown(focal.panel, f.distance, 3), c.distance);
        EXPECT_EQ(RowShown(focal.panel, f.location, 4), c.point);
    }

    // Going back to 0 checks that rows which have been shown are hidden again, which the initial
    // state alone would not prove.
    for (int on : {0, 1, 0}) {
        Choose(photons.panel, photons.rows.type, on);
        EXPECT_EQ(photons.type.value, static_cast<uint32_t>(on));
        EXPECT_EQ(RowShown(photons.panel, photons.rows.count, 3), on);
        EXPECT_EQ(RowShown(photons.panel, photons.rows.maxTrace, 3), on);
    }
}

TEST(PovRadiosityPageGui, RowsFollowTheChoicesAndTheTweaks)
{
    VX_REQUIRE_GUI();
    PageFrame host;
    PovRadiosityPage_cls page(nullptr);
    uint32_t tweaks = 0;
    // The page reads the tweak switch through this pointer, so the test can flip it later by
    // changing its own variable.
    page.showTweaks = &tweaks;
    const wxString start = wxT("/tmp");
    BuildRadiosityPage(page, host.frame, &start);
    host.Show();
    const PovRadiosityPage_cls::Rows& r = page.rows;

    struct Case {
        int type, reuse;
        uint32_t tweaks;
        int on, tweakRows, cache;
    };
    // The cache row needs radiosity on and a reuse choice other than 0, while the tweak rows need
    // radiosity on and the switch set. So {2, 1, 0} shows the cache without tweaks, and {0, 2, 1}
    // shows neither.
    const Case cases[] = {{0, 1, 1, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {2, 1, 0, 1, 0, 1},
                          {1, 2, 1, 1, 1, 1}, {0, 2, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        // Changing the variable tells the page nothing, so it has to be set before the choice
        // below makes the page work out its rows again.
        tweaks = c.tweaks;
        Choose(page.panel, r.type, c.type);
        if (c.type) {
            Choose(page.panel, r.reuse, c.reuse);
        } else {
            page.reuse.value = c.reuse;
            page.UpdateVisibility();
        }
        SCOPED_TRACE(testing::Message() << c.type << " " << c.reuse << " " << c.tweaks);
        EXPECT_EQ(RowShown(page.panel, r.type, 1), 1);
        for (int32_t row : {r.recursionLimit, r.count, r.errorBound, r.pretrace})
            EXPECT_EQ(RowShown(page.panel, row, 3), c.on);
        EXPECT_EQ(RowShown(page.panel, r.checkBoxes, 4), c.on);
        EXPECT_EQ(RowShown(page.panel, r.reuse, 1), c.on);
        EXPECT_EQ(RowShown(page.panel, r.minimumReuse, 3), c.tweakRows);
        EXPECT_EQ(RowShown(page.panel, r.nearestCount, 3), c.tweakRows);
        EXPECT_EQ(RowShown(page.panel, r.highReproduce, 1), c.tweakRows);
        EXPECT_EQ(RowShown(page.panel, r.cacheFile, 1), c.cache);
    }
}

TEST(PovEffectPagesController, ResetListsEveryPageInTableOrder)
{
    VX_REQUIRE_GUI();
    PovRay_cls povRay(nullptr, nullptr);
    PovSkyPage_cls& sky = povRay.GetSkyPage();
    PovFocalBlurPage_cls& focal = povRay.GetFocalBlurPage();
    PovPhotonPage_cls& photons = povRay.GetPhotonPage();
    PovRadiosityPage_cls& radiosity = povRay.GetRadiosityPage();
    // One setting on each page is moved off its default, so the reset has something to undo.
    sky.ReadConfig(wxT("PovBGStarCount=55"));
    focal.ReadConfig(wxT("PovFocusLocation=1 2 3"));
    photons.ReadConfig(wxT("PovPhotonsType=1"));
    radiosity.ReadConfig(wxT("PovRadiosityPathDir=/tmp/cache.txt"));
    povRay.SetDefaults();

    // These lists fix both the keys and their order in the written text, so a setting added to a
    // page must also be added here at the same place.
    const std::vector<std::string> skyKeys = {
        "PovSkySphereType=",    "PovBGColor0=",          "PovBGColor1=",       "PovBGType=",
        "PovBGCloudyness=",     "PovBGCloudScale=",      "PovBGCloudTurbulence=", "PovBGCloudType=",
        "PovBGCloudFade=",      "PovBGNebulaType=",      "PovBGNebulaDirection=", "PovBGNebulaScale=",
        "PovBGNebulaFlat=",     "PovBGNebulaRotate=",    "PovBGNebulaColor1=", "PovBGNebulaColor2=",
        "PovBGNebulaColor3=",   "PovBGStarCount="};
    const std::vector<std::string> focalKeys = {"PovFocalBlur=",          "PovFocalBlurScale=",
                                                "PovFocalBlurQuality=",   "PovFocusLocationType=",
                                                "PovFocusDistance=",      "PovFocusLocation="};
    const std::vector<std::string> photonKeys = {"PovPhotonsType=", "PovPhotonsCount=", "PovPhotonsMaxTrace="};
    const std::vector<std::string> radiosityKeys = {
        "PovRadiosityType=",         "PovRadiosityReuse=",      "PovRadiosityPathDir=",
        "PovRadiosityCount=",        "PovRadiosityError=",      "PovRadiosityMinimumReuse=",
        "PovRadiosityRecursionLimit=", "PovRadiosityNearestCount=", "PovRadiosityTraceStrat=",
        "PovRadiosityTraceEnd=",     "PovRadiosityZeroAmbient=", "PovRadiosityMedia=",
        "PovRadiosityNormal=",       "PovRadHighReproduce="};

    // Newly built pages serve as the measure for the reset ones.
    PovSkyPage_cls freshSky;
    PovFocalBlurPage_cls freshFocal;
    PovPhotonPage_cls freshPhotons;
    PovRadiosityPage_cls freshRadiosity(nullptr);
    struct PageCase {
        PovSettingsPage_cls* page;
        PovSettingsPage_cls* fresh;
        const std::vector<std::string>* keys;
    };
    const PageCase pages[] = {{&sky, &freshSky, &skyKeys},
                              {&focal, &freshFocal, &focalKeys},
                              {&photons, &freshPhotons, &photonKeys},
                              {&radiosity, &freshRadiosity, &radiosityKeys}};
    for (const PageCase& c : pages) {
        wxString text, fresh;
        c.page->WriteConfig(text);
        c.fresh->WriteConfig(fresh);
        // Comparing with a fresh page would not notice a key that both texts lack, so the keys are
        // also checked against the list.
        EXPECT_EQ(KeysOf(text), *c.keys);
        EXPECT_EQ(text, fresh);
    }
    // Two of the values changed above are checked by themselves: the star count was 55 and the
    // cache path was a file under /tmp.
    EXPECT_EQ(sky.starCount.value, 20);
    EXPECT_EQ(radiosity.cachePath.GetValue(), wxString());

    // A written page reads back into another.
    sky.ReadConfig(wxT("PovBGNebulaColor2=0.25 0.5 0.75"));
    wxString written;
    sky.WriteConfig(written);
    // ReadConfig takes one setting at a time, so the written text is fed to it line by line.
    for (const wxString& line : wxSplit(written, '\n', '\0')) freshSky.ReadConfig(line);
    EXPECT_FLOAT_EQ(freshSky.nebulaColour2.values[2], 0.75f);
}

TEST(PovEffectPagesController, ControllerAnswersForItsPages)
{
    VX_REQUIRE_GUI();
    PovRay_cls povRay(nullptr, nullptr);
    // The static functions used below are given no controller; they answer from the settings of
    // this one, so it must be the registered instance.
    ASSERT_EQ(GetPovRay(), &povRay);
    EXPECT_EQ(povRay.WriteBackgroundPov(false), povRay.GetSkyPage().WriteBackground(false));
    // With photons off, nothing is written for the object. The same arguments give a full block
    // once the type is 1.
    EXPECT_EQ(PovRay_cls::AppendObjectPhotons(1.0, 0.0, 0.0, false), "");
    povRay.GetPhotonPage().type.value = 1;
    EXPECT_EQ(PovRay_cls::AppendObjectPhotons(1.0, 0.0, 0.0, false),
              "\tphotons{ target off reflection off refraction off collect on }\n");
    EXPECT_EQ(povRay.WritePhotonsPov(), povRay.GetPhotonPage().WritePhotons());

    const CameraRecord_cls camera(0.0, 0.0, -5.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0);
    const double anchor[3] = {0.0, 0.0, 0.0};
    // While blur is off, the camera comes back unchanged; with blur on and a scale of 0.5, its
    // position has to differ.
    EXPECT_TRUE(PovRay_cls::GetFocalPoint(camera, anchor, 1, 1.0).IsSame(camera));
    povRay.GetFocalBlurPage().blur.value = 1;
    povRay.GetFocalBlurPage().scale.value = 0.5f;
    EXPECT_FALSE(PovRay_cls::GetFocalPoint(camera, anchor, 1, 1.0).SamePosition(camera));

    // The cache path inside the working directory is written relative.
    PovRadiosityPage_cls& radiosity = povRay.GetRadiosityPage();
    // Radiosity and reuse are both switched on, the same state in which the page shows its cache
    // file row.
    radiosity.type.value = 1;
    radiosity.reuse.value = 1;
    povRay.workingDir.SetValue(wxT("/tmp"));
    radiosity.cachePath.SetValue(wxT("/tmp/radiosity.txt"));
    // The working directory "/tmp" at the front of the path is replaced by ".", which turns
    // "/tmp/radiosity.txt" into "./radiosity.txt".
    EXPECT_EQ(FirstLine(povRay.WriteRadiosityIni()), "Radiosity_File_Name=\"./radiosity.txt\"");
    // ... and kept absolute when the output paths are.
    ConfItemBOOL_cls absolute;
    PovFormatPage_cls& format = povRay.GetFormatPage();
    // If no item on the format page takes this key, the test adds one of its own under the same
    // key, with "1" as its default.
    if (!format.ReadConfig(wxT("PovFileAbsolute=1")))
        format.items.Add(&absolute, wxT("PovFileAbsolute="), wxT("1"));
    EXPECT_EQ(FirstLine(povRay.WriteRadiosityIni()), "Radiosity_File_Name=\"/tmp/radiosity.txt\"");
    // The local item is declared after povRay and so is destroyed before it. The page registers
    // its own items again here because its list must not go on pointing at that item.
    format.RegisterItems();
}

} // namespace
