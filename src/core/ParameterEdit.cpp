// The undoable key edits of Parameter_cls: each works out what to do on the
// current keys, builds a do and an undo command that restore the exact
// previous keys, pushes the pair and lets the history carry it out. An edit
// that involves the partner, or several keys, is one block of the history,
// opened only when something is pushed.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/AnimationContext.h"
#include "core/ParamCommands.h"
#include "core/Parameter.h"

bool Parameter_cls::CheckKeyDimension(const KeyFrame_cls& key) const
{
    const size_t n = ComponentCount();
    if (key.dimension == n && key.values.size() == n && key.tangent1.size() == n && key.tangent2.size() == n)
        return true;
    ReportDimensionDiscrepancy(*this);
    return false;
}

void Parameter_cls::ReplaceKey(KeyFrame_cls key, KeyFrame_cls partnerKey, double s, int32_t target)
{
    if (s == 0.0) s = GetFrameStep();
    // Checked before anything is pushed, so a refused key leaves no half edit.
    if (!CheckKeyDimension(key)) return;
    if (partner && partnerKey.GetDimension() > 0 && !partner->CheckKeyDimension(partnerKey)) return;
    if (target >= GetKeyCount()) target = -1;
    ParamEditBlock block(partner != nullptr);
    if (partner) {
        // A named key's partner key is the one of its time, wherever the new key lands.
        const int32_t partnerTarget =
            target >= 0 ? partner->ReplacedKeyIndex(keys[static_cast<size_t>(target)].time, s) : -1;
        if (partnerKey.GetDimension() > 0)
            partner->ReplaceKey(partnerKey, partnerKey, s, partnerTarget);
        else
            partner->SetKeyAt(key.time, nullptr, partnerTarget);
    }
    const int32_t i = target >= 0 ? target : ReplacedKeyIndex(key.time, s);
    if (i < 0) {
        // The stable sort puts the new key behind every key at or before its
        // time; the undo deletes it there, whatever the half-frame lookups say.
        const auto landing = static_cast<int32_t>(std::count_if(
            keys.begin(), keys.end(), [&key](const KeyFrame_cls& other) { return !other.IsLaterThan(key); }));
        PushParamEdit(std::make_unique<ComParamSetKeyC_cls>(this, std::move(key)),
                      std::make_unique<ComParamDelKey_cls>(this, landing));
    } else {
        OverwriteKeyUndoable(i, std::move(key));
    }
}

void Parameter_cls::OverwriteKeyUndoable(int32_t i, KeyFrame_cls key)
{
    // The redo runs on exactly the keys this undo gives back, so its index holds.
    auto undo = std::make_unique<ComParamKeysMemento_cls>(this);
    PushParamEdit(std::make_unique<ComParamOvwtKeyC_cls>(this, i, std::move(key)), std::move(undo));
}

void Parameter_cls::MakeKeyAt(KeyFrame_cls& key, double t)
{
    if (key.dimension != ComponentCount() || key.values.size() != ComponentCount())
        key.Alloc(static_cast<uint32_t>(ComponentCount()));
    ChordSlope(NeighbourKeyIndex(t, -1), NeighbourKeyIndex(t, 1), key.tangent1.data());
    key.SetValues(Evaluate(t));
    key.type = KeyTypeAt(t);
    std::fill(key.tangent2.begin(), key.tangent2.end(), 0.0);
    key.selected = 0;
    key.time = t;
}

void Parameter_cls::SetKeyAt(double t, const double* values, int32_t target)
{
    KeyFrame_cls key(static_cast<uint32_t>(ComponentCount()));
    MakeKeyAt(key, t);
    if (values) key.SetValues(values);
    ReplaceKey(std::move(key), KeyFrame_cls(), 0.0, target);
}

bool Parameter_cls::CommitValue(double t, bool force)
{
    if (t == -1.0) t = GetCurrentTime();
    if (!timeDepend.flag) t = 0.0;
    const std::vector<double> edited = value;
    Evaluate(t);
    const bool changed = force || edited != value;
    if (changed) {
        // The key the store overwrites keeps its selection; it now stands at t.
        const int32_t i = ReplacedKeyIndex(t, GetFrameStep());
        const bool wasSelected = i >= 0 && keys[static_cast<size_t>(i)].selected;
        SetKeyAt(t, edited.data());
        if (i >= 0) SetKeySelected(ReplacedKeyIndex(t, GetFrameStep()), wasSelected);
        Evaluate(t);
    }
    return changed;
}

bool Parameter_cls::DeleteKeyAt(double t, double s)
{
    ParamEditBlock block(partner != nullptr);
    if (partner) partner->DeleteKeyAt(t, 0.0);
    const int32_t i = FindKeyAt(t, s);
    if (i < 0) return false;
    const KeyFrame_cls& key = keys[static_cast<size_t>(i)];
    if (keys.size() == 1) {
        // The last key is never deleted; it moves to time 0, undoably like
        // every other key change.
        if (key.time != 0.0) {
            const double step = GetFrameStep();
            PushParamEdit(std::make_unique<ComParamMoveKey_cls>(this, key.time, 0.0, step),
                          std::make_unique<ComParamMoveKey_cls>(this, 0.0, key.time, step));
        }
        return false;
    }
    // The undo brings the key back at its own time, not at the time asked
    // for, so a key lying off the frame grid comes back exactly.
    auto undo = std::make_unique<ComParamSetKey_cls>(this, key.time, key.values.data(), key.tangent1.data(),
                                                     key.tangent2.data(), key.type);
    PushParamEdit(std::make_unique<ComParamDelKey_cls>(this, i), std::move(undo));
    return true;
}

bool Parameter_cls::DeleteSelectedKeys()
{
    ParamEditBlock block;
    bool any = false;
    for (int32_t i = 0; i < GetKeyCount();) {
        if (keys[static_cast<size_t>(i)].selected && DeleteKeyAt(keys[static_cast<size_t>(i)].time, 0.0)) {
            any = true;
            continue; // the next key has moved into this index
        }
        ++i;
    }
    return any;
}

int32_t Parameter_cls::MoveKey(int32_t i, double dt, int32_t n, bool nested)
{
    if (i < 0 || i >= GetKeyCount()) return 0;
    double step = 0.0;
    if (n > 0) {
        step = 1.0 / n;
    } else {
        n = GetFrameCount();
        step = GetFrameStep();
    }
    const KeyFrame_cls original = keys[static_cast<size_t>(i)];
    const double t0 = original.time;
    const double t1 = std::clamp(SnapTime(t0 + dt, n), 0.0, 1.0);
    if (t1 == t0) return 0;
    const int32_t j = NearestKeyIndex(t1, step);

    ParamEditBlock block(!nested);
    if (partner) {
        // The partner's key of the same time, not a neighbour within half a frame of it.
        const int32_t partnerIndex = partner->ReplacedKeyIndex(t0, step);
        if (partnerIndex >= 0) partner->MoveKey(partnerIndex, dt, n, true);
    }
    // A key lying off the grid within half a frame of its snapped time finds
    // itself at the target: that is a plain move, never a merge with itself.
    if (j < 0 || j == i) {
        PushParamEdit(std::make_unique<ComParamMoveKey_cls>(this, t0, t1, step),
                      std::make_unique<ComParamMoveKey_cls>(this, t1, t0, step));
        return 1;
    }
    KeyFrame_cls merged = original;
    merged.time = keys[static_cast<size_t>(j)].time;
    // Undone last, the row's keys as they were put both keys back exactly,
    // whichever index the re-created key took beside a twin of its time.
    auto undo = std::make_unique<ComParamKeysMemento_cls>(this);
    PushParamEdit(std::make_unique<ComParamOvwtKeyC_cls>(this, j, std::move(merged)), std::move(undo));
    AppendParamEdit(std::make_unique<ComParamDelKey_cls>(this, i),
                    std::make_unique<ComParamSetKey_cls>(this, t0, original.values.data(), original.tangent1.data(),
                                                         original.tangent2.data(), original.type));
    if (!nested) SetKeySelected(i < j ? j - 1 : j, true);
    return 3;
}

bool Parameter_cls::MoveSelectedKeys(double dt)
{
    const double s = GetFrameStep();
    if ((-s / 2 < dt && dt < s / 2) || keys.empty()) return false;
    ParamEditBlock block;
    bool moved = false;
    if (dt >= 0) {
        // Later keys first, so a key never lands on a selected key that has yet to move.
        for (int32_t i = GetKeyCount() - 1; i >= 0; --i) {
            if (i < GetKeyCount() && keys[static_cast<size_t>(i)].selected) moved |= (MoveKey(i, dt, 0, false) & 1) != 0;
        }
    } else {
        for (int32_t i = 0; i < GetKeyCount();) {
            if (keys[static_cast<size_t>(i)].selected) {
                const int32_t result = MoveKey(i, dt, 0, false);
                moved |= (result & 1) != 0;
                if (result & 2) continue;
            }
            ++i;
        }
    }
    return moved;
}

void Parameter_cls::RescaleKeyTimes(double factor)
{
    if (factor >= 1.0) {
        for (int32_t i = GetKeyCount() - 1; i >= 0; --i) {
            if (i >= GetKeyCount()) continue;
            const double t = keys[static_cast<size_t>(i)].time;
            if (t != 0.0) MoveKey(i, t * (factor - 1.0), 0, false);
        }
        return;
    }
    for (int32_t i = 0; i < GetKeyCount();) {
        const double t = keys[static_cast<size_t>(i)].time;
        if (t != 0.0 && (MoveKey(i, t * (factor - 1.0), 0, false) & 2)) continue;
        ++i;
    }
}

void Parameter_cls::SetConstant(const double* values)
{
    auto undo = std::make_unique<ComParamMemento_cls>(this);
    PushParamEdit(std::make_unique<ComParamClearKey_cls>(this, values), std::move(undo));
}

void Parameter_cls::SetTimeDependent(bool b, bool nested)
{
    ParamEditBlock block(!nested);
    if (partner) partner->SetTimeDependent(b, true);
    const std::vector<double> current = value;
    auto undo = std::make_unique<ComParamMemento_cls>(this);
    PushParamEdit(std::make_unique<ComParamClearKey_cls>(this, current.data()), std::move(undo));
    AppendParamEdit(std::make_unique<ComParamSetTimeDependent_cls>(this, b),
                    std::make_unique<ComParamSetTimeDependent_cls>(this, !b));
}

void Parameter_cls::AssignUndoable(const Parameter_cls& source, bool nested)
{
    ParamEditBlock block(!nested);
    if (partner) partner->SetTimeDependent(true, false);
    auto undo = std::make_unique<ComParamMemento_cls>(this);
    PushParamEdit(std::make_unique<ComParamMemento_cls>(this, &source), std::move(undo));
}

void Parameter_cls::SetSelectedKeysType(KeyFrameType type)
{
    ParamEditBlock block(partner != nullptr);
    if (partner) {
        const int32_t shared = std::min(GetKeyCount(), partner->GetKeyCount());
        for (int32_t i = 0; i < shared; ++i) partner->SetKeySelected(i, keys[static_cast<size_t>(i)].selected != 0);
        partner->SetSelectedKeysType(type);
    }
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < GetKeyCount(); ++i)
        if (keys[static_cast<size_t>(i)].selected) indices.push_back(i);
    if (indices.empty()) return;
    std::vector<KeyFrameType> newTypes(indices.size(), type);
    // The undo puts the whole curve back: a retype to an automatic type
    // recomputes the tangents, and a HERMITE key's own tangents must return
    // with its type.
    auto undo = std::make_unique<ComParamMemento_cls>(this);
    PushParamEdit(std::make_unique<ComParamSetKeyTypeMulti_cls>(this, indices, std::move(newTypes)), std::move(undo));
}
