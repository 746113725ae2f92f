// The key value dialog of a key strip: the numbers of one key, or of the
// parameter's value at the current time, in a generated input dialog, and
// what OK stores.
//
// Items, n being the parameter's dimension: 0 the frame (shown, not
// editable), 1..n the values, n+1 the interpolation type, n+2 a group row
// holding n+3 the SEMIAUTO scale slider (0..30) and n+4 its field, then
// n+5..2n+4 the tangents. The type decides which of the last ones show.
//
// Where the type and the tangents come from: a hit key away from the current
// time gives its own, so OK leaves its interpolation as it was; otherwise the
// key at (or governing) the current time does, or the chord slope around it.
//
// OK on a hit key replaces that very key and no other, wherever it stood
// between frames (keys keep their times when the scene length changes); the
// key lands on the frame shown. A neighbour within half a frame of that frame
// is left alone, and the curve never gains a second key beside the edited one.
#include <algorithm>
#include <cmath>

#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/log.h>

#include "animation/CameraTopKeys.h"
#include "animation/TimeLinePanel.h"
#include "core/AnimationContext.h"
#include "core/ImageFile.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/SceneTimeLinks.h"
#include "widgets/GlobalFonts.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"

namespace {

constexpr int kKeyDialogFullRefresh = 6103;
constexpr int kApplySettingsCommand = 6109;
constexpr int32_t kTypeCount = 5;
// Keys at one time within this much are the same key.
constexpr double kSameTime = 1e-12;

// The dialog's window icon; a start without the ICONS folder gets none, quietly.
const wxIcon& KeyDialogIcon()
{
    static const wxIcon icon = LoadIconFile(wxS("ICONS/Numerical.ico"));
    return icon;
}

bool IsAt(double keyTime, double t)
{
    const double half = GetFrameStep() / 2;
    return t - half <= keyTime && keyTime < t + half;
}

bool SameKey(const KeyFrame_cls& a, const KeyFrame_cls& b)
{
    return std::fabs(a.time - b.time) <= kSameTime && a.type == b.type && a.values == b.values &&
           a.tangent1 == b.tangent1 && a.tangent2 == b.tangent2;
}

// Stores the key over the hit key, or without one over the key at its time,
// else as a new key. Nothing is pushed when the key would stay as it is.
void StoreKey(Parameter_cls& parameter, KeyFrame_cls key, int32_t hit)
{
    const int32_t replaced = hit >= 0 ? hit : parameter.ReplacedKeyIndex(key.time);
    if (replaced >= 0) {
        // The stored key is never selected; the caller selects it afterwards.
        KeyFrame_cls compare(*parameter.GetKey(replaced));
        compare.selected = 0;
        if (SameKey(compare, key)) return;
    }
    parameter.ReplaceKey(std::move(key), KeyFrame_cls(), 0.0, hit);
}

// The hit key as it stands after the modal loop, which may have run posted
// commands: the key still at the hit key's time, else none.
int32_t HitKeyNow(const Parameter_cls& parameter, int32_t hit, double hitTime)
{
    if (hit < 0) return -1;
    if (parameter.GetKeyTime(hit) == hitTime) return hit;
    for (int32_t i = 0; i < parameter.GetKeyCount(); ++i) {
        if (parameter.GetKeyTime(i) == hitTime) return i;
    }
    return -1;
}

} // namespace

void TimeLinePanel_cls::BuildKeyDialogItems(MultiNumericalInputs_cls& dialog, int32_t frameNumber)
{
    static int32_t scaleRowSize = 2;
    static wxString typeNames[kTypeCount];
    editFrame = frameNumber;
    for (int32_t i = 0; i < kTypeCount; ++i) typeNames[i] = GetInterpolationName(static_cast<KeyFrameType>(i));

    const int32_t n = parameter->GetDimension();
    dialog.AddItem(NumericalInputItem_cls::kInt, &editFrame, wxGetTranslation(wxS("Frame")), false);
    for (int32_t i = 0; i < n; ++i)
        dialog.AddItem(NumericalInputItem_cls::kDouble, &editValues[static_cast<size_t>(i)],
                       parameter->GetComponentLabel(i));
    dialog.AddChoiceItem(&editType, kTypeCount, typeNames, wxString());
    dialog.AddGroup(&scaleRowSize, wxString());
    dialog.AddItem(NumericalInputItem_cls::kSliderDouble, &editTangent2[0], wxString());
    dialog.SetRange(0.0, 30.0, MultiNumericalInputsBase_cls::kLast, 10);
    dialog.AddItem(NumericalInputItem_cls::kDouble, &editTangent2[0], wxString());
    for (int32_t i = 0; i < n; ++i)
        dialog.AddItem(NumericalInputItem_cls::kDouble, &editTangent1[static_cast<size_t>(i)],
                       parameter->GetTangentLabel(i));
}

void TimeLinePanel_cls::UpdateKeyDialogItems(MultiNumericalInputs_cls& dialog)
{
    if (!parameter || editValues.empty()) return;
    Parameter_cls& p = *parameter;
    const int32_t n = p.GetDimension();
    dialog.ShowItem(n + 3, false);
    dialog.ShowItem(n + 4, false);
    for (int32_t i = 0; i < n; ++i) dialog.ShowItem(n + 5 + i, false);

    const double now = GetTimeLineGlobals().currentTime;
    const int32_t source = editSourceKey >= 0 ? editSourceKey : p.FindKeyAt(now);
    if (source >= 0) {
        const double* tangent = p.GetKeyTangent1(source);
        std::copy(tangent, tangent + n, editTangent1.begin());
    } else {
        p.ChordSlope(p.NeighbourKeyIndex(now, -1), p.NeighbourKeyIndex(now, 1), editTangent1.data());
    }

    const KeyFrame_cls* sourceKey = source >= 0 ? p.GetKey(source) : nullptr;
    switch (static_cast<KeyFrameType>(editType)) {
    case KeyFrameType::HERMITE_SEMIAUTO:
        editTangent2[0] = sourceKey && sourceKey->type == KeyFrameType::HERMITE_SEMIAUTO ? sourceKey->tangent2[0] : 0.0;
        dialog.ShowItem(n + 3, true);
        dialog.ShowItem(n + 4, true);
        break;
    case KeyFrameType::HERMITE:
        for (int32_t i = 0; i < n; ++i) dialog.ShowItem(n + 5 + i, true);
        break;
    default:
        break;
    }
    if (!p.IsTimeDependent()) {
        dialog.ShowItem(0, false);
        dialog.ShowItem(n + 1, false);
    }
    dialog.Layout();
    dialog.Fit();
    dialog.UpdateAllControls(true);
    KeepWindowOnScreen(&dialog);
}

void TimeLinePanel_cls::EditKeyValues(int x, int y, const wxPoint& reference)
{
    if (!parameter) return;
    Parameter_cls& p = *parameter;
    wxPoint origin = reference;
    if (reference == wxDefaultPosition)
        origin = GetScreenPosition();
    else
        hitKey = -1;
    const int32_t hit = hitKey >= 0 && hitKey < p.GetKeyCount() ? hitKey : -1;
    const double hitTime = hit >= 0 ? p.GetKeyTime(hit) : -1.0;

    const TimeLineGlobals& globals = GetTimeLineGlobals();
    const double now = globals.currentTime;
    const int32_t n = p.GetDimension();
    const auto size = static_cast<size_t>(std::max(n, 1));
    editValues.assign(size, 0.0);
    editTangent1.assign(size, 0.0);
    editTangent2.assign(size, 0.0);
    if (hit >= 0) {
        const double* values = p.GetKeyValues(hit);
        std::copy(values, values + n, editValues.begin());
    } else {
        const double* values = p.Evaluate(now);
        std::copy(values, values + n, editValues.begin());
    }
    editSourceKey = hit >= 0 && !IsAt(p.GetKeyTime(hit), now) ? hit : -1;
    editType = static_cast<int32_t>(editSourceKey >= 0 ? p.GetKey(hit)->type : p.KeyTypeAt(now));

    const int32_t length = globals.sceneLength;
    const double t = !p.IsTimeDependent() ? 0.0 : hit >= 0 ? p.GetKeyTime(hit) : now;
    const auto frameNumber = static_cast<int32_t>(length * t + 1e-5);

    MultiNumericalInputs_cls* dialog = nullptr;
    CreateInputsDialog(&dialog, this, p.GetName(), 3);
    dialog->labelWidth = 60;
    dialog->minWidth = 170;
    if (KeyDialogIcon().IsOk()) dialog->SetIcon(KeyDialogIcon());
    BuildKeyDialogItems(*dialog, frameNumber);
    dialog->Realize();
    dialog->Move(origin + wxPoint(x, y));
    dialog->UpdateAllControls(true);
    UpdateKeyDialogItems(*dialog);
    if (p.IsTimeDependent() && p.HasKeyNear(t)) dialog->SetItemBackground(-1, wxColour(255, 255, 192));
    dialog->AddCallback([this, dialog](void*, void*) { UpdateKeyDialogItems(*dialog); },
                        MultiNumericalInputsBase_cls::kChoiceSelected);
    const bool confirmed = dialog->ShowModal() == wxID_OK;

    if (confirmed) {
        const int32_t target = HitKeyNow(p, hit, hitTime);
        KeyFrame_cls key(static_cast<uint32_t>(n));
        const double keyTime = length == 0 ? 0.0 : static_cast<double>(frameNumber) / length;
        key.Set(keyTime, static_cast<KeyFrameType>(editType), editValues.data(), editTangent1.data(),
                editTangent2.data(), false);
        CommandHistory_cls& history = GetCommandHistory();
        history.BeginBlock();
        StoreKey(p, std::move(key), target);
        AfterCameraKeyStored(p);
        history.EndBlock();
        p.Evaluate(now);
        if (hit >= 0) {
            hitKey = p.ReplacedKeyIndex(keyTime);
            if (hitKey >= 0) p.SetKeySelected(hitKey, true);
        }
    }
    editValues.clear();
    editTangent1.clear();
    editTangent2.clear();
    editSourceKey = -1;
    delete dialog;

    if (!confirmed) return;
    if (p.GetCameraFlag()) PostCommandEventToTop(this, kApplySettingsCommand);
    PostCommandEventToTop(this, kKeyDialogFullRefresh);
}
