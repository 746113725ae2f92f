/*
 * Builds the texture dialog's input panels and carries edits from their controls to the material.
 * The controls are bound to addresses of fields in the controller's working copy, so the handlers
 * pass no values and just ask the controller to apply that copy. A changed choice goes further: it
 * re-decides which rows show and refits the notebook and the window. The building steps run once,
 * from the constructor, and record row indices in `rows`, which later showing, hiding and painting
 * rely on. The controller must be present during construction; afterwards its pointer may be
 * cleared, so the handlers test it first.
 */
#include "filters/TexPropertyGUI.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "core/MessageBox.h"
#include "core/UserPresenter.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TexPropertyCtrl.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/GraphPanel.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kLabelWidth = 100;
constexpr int32_t kSliderWidth = 150;
constexpr int32_t kFieldWidth = 60;
constexpr int32_t kComboWidth = 130;
constexpr int32_t kColorBarWidth = 160;
constexpr int32_t kColorBarHeight = 20;
constexpr uint32_t kColorBarSamples = 128;
// Least height allowed for the tabs on top of the tallest page; FitNotebook takes the larger of
// this allowance and the notebook's own calculation.
constexpr int32_t kNotebookMargin = 30;
const wxChar* const kImageWildcard =
    wxT("Image File|*.png;*.PNG;*.jpeg;*.JPEG;*.jpg;*.JPG;*.gif;*.GIF;*.hdr;*.HDR;*.exr;*.EXR;*.tga;*.TGA;*.tif;")
        wxT("*.TIF;*.tiff;*.TIFF)|all|*");

// May be null, so callers test the result; the colour choice then offers only "Mono Color".
CustomColor_cls* CustomColours() { return GetColorMapTable().GetCustomColours(); }

// A float slider over the value's range in its steps, followed by its text
// field, which holds to the same range.
int32_t AddSlider(MultiNumericalInputsPanel_cls& panel, TexPropertyValues& values, float* value, const wxString& label)
{
    // The bound is found by address, so `value` must point into `values` itself, not into a copy.
    // Its step must not be 0, because it is divided by below; the fields listed with step 0
    // (scale, turbulence and origin) go through AddField instead.
    const TexPropertyValues::Bound bound = values.BoundOf(value);
    const int32_t header = panel.AddSliderItem(2, value, label, kSliderWidth, kFieldWidth);
    // The last argument is the number of steps per unit. A float step is not exact, so 0.5 is
    // added to round to the nearest whole number instead of truncating: 0.01 gives 100, 0.005
    // gives 200 and 0.0001 gives 10000.
    panel.SetRange(bound.low, bound.high, Inputs::kLastTwo, static_cast<int32_t>(1.0 / bound.step + 0.5));
    return header;
}

// A number field held to the value's range.
int32_t AddField(MultiNumericalInputsPanel_cls& panel, TexPropertyValues& values, float* value, const wxString& label)
{
    const TexPropertyValues::Bound bound = values.BoundOf(value);
    const int32_t index = panel.AddItem(NumericalInputItem_cls::kFloat, value, label);
    // No step count is passed, which is why values with a step of 0 can be used here.
    panel.SetRange(bound.low, bound.high);
    return index;
}

void SetItemToolTip(MultiNumericalInputsPanel_cls& panel, int32_t header, const wxString& tip)
{
    // A slider row takes the header and the two items after it, and all three get the tip. The
    // second condition keeps the loop inside the list for a header near its end. The callers run
    // this after Realize, and items without a window are passed over.
    for (int32_t i = header; i <= header + 2 && i < static_cast<int32_t>(panel.items.size()); ++i)
        if (wxWindow* window = panel.GetItemWindow(i)) window->SetToolTip(tip);
}

// Clicks are handled through the panel's button callback; the item itself posts nothing.
void NoButtonCommand(NumericalInputItemArray&, int32_t) {}

} // namespace

wxBEGIN_EVENT_TABLE(TexPropertyGUI_cls, wxDialogEXKey)
    EVT_SIZE(wxDialogEXKey::OnSizeFit)
wxEND_EVENT_TABLE()

TexPropertyGUI_cls::TexPropertyGUI_cls(TexPropertyCtrl_cls& owner, wxWindow* parent, const wxPoint& position,
                                       const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, _("Texture Property Configure"), position, size, wxT("wxART_TEXTURE"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      controller(&owner)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    // The building steps read `controller` and bind controls to addresses inside its `values`.
    // That object must therefore stay where it is for as long as the controls can write to it.
    BuildUpperPanel();
    upper->Realize(nullptr);
    column->Add(upper, wxSizerFlags(0).Expand().Border(wxALL, 2));

    // The notebook has to exist before the page builders run, since CreatePage makes each page its
    // child.
    notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    BuildBumpPage();
    BuildMirrorPage();
    BuildInteriorPage();
    BuildOptionsPage();
    column->Add(notebook, wxSizerFlags(0).Expand().Border(wxALL, 2));
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer(1);
    column->Add(bottom, wxSizerFlags(0).Expand());

    // All panels get one common minimum width, the largest that the dialog or one of them asks
    // for, so the upper panel and the pages line up whichever tab is open.
    int32_t width = GetSize().GetWidth() - 8;
    width = std::max(width, upper->GetMaxWidth(0));
    for (MultiNumericalInputsPanel_cls* page : pages) width = std::max(width, page->GetMaxWidth(0));
    upper->SetMinWidth(width);
    for (MultiNumericalInputsPanel_cls* page : pages) page->SetMinWidth(width);

    // The notebook's height is settled first, because the window is then fitted to the sizer that
    // contains it.
    FitNotebook();
    FitWindowToSizer(this);
}

TexPropertyGUI_cls::~TexPropertyGUI_cls()
{
    // The controller keeps a plain pointer to this dialog and has to drop it now. After
    // ForgetController there is nobody left to tell.
    if (controller) controller->ForgetDialog(this);
}

// The constructor builds the pages in the order of the Page enum, so a page's index in `pages` is
// also its tab position. Another building order would break that match. The page comes back
// unrealized: the caller adds its items and then calls Realize.
MultiNumericalInputsPanel_cls* TexPropertyGUI_cls::CreatePage(int32_t page, const wxString& title)
{
    CreateInputsPanel(&pages[page], notebook, 0);
    pages[page]->labelWidth = kLabelWidth;
    pages[page]->comboWidth = kComboWidth;
    notebook->AddPage(pages[page], title);
    return pages[page];
}

void TexPropertyGUI_cls::ConnectPanel(MultiNumericalInputsPanel_cls* panel, bool choices, bool checkBoxes)
{
    // Typed values and check boxes only need applying, while a choice can also change which rows
    // are relevant and so has its own handler. A page passes false for the kinds of control it
    // does not have.
    panel->AddCallback([this](void*, void*) { OnValueChanged(); }, Inputs::kTransferred);
    if (checkBoxes) panel->AddCallback([this](void*, void*) { OnValueChanged(); }, Inputs::kPanelCheckBox);
    if (choices) panel->AddCallback([this](void*, void*) { OnChoiceChanged(); }, Inputs::kChoiceSelected);
}

void TexPropertyGUI_cls::BuildUpperPanel()
{
    TexPropertyValues& v = controller->values;
    CreateInputsPanel(&upper, this, 0);
    MultiNumericalInputsPanel_cls& panel = *upper;
    panel.labelWidth = kLabelWidth;
    panel.comboWidth = kComboWidth;

    const int32_t maps = CustomColours() ? CustomColours()->GetCount() : 0;
    // Entry 0 is the mono colour and entry k + 1 is custom map k, so the chosen index can be
    // stored directly as the colour type. With two maps the list is "Mono Color", "Color 0",
    // "Color 1".
    colorChoices.assign(1, _("Mono Color"));
    for (int32_t k = 0; k < maps; ++k) colorChoices.push_back(_("Color ") + wxString::Format(wxT("%d"), k));
    colorBar = new PanelColorBar_cls(&panel, wxID_ANY, wxDefaultPosition, wxSize(kColorBarWidth, kColorBarHeight));
    colorBar->SetMinSize(wxSize(kColorBarWidth, kColorBarHeight));
    // One curve for each of red, green and blue. The lambdas read the working copy when the bar
    // asks for samples, so a repaint is enough to show a new colour.
    for (int channel = 0; channel < 3; ++channel)
        colorBar->AddCurve([this, channel](double t, void*) { return ColorBarChannel(t, channel); },
                           kColorBarSamples);

    // The position of a word in these lists is the number stored in the material. The order must
    // therefore agree with the index tests in GetTexPropertyRows, and the lengths with the counts
    // in TexPropertyValues::Hold. The translated words are fixed when the first dialog is built,
    // as the arrays are static.
    static const wxString mappingTypes[] = {_("by value"), _("by pattern"), _("by imagefile"), _("Plugins")};
    static const wxString mappingCoords[] = {_("global mappng"), _("local mapping")};
    static const wxString projections[] = {_("planer map"), _("spherical map"), _("cylingder map")};
    static const wxString colourings[] = {_("use image color"), _("use color curve")};
    // GetTexPropertyRows picks rows by these positions: 1 is aoi, 7 cylindrical, 9 gradient, 11
    // hexagon and 12 radial. Inserting a word in the middle would shift both those tests and the
    // meaning of stored materials.
    static const wxString patterns[] = {wxT("+agate"), wxT("aoi"),     wxT("+bozo"),     wxT("brick"), wxT("cells"),
                                        wxT("*checker"), wxT("crackle"), wxT("*cylindrical"), wxT("+dents"),
                                        wxT("*gradient"), wxT("+granite"), wxT("*hexagon"),  wxT("*radial")};
    static const wxString plugins[] = {wxT("grasstex.inc")};
    static const wxString axes[] = {wxT("x"), wxT("y"), wxT("z")};
    static const wxString transmits[] = {_("no transmit"), _("transmit"), _("filtered")};
    static const wxString renderTypes[] = {_("0: Alpha Blend"), _("1: Add")};
    static const wxString dissolves[] = {_("No Dissolve"), _("Dissolve"), _("Dissolve Full")};

    panel.AddGroup(&pairSize, wxString());
    rows.colorChoice = panel.AddChoiceItem(&v.colorType, static_cast<int32_t>(colorChoices.size()),
                                           colorChoices.data(), wxString());
    rows.colorBar = panel.AddItem(Item::kWindow, static_cast<wxWindow*>(colorBar), wxString());
    // The two choices keep no index of their own; the index of their group is what
    // UpdateItemVisibility uses to show or hide them. The other grouped rows that come and go work
    // the same way.
    rows.mapping = panel.AddGroup(&pairSize, wxString());
    panel.AddChoiceItem(&v.mappingType, 4, mappingTypes, wxString());
    panel.AddChoiceItem(&v.mappingCoord, 2, mappingCoords, wxString());
    rows.imagePath = panel.AddItem(Item::kPath, &v.imagePath, wxString());
    rows.imageRow = panel.AddGroup(&pairSize, wxString());
    panel.AddChoiceItem(&v.imageMapping, 3, projections, wxString());
    panel.AddChoiceItem(&v.imageColoring, 2, colourings, wxString());
    rows.pattern = panel.AddChoiceItem(&v.pattern, 13, patterns, _("Pattern"));
    rows.plugin = panel.AddChoiceItem(&v.plugin, 1, plugins, _("Plugin Pattern"));
    rows.origin = panel.AddGroup(&tripleSize, _("Origin"));
    for (float& coordinate : v.origin) AddField(panel, v, &coordinate, wxString());
    rows.scaleTurb = panel.AddGroup(&pairSize, _("Scale/Turb"));
    AddField(panel, v, &v.scale, _("Scale"));
    AddField(panel, v, &v.turbulence, _("Turb"));
    rows.axisRepeat = panel.AddGroup(&pairSize, _("Axis/Repeat"));
    panel.AddChoiceItem(&v.axis, 3, axes, _("Axis"));
    panel.AddItem(Item::kBool, &v.repeat, _("Repeat"));
    rows.optional = panel.AddGroup(&pairSize, _("Optional"));
    panel.AddItem(Item::kBool, &v.optional, wxString());
    rows.pluginHelp = panel.AddButtonItem(-1, _("Plugin Help"));
    panel.GetLastItem().SetButtonFunction(NoButtonCommand);
    AddSlider(panel, v, &v.specular, _("Specular"));
    AddSlider(panel, v, &v.diffuse, _("Diffuse"));
    AddSlider(panel, v, &v.ambient, _("Ambient"));
    panel.AddItem(Item::kSeparator, nullptr, wxString());
    AddSlider(panel, v, &v.roughness, _("Roughness"));
    panel.AddChoiceItem(&v.transmitType, 3, transmits, _("Transmit Type"));
    rows.alpha = AddSlider(panel, v, &v.alpha, _("Alpha"));
    rows.renderRow = panel.AddGroup(&pairSize, wxString());
    panel.AddChoiceItem(&v.renderType, 2, renderTypes, _("Render Type"));
    panel.AddChoiceItem(&v.dissolve, 3, dissolves, _("Dissolve"));

    ConnectPanel(upper, true, true);
    panel.AddCallback(
        [this](void*, void* second) {
            // The callback serves the whole panel, so the event's id is compared with the colour
            // bar's, and only the press of the left button counts.
            auto* mouse = static_cast<wxMouseEvent*>(second);
            if (mouse && colorBar && mouse->GetId() == colorBar->GetId() && mouse->LeftDown()) OnColorBarClick(*mouse);
        },
        Inputs::kControlMouse);
    panel.AddCallback(
        [this](void*, void* second) {
            auto* click = static_cast<wxCommandEvent*>(second);
            if (click && click->GetId() == upper->GetItemId(rows.pluginHelp)) OnPluginHelp();
        },
        Inputs::kButtonClicked);
}

void TexPropertyGUI_cls::BuildBumpPage()
{
    TexPropertyValues& v = controller->values;
    MultiNumericalInputsPanel_cls& page = *CreatePage(kBumpPage, _("Bump Map"));
    static const wxString normals[] = {_("no normal pattern"), wxT("agate"), wxT("bozo"), wxT("bumps"),
                                       wxT("brick"), wxT("cells"), wxT("checker"), wxT("crackle"),
                                       wxT("dents"), wxT("facets"), wxT("marble"), wxT("ridged_mf")};
    // Two independent normals, each with a choice followed by its three amounts. Column 0 of
    // `rows.normal` is the choice, which stays visible so that a pattern can be picked again;
    // columns 1 to 3 are hidden while the choice is 0.
    for (int n = 0; n < 2; ++n) {
        rows.normal[n][0] = page.AddChoiceItem(&v.normalPattern[n], 12, normals, _("Normal"));
        rows.normal[n][1] = AddSlider(page, v, &v.normalDegree[n], _("degree"));
        rows.normal[n][2] = AddSlider(page, v, &v.normalScale[n], _("scale"));
        rows.normal[n][3] = AddSlider(page, v, &v.normalTurbulence[n], _("turbulence"));
    }
    page.Realize(nullptr);
    ConnectPanel(&page, true, false);
}

void TexPropertyGUI_cls::BuildMirrorPage()
{
    TexPropertyValues& v = controller->values;
    MultiNumericalInputsPanel_cls& page = *CreatePage(kMirrorPage, _("Mirror"));
    static const wxString reflections[] = {_("no mirror"), _("mirror like"), _("metal like")};
    const int32_t type = page.AddChoiceItem(&v.reflectionType, 3, reflections, _("Reflex Type"));
    rows.reflexMin = AddSlider(page, v, &v.reflectionMin, _("reflex min"));
    rows.reflexMax = AddSlider(page, v, &v.reflectionMax, _("reflex max"));
    page.Realize(nullptr);
    // Tool tips are set after Realize because they go on the items' windows.
    if (wxWindow* window = page.GetItemWindow(type))
        window->SetToolTip(_("Metal like reflection is affected by the color of material itself."));
    SetItemToolTip(page, rows.reflexMin, _("Reflection when viewed from a direction parallel to its normal."));
    SetItemToolTip(page, rows.reflexMax,
                   _("Reflection when viewed from shallow angle.") + wxT("\n") +
                       _("Many materials are more reflective in shallow angle."));
    ConnectPanel(&page, true, false);
}

void TexPropertyGUI_cls::BuildInteriorPage()
{
    TexPropertyValues& v = controller->values;
    MultiNumericalInputsPanel_cls& page = *CreatePage(kInteriorPage, _("Interior"));
    AddSlider(page, v, &v.subsurfaceFactor, _("SSS Factor"));
    const int32_t back = AddSlider(page, v, &v.diffuseBack, _("Back Diffuse"));
    rows.fadeColor = page.AddButtonItem(-1, _("Fade_Color"));
    page.GetLastItem().SetButtonFunction(NoButtonCommand);
    page.GetLastItem().colour = v.fadeColor;
    page.SetItemAlignRight();
    rows.fadeDistance = AddSlider(page, v, &v.fadeDistance, _("Fade_Distance"));
    rows.ior = AddSlider(page, v, &v.ior, _("IOR"));
    rows.dispersion = AddSlider(page, v, &v.dispersion, _("Dispersion"));
    page.Realize(nullptr);
    SetItemToolTip(page, back, _("Diffuse for the back side of the surface."));
    SetItemToolTip(page, rows.fadeDistance, _("Lower value means denser color, but 0 is special for no color"));
    SetItemToolTip(page, rows.ior, _("Default value is 1, where no effect apprears"));
    SetItemToolTip(page, rows.dispersion, _("Default value is 1, where no effect apprears"));
    // This page has neither choices nor check boxes, so only transferred values are connected; the
    // colour button gets its own callback below.
    ConnectPanel(&page, false, false);
    page.AddCallback(
        [this](void*, void* second) {
            auto* click = static_cast<wxCommandEvent*>(second);
            if (click && click->GetId() == pages[kInteriorPage]->GetItemId(rows.fadeColor)) OnFadeColor();
        },
        Inputs::kButtonClicked);
}

void TexPropertyGUI_cls::BuildOptionsPage()
{
    TexPropertyValues& v = controller->values;
    MultiNumericalInputsPanel_cls& page = *CreatePage(kOptionsPage, _("Options"));
    page.AddGroup(&pairSize, wxString());
    page.AddItem(Item::kBool, &v.showObject, _("Show Object"));
    page.AddItem(Item::kBool, &v.castShadow, _("Cast Shadow"));
    page.AddGroup(&pairSize, wxString());
    page.AddItem(Item::kBool, &v.calcRadiosity, _("Calc Radiosity"));
    page.AddItem(Item::kBool, &v.showInMirror, _("Show in Mirror"));
    page.Realize(nullptr);
    ConnectPanel(&page, false, true);
}

double TexPropertyGUI_cls::ColorBarChannel(double t, int channel) const
{
    if (!controller) return 0.0;
    const TexPropertyValues& v = controller->values;
    CustomColor_cls* colours = CustomColours();
    // Colour types above 0 are map numbers shifted by one: type 3 reads map 2, the entry labelled
    // "Color 2". For type 0, or without a table of maps, the mono colour is returned whatever `t`
    // is, which gives an evenly coloured bar.
    if (v.colorType > 0 && colours) return colours->GetChannelValue(t, channel, true, v.colorType - 1);
    return v.monoColor[channel];
}

// ---- what the controller asks

void TexPropertyGUI_cls::UpdateColorChoice()
{
    const int32_t maps = CustomColours() ? CustomColours()->GetCount() : 0;
    // Only the number of maps is compared, since the labels depend on nothing else. The list has
    // one entry more than there are maps, for the mono colour.
    if (static_cast<int32_t>(colorChoices.size()) != maps + 1) {
        colorChoices.assign(1, _("Mono Color"));
        for (int32_t k = 0; k < maps; ++k) colorChoices.push_back(_("Color ") + wxString::Format(wxT("%d"), k));
        NumericalInputItem_cls& choice = upper->items[rows.colorChoice];
        // Refilling the vector may have moved its strings, so the item must be given the new
        // address along with the new count before its control is updated.
        choice.SetBinding(Item::kChoice, nullptr, choice.label, choice.enabled, maps + 1, colorChoices.data(), 0, 0);
        upper->UpdateControls(rows.colorChoice, Inputs::kNoId, true);
    }
    // Caption and row visibility depend on the attached material, so without one only the list
    // above is brought up to date.
    if (!controller || !controller->GetTarget()) return;
    colorBar->caption = controller->GetTarget()->colorType.value != 0 ? _("Color Curve") : _("Mono Color");
    PaintFadeButton();
    UpdateItemVisibility();
}

void TexPropertyGUI_cls::UpdateItemVisibility()
{
    if (!controller) return;
    // The colour type comes from the material and not from the working copy, so an edit has to be
    // applied before this runs. Without a material, -1 is passed together with `attached` false.
    FilterWithTextureData_cls* target = controller->GetTarget();
    const TexPropertyRows shown = GetTexPropertyRows(controller->values, target != nullptr,
                                                     target ? static_cast<int>(target->colorType.value) : -1);
    MultiNumericalInputsPanel_cls& panel = *upper;
    panel.ShowItem(rows.mapping, shown.mapping);
    panel.ShowItem(rows.pattern, shown.pattern);
    panel.ShowItem(rows.origin, shown.origin);
    panel.ShowItem(rows.axisRepeat, shown.axisRepeat);
    panel.ShowItem(rows.scaleTurb, shown.scaleTurb);
    panel.ShowItem(rows.imagePath, shown.image);
    panel.ShowItem(rows.imageRow, shown.image);
    panel.ShowItem(rows.plugin, shown.plugin);
    panel.ShowItem(rows.optional, shown.plugin);
    panel.ShowItem(rows.alpha, shown.transmit);
    panel.ShowItem(rows.renderRow, shown.transmit);
    // Starts at row 1 to leave the pattern choice itself visible.
    for (int n = 0; n < 2; ++n)
        for (int row = 1; row < 4; ++row) pages[kBumpPage]->ShowItem(rows.normal[n][row], shown.normal[n]);
    pages[kMirrorPage]->ShowItem(rows.reflexMin, shown.reflection);
    pages[kMirrorPage]->ShowItem(rows.reflexMax, shown.reflection);
    for (int32_t row : {rows.fadeColor, rows.fadeDistance, rows.ior, rows.dispersion})
        pages[kInteriorPage]->ShowItem(row, shown.interior);

    // The order matters: the panels are laid out with their new rows, the notebook then takes its
    // height from the pages, and the window is fitted last around both.
    panel.Layout();
    for (MultiNumericalInputsPanel_cls* page : pages) page->Layout();
    FitNotebook();
    FitWindowToSizer(this);
    Refresh();
}

void TexPropertyGUI_cls::FitNotebook()
{
    int32_t height = 0;
    // The tallest of the four pages decides, so changing tabs does not change the height.
    // wxWidgets caches best sizes, and without the invalidation rows that were just hidden or
    // shown would still be measured as before. With a tallest page of 200 the notebook gets at
    // least 230.
    for (MultiNumericalInputsPanel_cls* page : pages) {
        page->InvalidateBestSize();
        height = std::max(height, page->GetBestSize().GetHeight());
    }
    // GTK's tabs take what its theme says; a page held lower than its
    // content squeezes its sliders and choices to slivers.
    notebook->SetMinSize(
        wxSize(-1, std::max(height + kNotebookMargin, notebook->CalcSizeFromPage(wxSize(0, height)).y)));
}

void TexPropertyGUI_cls::UpdateAllControls(bool force)
{
    upper->UpdateAllControls(force);
    for (MultiNumericalInputsPanel_cls* page : pages) page->UpdateAllControls(force);
    // The bar is not bound to a value like the other controls; it has to be repainted to read the
    // working copy again.
    RefreshColorBar();
}

void TexPropertyGUI_cls::RefreshColorBar()
{
    if (colorBar) colorBar->Refresh(false);
}

void TexPropertyGUI_cls::PaintFadeButton()
{
    pages[kInteriorPage]->UpdateControls(rows.fadeColor, Inputs::kNoId, true);
    // The forced update alone is followed by an explicit repaint, so the button's surface is drawn
    // again with the current colour.
    if (wxWindow* button = pages[kInteriorPage]->GetItemWindow(rows.fadeColor)) button->Refresh();
}

void TexPropertyGUI_cls::EnableEditing(bool enable)
{
    upper->Enable(enable);
    pages[kBumpPage]->Enable(enable);
    pages[kMirrorPage]->Enable(enable);
    pages[kOptionsPage]->Enable(enable);
}

void TexPropertyGUI_cls::ReloadControllerAlpha()
{
    if (controller) controller->ReloadAlpha();
}

// ---- handlers

void TexPropertyGUI_cls::OnValueChanged()
{
    if (controller) controller->Apply();
}

void TexPropertyGUI_cls::OnChoiceChanged()
{
    if (!controller) return;
    // Applying comes first because the steps below read the material's colour type. Going from
    // "Mono Color" to "Color 0" writes 1 into the material, after which the caption becomes "Color
    // Curve" and the mapping row appears; in the opposite order both would still follow the old 0.
    controller->Apply();
    UpdateColorChoice();
    // UpdateColorChoice returns early when nothing is attached, and this call still brings the
    // rows in line with the working copy in that case.
    UpdateItemVisibility();
    PostCommandToMain(TexPropertyCtrl_cls::kColourMapsChangedCommand);
    PostCommandToMain(TexPropertyCtrl_cls::kFullRefreshCommand);
}

void TexPropertyGUI_cls::OnColorBarClick(wxMouseEvent& event)
{
    if (!controller || !controller->GetTarget()) return;
    const int colourType = controller->values.colorType;
    if (colourType > 0) {
        if (CustomColor_cls* colours = CustomColours()) {
            // The map is selected before the command is posted, so that the main window's handler
            // finds it current. Type 1 selects map 0.
            colours->SetCurrentIndex(colourType - 1);
            colours->ClampCurrent();
        }
        PostCommandToMain(TexPropertyCtrl_cls::kCustomColorCommand);
        return;
    }
    // Asked for just left of the bar, below its row; the window manager may
    // place the dialog elsewhere.
    const wxPoint bar = colorBar->GetPosition();
    // The event's x is relative to the bar, so the bar's position is added to get a point in the
    // upper panel. With the bar at (150, 4) and a click at x = 20 this is (-70, 40), which is then
    // turned into screen coordinates.
    const wxPoint at = upper->ClientToScreen(wxPoint(event.GetX() + bar.x - 240, bar.y + 36));
    controller->EditMonoColor(at.x, at.y);
    controller->Apply();
    controller->UpdateGUI(false);
    RefreshColorBar();
}

void TexPropertyGUI_cls::OnFadeColor()
{
    if (!controller) return;
    controller->EditFadeColor();
    controller->Apply();
    controller->UpdateGUI(false);
    // The button shows the colour itself, so it is repainted separately after the controls have
    // been updated.
    PaintFadeButton();
}

void TexPropertyGUI_cls::OnPluginHelp()
{
    // Without a controller the number is -1, and the message then has an empty text, as for any
    // plug-in other than 0.
    const int plugin = controller ? controller->values.plugin : -1;
    ShowMessageBox(this, plugin == 0 ? _("Description of grasstex.inc") : wxString(), _("Plugin description"));
}
