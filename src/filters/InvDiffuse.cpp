/*
 * Connects the inverse diffusion of a volume to the filter list through a settings record, the
 * list entry that runs it and the row that edits it. The entry holds its own settings, and the
 * row's spin control is bound to the iteration count inside them. Apply passes that count to
 * InvDiffuseVolume, which does the voxel work, and GetSignature writes the same count into the
 * entry's text.
 */
#include "filters/InvDiffuse.h"

#include <algorithm>
#include <cstring>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/InvDiffusePasses.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

constexpr int32_t kDiffuseRowLabelWidth = 60;

} // namespace

// ---- settings

InvDiffuseData_cls::InvDiffuseData_cls()
{
    RegisterItems();
    items.useDefaults = false;
}

void InvDiffuseData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&iterations, wxT("InvDiffuseIteration="), wxT("1"));
}

// A count of 0 becomes 1 and a count of 9 becomes 6; BuildRow gives the spin control the same
// limits.
void InvDiffuseData_cls::ClampChoices()
{
    iterations.value = std::clamp(iterations.value, kMinIterations, kMaxIterations);
}

FilterBase_cls* InvDiffuseData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<InvDiffuse_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> InvDiffuseData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                         int32_t index) const
{
    return std::make_unique<ComInvDiffuseParamAdd_cls>(&list, index, this);
}

// ---- entry

InvDiffuse_cls::InvDiffuse_cls(FilterParamList_cls* list, const InvDiffuseData_cls* settings) : FilterBase_cls(list)
{
    // Without given settings the entry keeps the values its own record was constructed with.
    if (settings) data = *settings;
    modifiesVoxels = true;
    InitName(list, GetFilterDisplayName(kKindInvDiffuse), kKindInvDiffuse);
    SetRow(std::make_unique<InvDiffuseGUI_cls>(this));
}

// Three iterations give "InvDiffuse::1:3:". The count is left out when off, so editing it then
// does not change the text.
wxString InvDiffuse_cls::GetSignature()
{
    if (!data.IsValid()) return wxT("InvDiffuse::0::");
    return wxString::FromUTF8(FormatC("InvDiffuse::1:%d:", data.iterations.value));
}

bool InvDiffuse_cls::Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3])
{
    if (!data.IsValid()) {
        // The cast comes first so that the whole product is formed in size_t; 2048 voxels per axis
        // would already wrap 32 bits.
        const size_t count = static_cast<size_t>(dims[0]) * dims[1] * dims[2];
        if (count != 0 && output != input) std::memcpy(output, input, count);
        return false;
    }
    InvDiffuseResult result;
    {
        // The inner block ends the busy scope before a message box can open.
        FilterBusyScope busy;
        result = InvDiffuseVolume(output, input, dims, data.iterations.value, GetFilterThreadCount());
    }
    // InvDiffuseVolume has already copied the input on these two results, so only the report is
    // left to do. A volume too thin to filter comes back as kPassedThrough and returns true
    // without a message.
    if (result == InvDiffuseResult::kNoSourceBuffer || result == InvDiffuseResult::kNoTargetBuffer) {
        ShowMessageBox(row ? row->GetPanel() : nullptr,
                       result == InvDiffuseResult::kNoSourceBuffer
                           ? _("Memory Allocation for temporal buffer *pFrom fails. Ingnore InvDiffuse")
                           : _("Memory Allocation for temporal buffer *pTo fails. Ingnore InvDiffuse"),
                       _("Error!"));
        return false;
    }
    return true;
}

// ---- row

InvDiffuseGUI_cls::InvDiffuseGUI_cls(InvDiffuse_cls* owner) : FilterGUI_cls(owner), diffuse(owner) {}

void InvDiffuseGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    panel->labelWidth = kDiffuseRowLabelWidth;
    panel->AddGroup(&iterationGroupSize, _("Iteration"));
    // The control gets the address of the count inside the entry's data, so the entry has to
    // outlive the panel. The returned index is needed for SetRange.
    iterationItem = panel->AddItem(NumericalInputItem_cls::kSpin, &diffuse->GetDiffuseData().iterations.value,
                                   wxString());
    panel->SetRange(InvDiffuseData_cls::kMinIterations, InvDiffuseData_cls::kMaxIterations, iterationItem);
    panel->Realize(rowSizer, true, index);
    // The handler captures nothing and looks the row up from the window, so an event whose row is
    // not found is ignored.
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
}

void InvDiffuseGUI_cls::UpdateControls() { RelayoutPanel(); }
