/*
 * Computes the detail weight that the hot spots give a tree node and looks the spots up for other
 * code. The parameters sit in the dialog, so counting, lookup and weighting go through the weak
 * dialog reference and fall back to an empty list or a factor of 1 when it is null.
 * HotSpotsTreeWeight_cls forwards the tree's calls here after checking that the list still exists.
 */
#include "scene/HotSpots.h"

#include <cmath>

#include "core/CameraRecord.h"
#include "core/Parameter.h"
#include "core/VecMath.h"
#include "scene/HotSpotGUI.h"

namespace {

// Components of a hot spot's value.
constexpr int kScale = 3;
constexpr int kStrength = 4;
// How far beyond its radius a hot spot reaches, in node sizes.
constexpr double kNodeReach = 0.7;

} // namespace

HotSpots_cls::HotSpots_cls() { SetPrefix(wxT("[HSpot]")); }

HotSpots_cls::~HotSpots_cls()
{
    if (HotSpotGUI_cls* gui = liveDialog.get()) gui->DetachHotSpots();
}

void HotSpots_cls::CreateGUI(wxWindow* parent)
{
    const wxRect rect = GetSavedRect();
    auto* made = new HotSpotGUI_cls(this, parent, rect.GetPosition(), rect.GetSize());
    liveDialog = made;
    made->SetRectStore(GetRectStore());
    SetGUI(made);
    made->UpdateItemSelector();
}

int32_t HotSpots_cls::GetCount() const
{
    const HotSpotGUI_cls* gui = liveDialog.get();
    return gui ? gui->GetCount() : 0;
}

Parameter_cls* HotSpots_cls::GetHotSpot(int32_t index)
{
    HotSpotGUI_cls* gui = liveDialog.get();
    if (!gui || index < 0 || index >= gui->GetCount()) return nullptr;
    return &gui->GetItem(index);
}

double HotSpots_cls::Attenuation(const CameraRecord_cls&, const double* point, double size) const
{
    HotSpotGUI_cls* gui = liveDialog.get();
    if (!gui) return 1.0;
    double weight = 1.0;
    for (int32_t i = 0; i < gui->GetCount(); ++i) {
        const Parameter_cls& spot = gui->GetItem(i);
        // The strength is the last component read, so a shorter parameter is left out of the
        // product.
        if (spot.GetDimension() <= kStrength) continue;
        const double* value = spot.GetValue();
        // For a node of size 2 and a radius of 0.25 the reach is 0.7 * 2 + 0.25 = 1.65. A spot 1.6
        // away with strength 2 doubles the weight, a second one like it makes it 4, and a spot
        // exactly at 1.65 does not count.
        if (VecDistance(value, point) < kNodeReach * size + value[kScale]) weight *= value[kStrength];
    }
    return weight;
}

void HotSpots_cls::AppendWeightKey(std::vector<double>& key) const
{
    HotSpotGUI_cls* gui = liveDialog.get();
    const int32_t count = gui ? gui->GetCount() : 0;
    // The count leads, so adding or removing a spot changes the key. One spot (0, 0, 0, 0.25, 2)
    // gives 1, 0, 0, 0, 0.25, 2.
    key.push_back(count);
    for (int32_t i = 0; i < count; ++i) {
        const Parameter_cls& spot = gui->GetItem(i);
        key.insert(key.end(), spot.GetValue(), spot.GetValue() + spot.GetDimension());
    }
}

bool HotSpots_cls::GetGizmoStart(const Parameter_cls& parameter, double time, double* position)
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        Parameter_cls* spot = GetHotSpot(i);
        // Matched by address, not by value: two spots may hold equal numbers.
        if (spot != &parameter) continue;
        std::vector<double> value(static_cast<size_t>(spot->GetDimension()));
        spot->EvaluateInto(time, value.data());
        for (int k = 0; k < 3; ++k) position[k] = value[static_cast<size_t>(k)];
        return true;
    }
    return false;
}

double HotSpotsTreeWeight_cls::Attenuation(const double*, const double* centre, double size)
{
    // The token is tested before the raw list pointer is used; 1 leaves the node's weight
    // unchanged.
    if (life.expired()) return 1.0;
    return list->Attenuation(CameraRecord_cls(), centre, size);
}

void HotSpotsTreeWeight_cls::AppendKey(std::vector<double>& key)
{
    if (!life.expired()) list->AppendWeightKey(key);
}
