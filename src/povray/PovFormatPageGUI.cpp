// The "Format" tab: the panel of the output format page and its show rule.
#include <wx/intl.h>
#include <wx/window.h>

#include "povray/PovFormatPage.h"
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
