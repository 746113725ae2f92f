// The "Format" tab: the panel of the output format page and its show rule.
#include <wx/intl.h>
#include <wx/window.h>

#include "core/MessageBox.h"
#include "povray/PovFormatPage.h"
#include "povray/PovPageRows.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

// POV-Ray's own names of its file types: shown as they are, untranslated.
const wxString kFormatChoices[PovFormatPage_cls::kFormatCount] = {
    wxT("PNG(3x8bit)"), wxT("PNG(3x12bit)"), wxT("PNG(3x16bit)"), wxT("SYS(BMP/PICT)"),
    wxT("PPM"),         wxT("JPEG"),         wxT("EXR"),          wxT("HDR")};

// The choice items hold an int32_t; the unsigned setting has the same bytes
// and stays within the choices.
int32_t* FormatChoiceVariable(ConfItemUINT_cls& item) { return reinterpret_cast<int32_t*>(&item.value); }

void SetToolTip(MultiNumericalInputsPanel_cls& panel, int32_t index, const wxString& tip) {
    if (wxWindow* window = panel.GetItemWindow(index))
        window->SetToolTip(tip);
}

// "240x180" (also with blanks, "X", "*" or "," between): the two numbers.
bool ParseTypedSize(const wxString& text, long& width, long& height) {
    wxString typed = text;
    typed.Trim().Trim(false);
    const size_t cut = typed.find_first_of(wxT("xX*,"));
    if (cut == wxString::npos)
        return false;
    wxString first = typed.Left(cut);
    wxString second = typed.Mid(cut + 1);
    first.Trim();
    second.Trim(false);
    return !first.empty() && !second.empty() && first.ToCLong(&width) && second.ToCLong(&height);
}

AtoiComboCtrl_cls* PresetBox(PovFormatPage_cls& page) {
    return page.panel ? dynamic_cast<AtoiComboCtrl_cls*>(page.panel->GetItemWindow(page.presetChoice)) : nullptr;
}

// What the user typed over the preset box, on Tab, Enter or a click away: a
// size within the spin controls' ranges becomes the page's size (its preset,
// else "Custom" with the size row shown); anything else is refused with a
// message, and the box shows the preset again.
void TakeTypedSize(PovFormatPage_cls& page) {
    AtoiComboCtrl_cls* box = PresetBox(page);
    if (!box)
        return;
    const wxString typed = box->wxComboBox::GetValue();
    if (typed == page.presets.GetLabel(ImgSizeTemplate_cls::ClampIndex(page.presets.current)))
        return;
    long width = 0;
    long height = 0;
    const bool taken = ParseTypedSize(typed, width, height) && width >= PovFormatPage_cls::kMinWidth &&
                       width <= PovFormatPage_cls::kMaxSize && height >= PovFormatPage_cls::kMinHeight &&
                       height <= PovFormatPage_cls::kMaxSize;
    if (taken) {
        page.width.value = static_cast<int32_t>(width);
        page.height.value = static_cast<int32_t>(height);
        page.SelectPresetBySize();
    }
    box->SetValue(page.presets.current);
    if (taken) {
        page.UpdateVisibility();
        page.Relayout();
        return;
    }
    // Shown once the focus has settled: the box may be losing it right now.
    const wxString text = wxString::Format(_("%s is no image size.\nType the width and the height as in 240x180: "
                                             "width %d to %d, height %d to %d."),
                                           typed, PovFormatPage_cls::kMinWidth, PovFormatPage_cls::kMaxSize,
                                           PovFormatPage_cls::kMinHeight, PovFormatPage_cls::kMaxSize);
    wxWindow* panel = page.panel;
    panel->CallAfter([panel, text] { ShowMessageBox(panel, text, _("Output Format")); });
}

} // namespace

void PovFormatPage_cls::UpdateVisibility() {
    const int32_t preset = ImgSizeTemplate_cls::ClampIndex(presets.current);
    const bool custom = presets.GetSize(preset, width.value, height.value);
    if (!panel)
        return;
    BeginUpdate();
    if (sizeRow >= 0)
        panel->ShowItem(sizeRow, custom);
    // The size fields show a preset's size as soon as the row comes back.
    panel->UpdateControls(MultiNumericalInputsBase_cls::kAll, MultiNumericalInputsBase_cls::kNoId, false);
    EndUpdate();
}

void BuildFormatPage(PovFormatPage_cls& page, wxWindow* parent) {
    MultiNumericalInputsPanel_cls* panel = CreateInputsPanel(&page.panel, parent, 0);
    panel->labelWidth = -1;
    panel->comboWidth = 108;

    // The preset labels must outlive the panel's choice box, which keeps a
    // pointer to them; one table serves every page (the labels never change).
    static wxString presetLabels[ImgSizeTemplate_cls::kCount];
    for (int32_t i = 0; i < ImgSizeTemplate_cls::kCount; ++i)
        presetLabels[i] = page.presets.GetLabel(i);

    panel->AddGroup(&page.formatRowSize, _("Output Format"));
    page.presetChoice = panel->AddChoiceItem(&page.presets.current, ImgSizeTemplate_cls::kCount, presetLabels, wxString());
    panel->AddChoiceItem(FormatChoiceVariable(page.format), PovFormatPage_cls::kFormatCount, kFormatChoices, wxString());

    page.sizeRow = panel->AddGroup(&page.sizeRowSize, _("Width,Height"));
    panel->AddItem(Item::kSpin, &page.width.value, wxString());
    panel->SetRange(PovFormatPage_cls::kMinWidth, PovFormatPage_cls::kMaxSize);
    panel->AddItem(Item::kSpin, &page.height.value, wxString());
    panel->SetRange(PovFormatPage_cls::kMinHeight, PovFormatPage_cls::kMaxSize);

    panel->AddGroup(&page.checkRowSize, wxString());
    const int32_t antialiasBox = panel->AddItem(Item::kBool, &page.antialias.flag, wxT("Antialias(+A)"));
    const int32_t jitterBox = panel->AddItem(Item::kBool, &page.jitter.flag, wxT("Jitter(+J)"));
    const int32_t displayBox = panel->AddItem(Item::kBool, &page.display.flag, wxT("Display(+D)"));
    panel->AddGroup(&page.checkRowSize, wxString());
    const int32_t pauseBox = panel->AddItem(Item::kBool, &page.pauseWhenDone.flag, wxT("Pause(+P)"));
    const int32_t alphaBox = panel->AddItem(Item::kBool, &page.outputAlpha.flag, wxT("Alpha(+UA)"));
    const int32_t absoluteBox = panel->AddItem(Item::kBool, &page.fileAbsolute.flag, _("Absolute path"));

    panel->minWidth = 320;
    ApplyPovBounds(*panel, page.bounds);
    panel->Realize(parent->GetSizer());

    SetToolTip(*panel, antialiasBox, _("Antialias to decrease jaggies"));
    SetToolTip(*panel, jitterBox, _("Add noise to decrease jaggies"));
    SetToolTip(*panel, displayBox, _("Show rendering image on the display"));
    SetToolTip(*panel, pauseBox, _("Pause when the rendering is finished"));
    SetToolTip(*panel, alphaBox, _("Sets alpha output on"));
    SetToolTip(*panel, absoluteBox, _("Use absolute file path"));

    PovFormatPage_cls* record = &page;
    panel->AddCallback(
        [record](void*, void* second) {
            auto* event = static_cast<wxCommandEvent*>(second);
            if (event)
                OnFormatChoice(*record, event->GetId());
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);

    // The preset box also takes a size typed over it.
    if (AtoiComboCtrl_cls* presetBox = PresetBox(page)) {
        presetBox->SetEditable(true);
        presetBox->Bind(wxEVT_KILL_FOCUS, [record](wxFocusEvent& event) {
            event.Skip();
            TakeTypedSize(*record);
        });
        presetBox->Bind(wxEVT_TEXT_ENTER, [record](wxCommandEvent&) { TakeTypedSize(*record); });
    }

    page.SelectPresetBySize();
    panel->UpdateControls(MultiNumericalInputsBase_cls::kAll, MultiNumericalInputsBase_cls::kNoId, false);
    page.UpdateVisibility();
}

void OnFormatChoice(PovFormatPage_cls& page, int choiceId) {
    if (!page.panel || page.presetChoice < 0 || choiceId != page.panel->GetItemId(page.presetChoice))
        return;
    page.UpdateVisibility();
    page.Relayout();
}
