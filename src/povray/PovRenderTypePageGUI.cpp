// The "Render Type" tab: the panel of the render type page and its show rule.
#include <algorithm>

#include <wx/intl.h>
#include <wx/window.h>

#include "povray/PovPageRows.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

// The camera box gets its texts from a table of this fixed size, so an entry count passed with
// CameraChoices() must not exceed it; both callers clamp the camera count first.
constexpr int32_t kCameraChoiceCount = PovRenderTypePage_cls::kFirstCameraChoice + PovRenderTypePage_cls::kMaxCameras;

// Gives the panel a signed pointer to the item's own storage, not to a copy, so the item must stay
// in place while the choice box is bound to it.
int32_t* RenderTypeChoiceVariable(ConfItemUINT_cls& item) { return reinterpret_cast<int32_t*>(&item.value); }

// The choice boxes keep pointers to their texts, so the tables live as long
// as the program; they are filled on first use, after the catalogue is set up.
const wxString* RegionChoices() {
    static const wxString texts[] = {_("Render Working Area"), _("Render All Scene"), _("Custum")};
    return texts;
}

const wxString* StereoChoices() {
    static const wxString texts[] = {_("No Stereo"), _("LEFT"), _("RIGHT"), _("Render/Export Both")};
    return texts;
}

// The camera names are the list's own and stay untranslated.
const wxString* CameraChoices() {
    // The lambda runs once, when the static is initialised, and later calls return the same table.
    // Entry 0 follows the active camera, 1 to 4 are the previews, and camera n sits at
    // kFirstCameraChoice + n. That constant must therefore be at least 5, or camera names would
    // overwrite preview names.
    static const wxString* texts = [] {
        static wxString table[kCameraChoiceCount];
        table[0] = _("Follow Active Camera");
        for (int32_t view = 0; view < 4; ++view)
            table[1 + view] = wxString::Format(_("Same view to Preview%d"), view);
        for (int32_t cameraIndex = 0; cameraIndex < PovRenderTypePage_cls::kMaxCameras; ++cameraIndex)
            table[PovRenderTypePage_cls::kFirstCameraChoice + cameraIndex] = wxString::Format(wxT("Cam%d"), cameraIndex);
        return table;
    }();
    return texts;
}

} // namespace

void PovRenderTypePage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    // A negative index means the row has not been added to the panel, so there is nothing to show
    // or hide.
    if (customRow >= 0)
        panel->ShowItem(customRow, GetRegionChoice() == kCustom);
    if (stereoChoice >= 0)
        panel->ShowItem(stereoChoice, GetPovSceneLink().GetStereoType() != 0);
    EndUpdate();
}

// The panel receives addresses of the page's members and the callback keeps the page's address, so
// the page must outlive the panel and must not move.
void BuildRenderTypePage(PovRenderTypePage_cls& page, wxWindow* parent) {
    MultiNumericalInputsPanel_cls* panel = CreateInputsPanel(&page.panel, parent, 0);
    panel->labelWidth = 140;
    panel->comboWidth = -1;
    panel->controlWidth = -1;

    page.regionChoice = panel->AddChoiceItem(RenderTypeChoiceVariable(page.region), PovRenderTypePage_cls::kRegionCount,
                                             RegionChoices(), _("Region to render"));

    page.separator = wxT(" - ");
    page.customRow = panel->AddGroup(&page.customRowSize, _("Custom Region"));
    panel->AddItem(Item::kInt, &page.customMin.value, wxString());
    // The width is narrowed just for the dash between the two number fields and put back before
    // the maximum is added.
    panel->controlWidth = 30;
    panel->AddItem(Item::kLabel, &page.separator, wxString());
    panel->controlWidth = -1;
    panel->AddItem(Item::kInt, &page.customMax.value, wxString());

    // With 3 cameras the box offers kFirstCameraChoice + 3 entries, the last being Cam2.
    const int32_t cameras = std::clamp(GetPovSceneLink().GetCameraCount(), 0, PovRenderTypePage_cls::kMaxCameras);
    page.cameraChoice = panel->AddChoiceItem(RenderTypeChoiceVariable(page.camera), PovRenderTypePage_cls::kFirstCameraChoice + cameras,
                                             CameraChoices(), _("Camera View"));
    page.stereoChoice = panel->AddChoiceItem(RenderTypeChoiceVariable(page.stereoEye), PovRenderTypePage_cls::kEyeCount,
                                             StereoChoices(), _("Stereogram"));

    panel->minWidth = 320;
    ApplyPovBounds(*panel, page.bounds);
    panel->Realize(parent->GetSizer());

    PovRenderTypePage_cls* record = &page;
    panel->AddCallback(
        [record](void*, void* second) {
            auto* event = static_cast<wxCommandEvent*>(second);
            if (event)
                OnRenderTypeChoice(*record, event->GetId());
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);
    // Applied once by hand, because no choice event has yet set the rows to match the stored
    // region and the stereo type.
    page.UpdateVisibility();
}

void OnRenderTypeChoice(PovRenderTypePage_cls& page, int choiceId) {
    // The callback reports choices from the camera and stereo boxes too; the region alone decides
    // here whether a row appears, so other ids are ignored.
    if (!page.panel || page.regionChoice < 0 || choiceId != page.panel->GetItemId(page.regionChoice))
        return;
    page.UpdateVisibility();
    page.Relayout();
}

void FillCameraChoice(PovRenderTypePage_cls& page) {
    const PovSceneLink_cls& scene = GetPovSceneLink();
    // Done before the panel check, so the page follows the stereo settings even while it has no
    // panel.
    page.FollowStereoSettings(scene.GetStereoType(), scene.GetStereoEye(), scene.GetStereoChoiceCount());
    if (!page.panel || page.cameraChoice < 0)
        return;
    const int32_t cameras = std::clamp(scene.GetCameraCount(), 0, PovRenderTypePage_cls::kMaxCameras);
    NumericalInputItem_cls& item = page.panel->items[page.cameraChoice];
    // The box is bound anew because the number of cameras may differ from when the panel was
    // built; the page's stored camera is passed along as the choice.
    item.SetBinding(Item::kChoice, nullptr, _("Camera View"), true, PovRenderTypePage_cls::kFirstCameraChoice + cameras,
                    CameraChoices(), static_cast<int32_t>(page.camera.value), 0);
}
