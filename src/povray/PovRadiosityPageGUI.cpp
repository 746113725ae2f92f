// The radiosity page's panel and which of its rows show.
#include <wx/filedlg.h>
#include <wx/intl.h>

#include "povray/PovPageRows.h"
#include "povray/PovRadiosityPage.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

} // namespace

void BuildRadiosityPage(PovRadiosityPage_cls& page, wxWindow* parent, const wxString* startDirectory)
{
    // Caps type, reuse and highReproduce at their last index before the choice controls bind them,
    // as a stored number may be larger.
    page.HoldChoices();
    CreateInputsPanel(&page.panel, parent, 0);
    MultiNumericalInputsPanel_cls& panel = *page.panel;
    PovRadiosityPage_cls::Rows& rows = page.rows;
    panel.labelWidth = -1;
    panel.comboWidth = 108;
    panel.minWidth = 320;

    // Positions are the stored values: 0 is off, 1 writes always_sample off and 2 writes it on.
    static const wxString types[] = {_("No Radiosity (fast)"), _("Pretrace Only"), _("Fully Trace")};
    // WriteRadiosityIni relies on this order: 1 writes Radiosity_To_File, 2 writes
    // Radiosity_From_File alone.
    static const wxString reuses[] = {_("Not reuse pretrace"), _("Save Pretrace"), _("Load Pretrace")};

    rows.type = panel.AddChoiceItem(PovChoiceVar(page.type), 3, types, _("radiosity"));
    rows.recursionLimit = AddPovIntSliderRow(panel, &page.recursionLimit.value, wxT("recursion_limit"), 1, 20);
    rows.count = AddPovIntSliderRow(panel, &page.count.value, _("ray count"), 35, 3200);
    // The slider ends at 2.0, yet the field beside it takes up to 10.0: no field limits are given
    // here, so FinishPovPagePanel sets them from the page's bounds.
    rows.errorBound = AddPovFloatSliderRow(panel, &page.errorBound.value, _("error bound"), 0.01, 2.0, 100);
    rows.minimumReuse =
        AddPovFloatSliderRow(panel, &page.minimumReuse.value, wxT("minimum_reuse"), 0.001, 0.03, 1000);
    rows.nearestCount = AddPovIntSliderRow(panel, &page.nearestCount.value, wxT("nearest_count"), 3, 20);
    // WriteRadiosityIni writes these same texts as the High_Reproducibility value, so they must
    // stay untranslated and in this order.
    rows.highReproduce =
        panel.AddChoiceItem(PovChoiceVar(page.highReproduce), 2, page.reproduceTexts, wxT("High Reproducibility"));

    // Two plain fields without sliders, limited to 0.001..1.0 by the page's bounds. The start may
    // be set below the end: with 0.04 and 0.08, GetPretraceEnd answers 0.04 for the scene text.
    rows.pretrace = panel.AddGroup(PovPairRow(), _("Trace Start/End"));
    panel.AddItem(Item::kFloat, &page.pretraceStart.value, wxString());
    panel.AddItem(Item::kFloat, &page.pretraceEnd.value, wxString());

    rows.checkBoxes = panel.AddGroup(PovTripleRow(), wxString());
    panel.AddItem(Item::kBool, &page.zeroAmbient.flag, wxT("ambient off"));
    panel.AddItem(Item::kBool, &page.media.flag, wxT("media on"));
    panel.AddItem(Item::kBool, &page.normal.flag, wxT("normal on"));

    rows.reuse = panel.AddChoiceItem(PovChoiceVar(page.reuse), 3, reuses, _("reuse pretrace"));
    rows.cacheFile = panel.AddItem(Item::kPath, page.cachePath.Text(), _("Cache File"));

    FinishPovPagePanel(panel, page.bounds, [&page](int controlId) { page.OnChoice(controlId); });
    // Fetched after FinishPovPagePanel, which realises the panel. If the cast gives null, the
    // browser settings are skipped. The control keeps startDirectory as a pointer, so the string
    // must outlive it.
    if (auto* path = dynamic_cast<AtoWXSTextPathCtrl_cls*>(panel.GetItemWindow(rows.cacheFile))) {
        path->wildcard = wxT("radiosity cache file(*.txt)|*.txt|all|*");
        path->defaultFileName = wxT("radiosity.txt");
        path->fileDialogStyle = wxFD_SAVE;
        path->defaultDirectory = startDirectory;
    }
    page.UpdateVisibility();
}

void PovRadiosityPage_cls::UpdateVisibility()
{
    if (!panel)
        return;
    HoldChoices();
    BeginUpdate();
    const bool on = IsOn();
    // The owner's value is read through the pointer on each call, so a change to it takes effect
    // the next time this runs.
    const bool tweaks = on && showTweaks && *showTweaks == 1;
    panel->ShowItems(rows.recursionLimit, 3, on);
    panel->ShowItems(rows.count, 3, on);
    panel->ShowItems(rows.errorBound, 3, on);
    panel->ShowItems(rows.minimumReuse, 3, tweaks);
    panel->ShowItems(rows.nearestCount, 3, tweaks);
    panel->ShowItems(rows.highReproduce, 1, tweaks);
    panel->ShowItems(rows.pretrace, 3, on);
    // Four entries: the header and its three check boxes. Choice and path rows have no group
    // header and count as 1.
    panel->ShowItems(rows.checkBoxes, 4, on);
    panel->ShowItems(rows.reuse, 1, on);
    panel->ShowItems(rows.cacheFile, 1, on && reuse.value != 0);
    EndUpdate();
}

void PovRadiosityPage_cls::OnChoice(int controlId)
{
    // The reproducibility control is a choice too, but no row depends on it, so its selections end
    // here.
    if (!panel || !IsPovRowControl(*panel, controlId, {rows.type, rows.reuse}))
        return;
    UpdateVisibility();
    Relayout();
}
