// The sky page's panel: its rows, which of them show, and the colours its
// buttons show and the dialog edits.
#include <algorithm>

#include <wx/colour.h>
#include <wx/intl.h>

#include "povray/PovPageRows.h"
#include "povray/PovSkyPage.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

// Truncated, as the buttons' swatches are painted; a component outside 0..1
// (an edited file) is held within a byte.
unsigned char SkyChannel(float value) { return static_cast<unsigned char>(std::clamp(value * 255.0f, 0.0f, 255.0f)); }

// The default nebula colour 1, "1 0.83 0.91", becomes 255, 211, 232: the fractions of 211.65 and
// 232.05 are dropped. Alpha is fixed at opaque.
wxColour SkyColour(const float rgb[3]) { return wxColour(SkyChannel(rgb[0]), SkyChannel(rgb[1]), SkyChannel(rgb[2]), 255); }

} // namespace

wxColour PovSkyPage_cls::GetBGColour(int which) const
{
    return SkyColour(which != 0 ? bgColour1.values : bgColour0.values);
}

wxColour PovSkyPage_cls::GetNebulaColour(int which) const
{
    return SkyColour(which == 1 ? nebulaColour1.values : which == 2 ? nebulaColour2.values : nebulaColour3.values);
}

// Creates the controls in display order and records the index of each row that is later shown,
// hidden, enabled or watched. Rows inserted into a group change the item counts that
// UpdateVisibility relies on, so the two methods must be edited together.
void BuildSkyPage(PovSkyPage_cls& page, wxWindow* parent)
{
    // Done before any choice control is made, so that each one starts from a value that has an
    // entry in its list.
    page.HoldChoices();
    // Receives the address of page.panel and fills it in; the next line already dereferences the
    // pointer.
    CreateInputsPanel(&page.panel, parent, 0);
    MultiNumericalInputsPanel_cls& panel = *page.panel;
    PovSkyPage_cls::Rows& rows = page.rows;
    // The widths are set ahead of the rows they are meant for; labelWidth is changed again several
    // times below.
    panel.labelWidth = 80;
    panel.comboWidth = 100;
    panel.minWidth = 320;

    static const wxString spheres[] = {_("MonoColor"), _("HemiSphere"), _("FullSphere")};
    static const wxString bgTypes[] = {_("SimpleBG"), _("Layer cloud"), _("Nebular (require Galaxy.inc)")};
    static const wxString nebulae[] = {_("No Nebula"), wxT("Nebula1"), wxT("Nebula2"), wxT("Nebula3"),
                                       wxT("Nebula4"),   wxT("Nebula5"), wxT("Nebula6"), wxT("Galaxy1"),
                                       wxT("Galaxy2"),   wxT("Galaxy3"), wxT("Galaxy4"), wxT("Galaxy5"),
                                       wxT("Comet1"),    wxT("Comet2"),  wxT("Comet3"),  wxT("Metero1"),
                                       wxT("Meteor2")};
    static const wxString directions[] = {wxT("+x"), wxT("-x"), wxT("+y"), wxT("-y"), wxT("+z"), wxT("-z")};
    static const wxString cloudTypes[] = {_("monolayer"), _("multi-layer"), _("multi-layer(HQ)")};
    static const wxString cloudFades[] = {_("Constant Cloud"), _("Cloud Fade Off"), _("Cloudy")};

    panel.AddGroup(PovPairRow(), _("Sky Sphere"));
    // The literal count must agree with the array and with kSkySphereTypes, since HoldChoices
    // trims against that constant. The same holds for the other choices below.
    rows.skySphere = panel.AddChoiceItem(PovChoiceVar(page.skySphereType), 3, spheres, wxString());
    rows.bgType = panel.AddChoiceItem(PovChoiceVar(page.bgType), 3, bgTypes, wxString());
    panel.labelWidth = -1;

    panel.AddGroup(PovTripleRow(), _("BG Color"));
    rows.bgColour0 = panel.AddButtonItem(PovSkyPage_cls::kBGColour0Command, _("BG Color 0"));
    // GetLastItem means the button just added, so this line has to follow its AddButtonItem
    // directly.
    panel.GetLastItem().colour = page.bgColour0.values;
    rows.bgColour1 = panel.AddButtonItem(PovSkyPage_cls::kBGColour1Command, _("BG Color 1"));
    panel.GetLastItem().colour = page.bgColour1.values;
    rows.pluginHelp = panel.AddButtonItem(PovSkyPage_cls::kPluginHelpCommand, wxT("Plugin Help"));

    // The slider's range repeats the 10 to 100 that RegisterItems gives starCount in the bounds
    // list; change both together.
    rows.starCount = AddPovIntSliderRow(panel, &page.starCount.value, _("StarCount(x100)"), 10, 100);

    // The index kept is the group's own, so showing three items from here covers the group and its
    // two choices.
    rows.nebulaDirection = panel.AddGroup(PovPairRow(), _("Nebura/Direction"));
    rows.nebula = panel.AddChoiceItem(PovChoiceVar(page.nebulaType), 17, nebulae, wxString());
    panel.AddChoiceItem(PovChoiceVar(page.nebulaDirection), 6, directions, wxString());

    rows.nebulaColours = panel.AddGroup(PovTripleRow(), wxString());
    panel.AddButtonItem(PovSkyPage_cls::kNebulaColour1Command, _("NebulaColor 1"));
    panel.GetLastItem().colour = page.nebulaColour1.values;
    panel.AddButtonItem(PovSkyPage_cls::kNebulaColour2Command, _("NebulaColor 2"));
    panel.GetLastItem().colour = page.nebulaColour2.values;
    panel.AddButtonItem(PovSkyPage_cls::kNebulaColour3Command, _("NebulaColor 3"));
    panel.GetLastItem().colour = page.nebulaColour3.values;

    panel.labelWidth = 120;
    rows.scaleFlatRotate = panel.AddGroup(PovTripleRow(), _("S/F/R"));
    panel.AddItem(Item::kFloat, &page.nebulaScale.value, wxString());
    panel.AddItem(Item::kFloat, &page.nebulaFlat.value, wxString());
    panel.AddItem(Item::kFloat, &page.nebulaRotate.value, wxString());

    panel.labelWidth = 80;
    rows.cloudStyle = panel.AddGroup(PovPairRow(), _("Cloud Style"));
    panel.AddChoiceItem(PovChoiceVar(page.cloudType), 3, cloudTypes, wxString());
    panel.AddChoiceItem(PovChoiceVar(page.cloudFade), 3, cloudFades, wxString());

    panel.labelWidth = 120;
    rows.cloudValues = panel.AddGroup(PovTripleRow(), _("C/S/T"));
    panel.AddItem(Item::kFloat, &page.cloudyness.value, wxString());
    panel.AddItem(Item::kFloat, &page.cloudScale.value, wxString());
    panel.AddItem(Item::kFloat, &page.cloudTurbulence.value, wxString());

    // The callback keeps a reference to the page, not a copy, so it may only run while the page
    // exists.
    FinishPovPagePanel(panel, page.bounds, [&page](int controlId) { page.OnChoice(controlId); });
    // Comes last because it needs every row index filled in.
    page.UpdateVisibility();
}

void PovSkyPage_cls::UpdateVisibility()
{
    if (!panel)
        return;
    // Values may have been read from text since the panel was built, so they are trimmed again
    // before rows are chosen by them.
    HoldChoices();
    BeginUpdate();
    // A plain background uses colour 0 alone, so the colour 1 button is disabled but keeps its
    // place in the row.
    panel->EnableItems(rows.bgColour1, 1, skySphereType.value != 0);
    panel->UpdateControls(rows.bgColour0, Inputs::kNoId, false);
    panel->UpdateControls(rows.bgColour1, Inputs::kNoId, false);
    const bool clouds = bgType.value == 1;
    const bool stars = bgType.value == 2;
    // Direction and nebula choice show with the star fields, but the colours and the scale,
    // flatten and rotate values only matter once an object is picked.
    const bool object = stars && nebulaType.value != 0;
    // The counts include the group itself: 3 is a group with two choices, 4 a group with three
    // fields or buttons.
    panel->ShowItems(rows.cloudStyle, 3, clouds);
    panel->ShowItems(rows.cloudValues, 4, clouds);
    panel->ShowItems(rows.pluginHelp, 1, stars);
    panel->ShowItems(rows.starCount, 3, stars);
    panel->ShowItems(rows.nebulaDirection, 3, stars);
    panel->ShowItems(rows.scaleFlatRotate, 4, object);
    panel->ShowItems(rows.nebulaColours, 4, object);
    EndUpdate();
}

void PovSkyPage_cls::OnChoice(int controlId)
{
    // Changes in other controls leave the set of rows as it is, so they skip the layout work.
    if (!panel || !IsPovRowControl(*panel, controlId, {rows.skySphere, rows.bgType, rows.nebula}))
        return;
    UpdateVisibility();
    // Follows UpdateVisibility so that the dialog is fitted to the rows that are now showing.
    Relayout();
}
