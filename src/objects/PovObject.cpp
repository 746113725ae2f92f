#include "objects/PovObject.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <GL/gl.h>
#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/FileStamp.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureGUI.h"
#include "filters/TexPropertyCtrl.h"
#include "objects/PovObjectGUI.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"

namespace {

constexpr int32_t kObjectDialogLabelWidth = 160;
constexpr int32_t kObjectOkCancelButtons = 3;
constexpr uint32_t kTextAdjustTypes = 3;   // Perspective, Sqrt, Constant
constexpr uint32_t kMaterialTypes = 2;     // Material Color, Original Color
constexpr uint32_t kPluginTypes = 1;       // TOMTREE.inc
constexpr uint32_t kPluginTrees = 3;       // Birch, Olive, Palm
constexpr uint32_t kPluginQualities = 2;   // Low, High
// Position 0, scale 1, no rotation, opaque.
constexpr double kPlacementDefaults[PovObjectData_cls::kDimension] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};

void HoldBelow(ConfItemUINT_cls& item, uint32_t count, uint32_t fallback)
{
    if (item.value >= count) item.value = fallback;
}

} // namespace

// ---- settings

PovObjectData_cls::PovObjectData_cls(FilterParamList_cls* owner, bool reserve, uint32_t objectKind)
    : FilterWithParameterData_cls(owner, kKindObject)
{
    RegisterItems();
    items.useDefaults = false;
    material.itemList.useDefaults = false;
    kind.value = objectKind;
    ClampChoices();
    if (!reserve) return;
    ReserveParameter(kPlacementDefaults);
    // A wire frame reads best lit mostly by the ambient light.
    if (kind.value == kKindWiredBox) {
        material.diffuse.value = 0.2f;
        material.ambient.value = 0.8f;
    }
}

void PovObjectData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&kind, wxT("PovObjectType="), wxT("0"));
    items.Add(&textAdjustType, wxT("TextAdjustType="), wxT("0"));
    items.Add(&textFaceCamera, wxT("TextFaceCamera="), wxT("1"));
    items.Add(&text, wxT("PovObjectStr="), wxT("Text"));
    // The first face of the program's font table, so the preview and
    // POV-Ray use one font.
    items.Add(&textFont, wxT("PovObjectTextFontDesc="), wxT("DejaVu Sans 24"));
    items.Add(&meshPath, wxT("PovObjectPath="), wxString());
    items.Add(&useClipping, wxT("PovObjectClipping="), wxT("0"));
    items.Add(&meshOffset, wxT("PovObjectMeshOffset="), wxT("1"));
    items.Add(&open, wxT("PovObjectOpen="), wxT("0"));
    items.Add(&shapeParameter, wxT("PovObjectShapeParam="), wxT("1"));
    items.Add(&materialType, wxT("PovObjectMaterialType="), wxT("0"));
    items.Add(&pluginType, wxT("PovObjectPluginType="), wxT("0"));
    items.Add(&pluginTree, wxT("PovObjectPluginTree="), wxT("0"));
    items.Add(&pluginQuality, wxT("PovObjectPluginQuality="), wxT("0"));
    material.itemList.useDefaults = items.useDefaults;
    material.RegisterItems();
}

void PovObjectData_cls::ClampChoices()
{
    HoldBelow(kind, kKindCount, kDefaultKind);
    HoldBelow(textAdjustType, kTextAdjustTypes, 0);
    HoldBelow(materialType, kMaterialTypes, 0);
    HoldBelow(pluginType, kPluginTypes, 0);
    HoldBelow(pluginTree, kPluginTrees, 0);
    HoldBelow(pluginQuality, kPluginQualities, 0);
    // The shape parameter scales outlines and POV-Ray radii; a value that is
    // not a number would reach both.
    if (!std::isfinite(shapeParameter.value)) shapeParameter.value = 1.0f;
}

FilterBase_cls* PovObjectData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<PovObject_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovObjectData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                        int32_t index) const
{
    return std::make_unique<ComPovObjectParamAdd_cls>(&list, index, this);
}

wxString PovObjectData_cls::WriteParameter()
{
    return material.WriteConfig() + FilterWithParameterData_cls::WriteParameter();
}

void PovObjectData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    material.ReadConfig(line);
    FilterWithParameterData_cls::ReadParameter(stream, line);
}

// ---- entry

PovObject_cls::PovObject_cls(FilterParamList_cls* owner, const PovObjectData_cls* given)
    : FilterWithParameter_cls(owner)
{
    auto record = std::make_unique<PovObjectData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    record->ClampChoices();
    SetSettings(std::move(record));
    ObjectData().material.LinkAlphaParameter(this, PovObjectData_cls::kAlphaChannel);
    InitName(owner, GetFilterDisplayName(kKindObject), kKindObject);
    refreshAfterOpen = true;
    SetRow(std::make_unique<PovObjectGUI_cls>(this));
}

PovObject_cls::~PovObject_cls()
{
    // The row detaches the material it attached; the controller may also
    // hold it through another way in, and must not outlive it.
    TexPropertyCtrl_cls* controller = GetFilterTexPropertyCtrl();
    if (controller && controller->GetTarget() == &ObjectData().material)
        controller->SetTarget(nullptr, _("No Item is Linked"), nullptr);
}

void PovObject_cls::ReserveStatic(int32_t slot) { FilterWithParameterData_cls::ReserveStatic(kKindObject, slot); }

void PovObject_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    RefreshGUI();
    AddToTimeLine();
    PostRefresh();
}

void PovObject_cls::RefreshGUI()
{
    if (auto* textured = dynamic_cast<FilterWithTextureGUI_cls*>(row.get())) textured->FillColorModeChoice();
}

void PovObject_cls::ShowAdvancedSetting(wxWindow* parent)
{
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kObjectOkCancelButtons);
    dialog->labelWidth = kObjectDialogLabelWidth;
    dialog->AddItem(NumericalInputItem_cls::kBool, &ObjectData().useClipping.flag, _("Use Clipping"));
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}

bool PovObject_cls::IsDirty()
{
    if (!IsValid()) return false;
    // Only a mapping by value follows the data; the pattern and image
    // mappings stay as they are whatever frame is shown.
    if (ObjectData().material.mappingType.value != 0) return false;
    return GetFramePosition() != GetAppliedMapping().time;
}

bool PovObject_cls::UsesTexCoords()
{
    return ObjectData().material.DrawsColourMapInViews();
}

void PovObject_cls::SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                                    int32_t)
{
    if (keyIndex < 0 || keyIndex >= parameter.GetKeyCount() || parameter.GetDimension() < 3) return;
    const double* value = parameter.GetKeyValues(keyIndex);
    // The default frame looks down -z with y up: no turn at all.
    glTranslated(value[0] + offset[0], value[1] + offset[1], value[2] + offset[2]);
}

void PovObject_cls::AppendPictureState(std::vector<double>& values)
{
    Parameter_cls* parameter = GetParameter();
    values.push_back(IsValid() ? 1.0 : 0.0);
    values.push_back(ObjectData().kind.value);
    values.push_back(ObjectData().shapeParameter.value);
    values.push_back(parameter && parameter->IsVisible() ? 1.0 : 0.0);
    if (parameter) values.insert(values.end(), parameter->GetValue(), parameter->GetValue() + parameter->GetDimension());
    // Everything else the preview draws from: texts count by their hash (in
    // a double's exact range), the material by its settings text.
    const PovObjectData_cls& data = ObjectData();
    auto hashed = [&values](const wxString& text) {
        values.push_back(static_cast<double>(std::hash<std::wstring>{}(text.ToStdWstring()) & ((1ull << 52) - 1)));
    };
    for (const ConfItemBOOL_cls* flag : {&data.open, &data.meshOffset, &data.useClipping, &data.textFaceCamera})
        values.push_back(flag->flag ? 1.0 : 0.0);
    for (const ConfItemUINT_cls* choice :
         {&data.materialType, &data.pluginType, &data.pluginTree, &data.textAdjustType})
        values.push_back(choice->value);
    hashed(data.text.GetValue());
    hashed(data.textFont.GetValue());
    hashed(data.meshPath.GetValue());
    hashed(ObjectData().material.WriteConfig());
    // An image the scene can no longer read gives way to the mono colour.
    const FilterWithTextureData_cls::PigmentThrough through = GetShownThrough();
    values.push_back(through.opacity);
    values.insert(values.end(), through.behind.begin(), through.behind.end());
    values.push_back(through.pictureAlpha ? 1.0 : 0.0);
    // A picture laid on the object and written again draws anew.
    if (LaysPicture()) FileStamp::Of(data.material.imagePath.GetValue()).AppendTo(values);
    if (data.kind.value == 7) {
        // A mesh file written again, or its library, draws anew.
        FileStamp::Of(GetMeshFileName(list ? list->CurrentSceneFrame() : 0)).AppendTo(values);
        mesh.AppendSourceState(values);
    }
}

// ---- commands and registration

void PushObjectAdd(CommandHistory_cls& history, FilterParamList_cls& list, uint32_t kind)
{
    const PovObjectData_cls fresh(&list, true, std::min(kind, PovObjectData_cls::kKindCount - 1));
    PushMenuAdd(history, list, fresh.MakeAddCommand(list, -1));
    // Selected as a click selects it: every other entry of every slot let
    // go, its time-line row chosen and its material in the texture window.
    if (list.GetCount() > 0 && list.GetAt(list.GetCount() - 1)->GetKind() == kKindObject) list.SelectLast();
}

void RegisterPovObjectKind()
{
    // The list fills the record from the block; the entry made from it holds
    // the choices within their lists.
    RegisterFilterBlockReader(kKindObject, [](FilterParamList_cls& list) {
        return std::make_unique<PovObjectData_cls>(&list, true);
    });
}
