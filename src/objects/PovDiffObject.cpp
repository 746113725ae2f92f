#include "objects/PovDiffObject.h"

#include <cmath>

#include <wx/string.h>

#include "core/Parameter.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "objects/PovDiffObjectGUI.h"
#include "povray/PovSerialize.h"

namespace {

// Position 0, scale 1, no rotation.
constexpr double kDiffPlacementDefaults[PovDiffObjectData_cls::kDimension] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0};

} // namespace

// ---- settings

PovDiffObjectData_cls::PovDiffObjectData_cls(FilterParamList_cls* owner, bool reserve, uint32_t initialType)
    : FilterWithParameterData_cls(owner, kKindDiffObject), defaultType(initialType)
{
    RegisterItems();
    items.useDefaults = false;
    if (reserve) ReserveParameter(kDiffPlacementDefaults);
}

void PovDiffObjectData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&type, wxT("PovDiffObjectType="), wxString::Format(wxT("%u"), defaultType));
    items.Add(&shapeParameter, wxT("PovDiffObjectShapeParam="), wxT("1"));
    items.Add(&hideWire, wxT("PovDiffObjectHideWire="), wxT("0"));
}

void PovDiffObjectData_cls::ClampChoices()
{
    type.value = GetShapeType();
    // The shape parameter is a radius factor of the preview; a value that is
    // not a number would reach the drawing.
    if (!std::isfinite(shapeParameter.value)) shapeParameter.value = 1.0f;
}

FilterBase_cls* PovDiffObjectData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<PovDiffObject_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovDiffObjectData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                            int32_t index) const
{
    return std::make_unique<ComPovDiffObjectParamAdd_cls>(&list, index, this);
}

// ---- entry

PovDiffObject_cls::PovDiffObject_cls(FilterParamList_cls* owner, const PovDiffObjectData_cls* given)
    : FilterWithParameter_cls(owner)
{
    auto record = std::make_unique<PovDiffObjectData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    record->ClampChoices();
    SetSettings(std::move(record));
    InitName(owner, GetFilterDisplayName(kKindDiffObject), kKindDiffObject);
    SetRow(std::make_unique<PovDiffObjectGUI_cls>(this));
}

void PovDiffObject_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
    PostRefresh();
}

bool PovDiffObject_cls::IsShownInViews()
{
    Parameter_cls* parameter = GetParameter();
    return IsValid() && parameter && parameter->IsVisible() &&
           parameter->GetDimension() >= PovDiffObjectData_cls::kDimension;
}

void PovDiffObject_cls::AppendPictureState(std::vector<double>& values)
{
    Parameter_cls* parameter = GetParameter();
    PovDiffObjectData_cls& data = DiffData();
    values.push_back(IsValid() ? 1.0 : 0.0);
    values.push_back(data.GetShapeType());
    values.push_back(data.shapeParameter.value);
    values.push_back(data.hideWire.flag ? 1.0 : 0.0);
    values.push_back(parameter && parameter->IsVisible() ? 1.0 : 0.0);
    if (parameter) values.insert(values.end(), parameter->GetValue(), parameter->GetValue() + parameter->GetDimension());
}

std::string PovDiffObject_cls::WritePovDiffObject(const std::string& transform)
{
    Parameter_cls* parameter = GetParameter();
    if (!IsValid() || !parameter || parameter->GetDimension() < PovDiffObjectData_cls::kDimension) return {};
    return WritePovDiffObjectText(DiffData().GetShapeType(), parameter->GetValue(), transform);
}

// ---- scene text

std::string WritePovDiffObjectText(uint32_t type, const double* c, const std::string& transform)
{
    // Each shape is left open and closed after the placement, so the
    // transform applies to it whole.
    static const char* const kShapes[PovDiffObjectData_cls::kTypeCount] = {
        "\t\tplane{ z, 0\n",
        "\t\tbox{ <-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n",
        "\t\tsphere{ <0, 0, 0>, 0.5\n",
        // The views' frustum is a preview only: POV-Ray gets the cylinder.
        "\t\tcone{ <0, 0, -0.5>, 0.5, <0, 0, 0.5> 0.5\n",
    };
    std::string text = kShapes[type < PovDiffObjectData_cls::kTypeCount ? type : PovDiffObjectData_cls::kDefaultType];
    text += PovSerialize_cls::AppendVec3dN("\t\t\tscale", c + 3, 6) + "\n";
    // rotY2 about z first, rotY about z last: the order the views turn in.
    const struct {
        int channel;
        int axis;
    } turns[] = {{9, 2}, {8, 1}, {7, 0}, {6, 2}};
    for (const auto& turn : turns) {
        if (c[turn.channel] == 0.0) continue;
        float axes[3] = {0.0f, 0.0f, 0.0f};
        axes[turn.axis] = static_cast<float>(c[turn.channel]);
        text += PovSerialize_cls::AppendVec3g("\t\t\trotate", axes[0], axes[1], axes[2]) + "\n";
    }
    text += PovSerialize_cls::AppendVec3dN("\t\t\ttranslate", c, 6) + "\n";
    text += transform;
    text += "\t\t\ttranslate < 0.5, 0.5, 0.5>\t\t}\n";
    return text;
}

// ---- registration

void RegisterPovDiffObjectKind()
{
    // The list fills the record from the block; the entry made from it holds
    // the type within its list.
    RegisterFilterBlockReader(kKindDiffObject, [](FilterParamList_cls& list) {
        return std::make_unique<PovDiffObjectData_cls>(&list, true);
    });
    RegisterFilterRowFactory(kKindDiffObject, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // A stand-in entry of the kind (tests) gets the header row.
        if (auto* object = dynamic_cast<PovDiffObject_cls*>(&entry)) return std::make_unique<PovDiffObjectGUI_cls>(object);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
}
