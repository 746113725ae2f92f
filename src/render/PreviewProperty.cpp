/*
 * Holds the preview settings, keeps them in range and answers what the renderers derive from them,
 * such as the layer count and the texture filter. The constructor publishes the object, registers
 * the fields with their defaults and asks the installed factory for a dialog, so the factory has
 * to be set before that. Project lines enter through ReadConfig, which clamps, and leave through
 * WriteConfig. The OpenGL facts are plain members outside the item list, so WriteConfig leaves
 * them out.
 */
#include "render/PreviewProperty.h"

#include <algorithm>
#include <utility>

#include "core/DF3SeqCtrl.h"
#include "core/SlotServices.h"

namespace {

PreviewProperty_cls* previewProperty = nullptr;

PreviewPropertyViewFactory& PreviewPropertyViews()
{
    // A local static is built at first use, so a factory can be installed before main, whatever
    // order the files' globals are built in.
    static PreviewPropertyViewFactory factory;
    return factory;
}

constexpr uint32_t kGLNearest = 0x2600;
constexpr uint32_t kGLLinear = 0x2601;

SlotFilterList_cls* SlotList(DF3SeqCtrl_cls* dataControl, int slot)
{
    if (!dataControl || slot < 0 || slot >= DF3SeqCtrl_cls::kSlotCount) return nullptr;
    return &dataControl->GetSlotParams(slot);
}

} // namespace

void SetPreviewPropertyViewFactory(PreviewPropertyViewFactory factory) { PreviewPropertyViews() = std::move(factory); }

PreviewProperty_cls* GetPreviewProperty() { return previewProperty; }

PreviewProperty_cls::PreviewProperty_cls(wxWindow* parent, DF3SeqCtrl_cls* controller)
    : parentWindow(parent), dataControl(controller)
{
    // Set first, so code run by CreateGUI already finds the object through GetPreviewProperty.
    previewProperty = this;
    RegisterItems();
    CreateGUI(parent);
    use3DTexture = 0;
}

PreviewProperty_cls::~PreviewProperty_cls()
{
    if (view) view->DestroyDialog();
    // A newer object may have taken the pointer over; it is cleared only while it still names this
    // one.
    if (previewProperty == this) previewProperty = nullptr;
}

void PreviewProperty_cls::RegisterItems()
{
    // Makes a second call rebuild the list rather than add each field twice.
    itemList.Clear();
    itemList.Add(&previewType3D, wxT("PreviewType3D="), wxT("1"));
    // Index 4 of kNormalLayerCounts, which is 128 layers.
    itemList.Add(&normalQuality, wxT("PreviewNormalQuality="), wxT("4"));
    itemList.Add(&textureType, wxT("PreviewTextureType="), wxT("0"));
    itemList.Add(&previewType, wxT("PreviewType="), wxT("0"));
    itemList.Add(&hiding, wxT("PreviewHiding="), wxT("0"));
    itemList.Add(&absorption, wxT("PreviewAbsorption="), wxT("0"));
    itemList.Add(&absorptionComplement, wxT("PreviewAbsorptionComplement="), wxT("0"));
    itemList.Add(&luminanceFactor, wxT("PreviewLuminanceFactor="), wxT("1"));
    itemList.Add(&shading, wxT("PreviewShading="), wxT("0"));
    itemList.Add(&shadingCoord, wxT("PreviewShadingCoord="), wxT("0"));
    itemList.Add(&shadingPattern, wxT("PreviewShadingPattern="), wxT("0"));
    itemList.Add(&shadeOffset, wxT("PreviewShadeOffset="), wxT("0.001"));
    itemList.Add(&texFilter, wxT("PreviewTexFilter="), wxT("1"));
}

void PreviewProperty_cls::CreateGUI(wxWindow* parent)
{
    if (!PreviewPropertyViews()) return;
    view = PreviewPropertyViews()(*this, parent);
    SetGUI(view ? view->GetDialog() : nullptr);
}

void PreviewProperty_cls::UpdateGUI(bool force)
{
    if (!view) return;
    view->UpdateAllControls(force);
    // A level entry edited elsewhere bends the graph's curve.
    view->RefreshPanel();
}

void PreviewProperty_cls::ReadConfig(const wxString& line)
{
    if (itemList.ParseLine(line.ToStdWstring())) ClampChoices();
}

void PreviewProperty_cls::ClampChoices()
{
    // Each choice indexes a list of its own: keep it on the list.
    const std::pair<ConfItemUINT_cls*, uint32_t> choices[] = {
        {&previewType3D, 1}, {&normalQuality, 12}, {&textureType, 2}, {&previewType, 1}, {&hiding, 2},
        {&shading, 1},       {&shadingCoord, 1},   {&shadingPattern, 1}, {&texFilter, 1},
    };
    // The values are unsigned, so an upper bound is enough. A normalQuality of 40 becomes 12, the
    // entry of 2048 layers.
    for (const auto& [item, last] : choices) item->value = std::min(item->value, last);
    // Numbers the shade fields take: any but no number.
    HoldFinite(absorption.value, 0.0);
    HoldFinite(absorptionComplement.value, 0.0);
    HoldFinite(luminanceFactor.value, 1.0);
    HoldFinite(shadeOffset.value, 0.001);
}

wxString PreviewProperty_cls::WriteConfig() { return itemList.ToText(); }

void PreviewProperty_cls::SetGLVersion(int major, int minor)
{
    // Versions 1.2 and 2.0 pass, 1.1 does not; no branch here turns the flag off again.
    if (major > 1 || (major == 1 && minor > 1)) use3DTexture = 1;
}

uint32_t PreviewProperty_cls::GetTexFilter() const { return texFilter.value == 1 ? kGLLinear : kGLNearest; }

int PreviewProperty_cls::GetChosenLayerCount() const
{
    // Bounded here as well, since the field is public and can be set without going through
    // ClampChoices.
    return kNormalLayerCounts[std::min<uint32_t>(normalQuality.value, 12)];
}

int PreviewProperty_cls::GetNormalLayerCount() const
{
    const int chosen = GetChosenLayerCount();
    // The cap only lowers the count: a chosen 128 gives 64 under a cap of 64 and stays 128 under
    // one of 512.
    return motionLayerCap > 0 ? std::min(chosen, motionLayerCap) : chosen;
}

bool PreviewProperty_cls::UsesFilteredData(int slot) const
{
    SlotFilterList_cls* list = SlotList(dataControl, slot);
    return list && list->CountDataPasses() > 0;
}

double PreviewProperty_cls::ApplySlotLevels(double x, int slot)
{
    // Being static, it works on the published object; a slot number out of range also gives x
    // back.
    if (!previewProperty) return x;
    SlotFilterList_cls* list = SlotList(previewProperty->dataControl, slot);
    return list ? list->ApplyLevelsToValue(x, nullptr) : x;
}

PreviewEnableState PreviewProperty_cls::GetEnableState(bool shadeRowsShown) const
{
    PreviewEnableState state;
    state.forceLattice = use3DTexture == 0;
    state.layerCount = !state.forceLattice && previewType3D.value != 0;
    state.shadeRowsTouched = shadeRowsShown;
    const bool emboss = shading.value == 1;
    state.shadingChoice = blendEquationAvailable != 0;
    state.luminanceRow = emboss && textureType.value == 1;
    state.shadeFactorRows = emboss;
    return state;
}

bool PreviewProperty_cls::ForceLatticeWithout3D()
{
    if (use3DTexture != 0 || previewType3D.value == 0) return false;
    previewType3D.value = 0;
    return true;
}

double PreviewProperty_cls::ApplyActiveSlotLevels(double x) const
{
    if (!dataControl) return x;
    SlotFilterList_cls* list = SlotList(dataControl, dataControl->GetActiveSlotIndex());
    return list ? list->ApplyLevelsToValue(x, nullptr) : x;
}

void PreviewProperty_cls::ForgetView(PreviewPropertyView_cls* gone)
{
    // A late call from a view already replaced must not cut off the current one.
    if (view != gone) return;
    view = nullptr;
    SetGUI(nullptr);
}
