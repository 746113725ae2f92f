/*
 * Connects the grey-scale passes to a filter list: settings that are registered and clamped, an
 * entry that filters a volume with them, and a row that edits them. The entry holds its own copy
 * of the settings, and the row's panel is given pointers into that copy, so the next Apply works
 * with what the controls hold. Apply chains one, two or four passes through at most two working
 * volumes and copies the input instead when memory runs out. The signature text is built from the
 * same settings that Apply reads.
 */
#include "filters/MorphOpenClose.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/MorphPasses.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kMorphRowLabelWidth = 45;
constexpr int32_t kRowComboWidth = 65;
constexpr uint32_t kOperationCount = 6;

std::atomic<uint64_t> morphAllocationLimit{0};

// Null means refused by the limit or by the allocator; a count equal to the limit still passes.
// The bytes stay uninitialised, which is enough because a pass fills its whole destination before
// the next one reads it.
std::unique_ptr<uint8_t[]> TryAllocate(uint64_t count)
{
    const uint64_t limit = morphAllocationLimit.load();
    if (count > SIZE_MAX || (limit != 0 && count > limit)) return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(count)]);
}

// The labels are translated once, at the first call, and keep that language for the rest of the
// run. Their order is the stored operation number that Apply switches on, so a label cannot move
// without its case.
const wxString* OperationChoices()
{
    // The choice box keeps the pointer.
    static const wxString choices[kOperationCount] = {
        _("Dilation(Expand)"),   _("Erosion(Shirink)"), _("Opening(Remove Noise)"),
        _("Closing(Fill Gaps)"), _("Opening(EEDD)"),    _("Closing(DDEE)"),
    };
    return choices;
}

const wxString* MorphKernelChoices()
{
    static const wxString choices[2] = {wxGetTranslation(wxT("Sphere")), wxGetTranslation(wxT("Ellipsoid"))};
    return choices;
}

// The row is looked up from the window each time, so an event from a panel without a row does
// nothing.
void UpdateMorphRowOfPanel(wxWindow* panel)
{
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

} // namespace

// ---- settings

MorphOpenCloseData_cls::MorphOpenCloseData_cls()
{
    RegisterItems();
    items.useDefaults = false;
}

void MorphOpenCloseData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&type, wxT("MorphOpenCloseType="), wxT("0"));
    items.Add(&kernelType, wxT("MorphOpenCloseKernelType="), wxT("0"));
    items.Add(&kernelSize, wxT("MorphOpenCloseKernelSize="), wxT("2"));
    items.Add(&asymSize, wxT("MorphOpenCloseAsymSize="), wxT("2 2 2"));
}

void MorphOpenCloseData_cls::ClampChoices()
{
    // The two choices are unsigned, so an upper bound is enough: a stored 9 becomes operation 5.
    type.value = std::min(type.value, kOperationCount - 1);
    kernelType.value = std::min(kernelType.value, 1u);
    kernelSize.value = std::clamp(kernelSize.value, 1, kMorphMaxRadius);
    // An axis may be 0, which leaves the element one cell thick there (2 * 0 + 1); the sphere's
    // radius starts at 1, like its spin control.
    for (int axis = 0; axis < 3; ++axis) asymSize.values[axis] = std::clamp(asymSize.values[axis], 0, kMorphMaxRadius);
}

FilterBase_cls* MorphOpenCloseData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<MorphOpenClose_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> MorphOpenCloseData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                             int32_t index) const
{
    return std::make_unique<ComMorphOpenCloseParamAdd_cls>(&list, index, this);
}

// ---- entry

MorphOpenClose_cls::MorphOpenClose_cls(FilterParamList_cls* list, const MorphOpenCloseData_cls* settings)
    : FilterBase_cls(list)
{
    // Null settings leave the values data was constructed with.
    if (settings) data = *settings;
    modifiesVoxels = true;
    InitName(list, GetFilterDisplayName(kKindMorphOpenClose), kKindMorphOpenClose);
    SetRow(std::make_unique<MorphOpenCloseGUI_cls>(this));
}

void MorphOpenClose_cls::SetAllocationLimit(uint64_t bytes) { morphAllocationLimit.store(bytes); }

// A switched-off filter gives "Morphology::0::" whatever its settings, so editing it then leaves
// the signature alone. Switched on, a radius 2 sphere dilation with axis radii 2 2 2 gives
// "Morphology::1:0:0:2:2:2:2::".
wxString MorphOpenClose_cls::GetSignature()
{
    std::string text = FormatC("Morphology::%d", data.IsValid() ? 1 : 0);
    if (!data.IsValid()) return wxString::FromUTF8(text + "::");
    text += FormatC(":%u:%u:%d:%d:%d:%d::", data.type.value, data.kernelType.value, data.kernelSize.value,
                    data.asymSize.values[0], data.asymSize.values[1], data.asymSize.values[2]);
    return wxString::FromUTF8(text);
}

bool MorphOpenClose_cls::Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3])
{
    // The first factor is widened so that the product is formed in 64 bits; 2048 x 2048 x 1024
    // voxels already make 2^32.
    const uint64_t count = static_cast<uint64_t>(dims[0]) * dims[1] * dims[2];
    auto passThrough = [&] {
        if (count != 0 && output != input) std::memcpy(output, input, static_cast<size_t>(count));
    };
    if (!data.IsValid()) {
        passThrough();
        return false;
    }
    const uint32_t operation = data.type.value;
    if (count == 0) return true;
    if (operation > 5) {
        passThrough();
        return true;
    }
    const MorphElement element = MakeMorphElement(data.kernelType.value, data.kernelSize.value, data.asymSize.values);
    const int threads = GetFilterThreadCount();
    // Opening and closing pass through one working volume, their double
    // forms through two.
    const int working = operation < 2 ? 0 : operation < 4 ? 1 : 2;
    std::unique_ptr<uint8_t[]> a = working >= 1 ? TryAllocate(count) : nullptr;
    std::unique_ptr<uint8_t[]> b = working >= 2 ? TryAllocate(count) : nullptr;
    // Only a volume the operation needs can clear this, as the unused ones are null by design.
    bool done = (working < 1 || a) && (working < 2 || b);
    if (done) {
        FilterBusyScope busy;
        auto E = [&](const uint8_t* from, uint8_t* to) {
            // After a failed pass the later ones are skipped, because their source was never
            // filled.
            done = done && MorphErode(from, to, dims, element, threads);
        };
        auto D = [&](const uint8_t* from, uint8_t* to) {
            done = done && MorphDilate(from, to, dims, element, threads);
        };
        // Output is written by the last pass of a sequence only. The double forms use a twice:
        // EEDD runs input to a, a to b, b to a, a to output, and a can be overwritten in the third
        // pass because its data has moved on into b.
        switch (operation) {
        case 0: D(input, output); break;
        case 1: E(input, output); break;
        case 2: E(input, a.get()); D(a.get(), output); break;
        case 3: D(input, a.get()); E(a.get(), output); break;
        case 4: E(input, a.get()); E(a.get(), b.get()); D(b.get(), a.get()); D(a.get(), output); break;
        default: D(input, a.get()); D(a.get(), b.get()); E(b.get(), a.get()); E(a.get(), output); break;
        }
    }
    // The busy scope has ended before the message opens. The result stays true, since false is
    // kept for a filter that is switched off.
    if (!done) {
        passThrough();
        ShowMessageBox(row ? row->GetPanel() : nullptr,
                       _("There is not enough memory for the morphological filter; the data pass through unchanged."),
                       _("Error!"));
    }
    return true;
}

// ---- row

MorphOpenCloseGUI_cls::MorphOpenCloseGUI_cls(MorphOpenClose_cls* owner) : FilterGUI_cls(owner), morph(owner) {}

void MorphOpenCloseGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    // The panel receives addresses of fields inside the entry, so data has to stay in place while
    // the panel uses them.
    MorphOpenCloseData_cls& data = morph->GetMorphData();
    panel->labelWidth = kMorphRowLabelWidth;
    panel->comboWidth = kRowComboWidth;
    // The settings are stored unsigned; the choices write the same 32 bits.
    panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.type.value), static_cast<int32_t>(kOperationCount),
                         OperationChoices(), wxString());
    panel->AddGroup(&kernelGroupSize, wxGetTranslation(wxT("Kernel")));
    panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.kernelType.value), 2, MorphKernelChoices(), wxString());
    radiusItem = panel->AddItem(Item::kSpin, &data.kernelSize.value, wxString());
    panel->SetRange(1, kMorphMaxRadius, radiusItem);
    axisGroupItem = panel->AddGroup(&axisGroupSize, wxString());
    for (int axis = 0; axis < 3; ++axis) {
        panel->AddItem(Item::kSpin, &data.asymSize.values[axis], wxString());
        panel->SetRange(0, kMorphMaxRadius);
    }
    panel->Realize(rowSizer, true, index);
    // Kind 5 hands over the panel as a plain window.
    panel->AddCallback([](void* window, void*) { UpdateMorphRowOfPanel(static_cast<wxWindow*>(window)); },
                       MultiNumericalInputsBase_cls::kChoiceChanged);
    BindPanelHandlers(panel, UpdateMorphRowOfPanel);
    // Brings the controls in line with the stored kernel before the first change is made.
    UpdateControls();
}

void MorphOpenCloseGUI_cls::UpdateControls()
{
    // The group index is -1 until BuildRow has added the group, so an earlier call ends here.
    if (!inputs || IsFolded() || axisGroupItem < 0) return;
    const bool ellipsoid = morph->GetMorphData().IsEllipsoid();
    // Four items: the group header and the three radii after it.
    inputs->ShowItems(axisGroupItem, 4, ellipsoid);
    inputs->items[radiusItem].Enable(!ellipsoid);
    RelayoutPanel();
}
