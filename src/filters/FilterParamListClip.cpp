// The clip ranges a filter list gives its targets, and the tracking offset of
// its fix-position entry.
//
// Each clipping entry narrows the running box relative to what the entries
// before it left, so two boxes of 0.2..0.8 give 0.32..0.68. Cross sections
// cut at their slice, a hair off it (0.001) so the slice itself stays
// visible, and a hair inside the box's faces (0.0001 and 0.9999).
#include <algorithm>

#include <wx/intl.h>

#include "filters/FilterClipping.h"
#include "filters/FilterFixPosition.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"

namespace {

constexpr double kSliceGap = 0.001;
constexpr double kFaceGap = 0.0001;

bool IsStopEntry(FilterBase_cls& entry, const wxString& stopName)
{
    // Callers name the asking entry by its full name or by its FilterName
    // (the views pair clipping boxes with entries by the latter); names are
    // unique over both, so either finds the one entry.
    return !stopName.empty() && (entry.GetFullName() == stopName || entry.GetFilterName() == stopName);
}

bool AppliesTo(FilterBase_cls& entry, const wxString& target)
{
    if (target == wxT("_FILTER_ALLINFO")) return true;
    const wxString shown = entry.GetTargetName();
    return shown == target || shown == wxT("All");
}

void AppendBox(std::vector<ClipBoxEntry>* boxes, const double min[3], const double max[3], bool selected, bool shown)
{
    if (!boxes) return;
    ClipBoxEntry box;
    std::copy(min, min + 3, box.lower);
    std::copy(max, max + 3, box.upper);
    box.selected = selected;
    box.shown = shown;
    boxes->push_back(box);
}

} // namespace

bool FilterParamList_cls::GetClipRange(const wxString& target, double min[3], double max[3], bool applyTracking,
                                       const wxString& stopName, bool* stopped, std::vector<ClipBoxEntry>* boxes)
{
    bool narrowed = false;
    for (auto& held : entries) {
        FilterBase_cls& entry = *held;
        const int32_t kind = entry.GetKind();
        if (kind != kKindClipping && kind != kKindCrossSection) continue;
        if (IsStopEntry(entry, stopName)) {
            if (stopped) *stopped = true;
            return false;
        }
        if (!entry.IsValid()) continue;

        if (kind == kKindClipping) {
            if (!AppliesTo(entry, target)) continue;
            auto* clipping = dynamic_cast<FilterWithParameter_cls*>(&entry);
            Parameter_cls* parameter = clipping ? clipping->GetParameter() : nullptr;
            if (!parameter || parameter->GetDimension() < 6) continue;
            const double* box = parameter->GetValue();
            for (int axis = 0; axis < 3; ++axis) {
                const double width = max[axis] - min[axis];
                min[axis] += width * box[axis];
                max[axis] -= width * (1.0 - box[axis + 3]);
            }
            narrowed = true;
            AppendBox(boxes, min, max, entry.IsSelected(), parameter->IsVisible());
            continue;
        }

        const FilterSectionClip section = entry.GetSectionClip();
        if (section.mode != 1 && section.mode != 2) continue;
        for (int axis = 0; axis < 3; ++axis) {
            const bool cutAxis = axis == section.axis;
            if (section.mode == 1) {
                const double upper = cutAxis ? section.slicePosition - kSliceGap : 1.0 - kFaceGap;
                min[axis] = std::max(min[axis], kFaceGap);
                max[axis] = std::min(max[axis], upper);
            } else {
                const double lower = cutAxis ? section.slicePosition + kSliceGap : kFaceGap;
                min[axis] = std::max(min[axis], lower);
                max[axis] = std::min(max[axis], 1.0 - kFaceGap);
            }
        }
        narrowed = true;
        AppendBox(boxes, min, max, entry.IsSelected(), section.shown);
    }

    if (applyTracking && !ClippingFollowTracking.flag) {
        // The box stays put in the scene while the tracked data moves; the
        // faces of the data box itself move with the data.
        for (int axis = 0; axis < 3; ++axis) {
            if (min[axis] != 0.0) min[axis] -= MeanTrackingOffset[axis];
            if (max[axis] != 1.0) max[axis] -= MeanTrackingOffset[axis];
            min[axis] = std::clamp(min[axis], 0.0, 1.0);
            max[axis] = std::clamp(max[axis], 0.0, 1.0);
        }
        if (boxes && !boxes->empty()) {
            std::copy(min, min + 3, boxes->front().lower);
            std::copy(max, max + 3, boxes->front().upper);
        }
    }
    return narrowed;
}

bool FilterParamList_cls::GetMeanFixPosition(double offset[3], int32_t current, int32_t length, const uint32_t dims[3])
{
    for (auto& entry : entries) {
        if (entry->GetKind() != kKindFixPosition || !entry->IsValid()) continue;
        auto* fixPosition = dynamic_cast<FilterFixPosition_cls*>(entry.get());
        if (!fixPosition) continue;
        fixPosition->GetMeanShift(offset, current, length, dims);
        return true;
    }
    return false;
}
