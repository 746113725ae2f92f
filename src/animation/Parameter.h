#pragma once
// An animatable value of n double components: a camera position, a box size,
// a filter setting, a light, a hot spot, the time-remap curve.
//
// A parameter is constant (one key at time 0) or time-dependent; then its
// value at a normalised time t is interpolated between the two keys around t
// by the type of the earlier key: linear, cubic Hermite (tangents scaled by
// the segment length) or step.
//
// Half-frame rule: a key lies "at" t when t - s/2 <= time < t + s/2 (s the
// frame step unless given), and a key governs evaluation from half a step
// before its own time, so an evaluation at a frame time that lies a rounding
// error below a key already takes that key's segment.
//
// Automatic tangents: after every key change the keys are sorted (stable by
// time) and AUTO / SEMIAUTO keys get the chord slope through their two
// neighbours (towards the second key for the first key, from the one before
// for the last). Keys at equal times give a slope of 0, never a division by 0.
//
// Partners: the camera position leads its top vector (A.partner = B exactly
// when B.partnerOf = A). Sorting visits the partner first. The copy
// constructor behaves like a move within a container: the copy takes over the
// partner links and the source's entry in the all-parameters list. Assign
// copies the links without touching the partners (a snapshot points at them,
// they do not point back). A destroyed parameter unlinks whatever still
// points at it (partner links, the all-parameters list, the manipulator).
//
// Evaluation allocates nothing and writes into the parameter's own value
// array; the answer stays valid until the next evaluation of the same
// parameter. Keys are few (tens): lookups are linear.
//
// The undoable edits (key commands through the history) and the text form
// are built on the direct key operations below, which touch no history.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "animation/KeyFrame.h"
#include "core/ConfItem.h"

class Parameter_cls {
public:
    Parameter_cls();
    Parameter_cls(int32_t dimension, const wxString& name);
    Parameter_cls(const Parameter_cls& source); // CopyConstruct: takes the links over
    Parameter_cls& operator=(const Parameter_cls&) = delete; // Assign says what it keeps
    ~Parameter_cls();

    void Assign(const Parameter_cls& source);
    // Empties the item list and registers the five items again, each with its
    // current value as the default.
    void RegisterItems();

    static void LinkPartner(Parameter_cls& lead, Parameter_cls& partner);
    void SetNextPartner(Parameter_cls* lead) { partnerOf = lead; }
    Parameter_cls* GetPartner() const { return partner; }
    Parameter_cls* GetPartnerOf() const { return partnerOf; }

    // ---- evaluation and lookups (a tolerance s of 0 means the frame step)

    // Writes and answers the value at t.
    const double* Evaluate(double t, double s = 0.0);
    KeyFrameType KeyTypeAt(double t);
    // The first key at t; when none and governing is set, the key whose
    // segment holds t; otherwise -1.
    int32_t FindKeyAt(double t, double s = 0.0, bool governing = false) const;
    // The last key within s/2 of t (s used as given), else -1.
    int32_t NearestKeyIndex(double t, double s) const;
    bool HasKeyNear(double t, double s = 0.0) const;
    // Where a key at t lands.
    int32_t InsertionIndex(double t, double s = 0.0) const;
    int32_t NeighbourKeyIndex(double t, int32_t d) const;
    double PrevKeyTime(double t, double s = 0.0) const;
    double NextKeyTime(double t, double s = 0.0) const;

    int32_t GetKeyCount() const { return static_cast<int32_t>(keys.size()); }
    // -1 / null when i is not a key index.
    double GetKeyTime(int32_t i) const;
    const double* GetKeyValues(int32_t i) const;
    const double* GetKeyTangent1(int32_t i) const;
    const double* GetKeyTangent2(int32_t i) const;
    const KeyFrame_cls* GetKey(int32_t i) const;
    const std::vector<KeyFrame_cls>& GetKeys() const { return keys; }

    // ---- direct key operations: no history; the undo commands call these

    void InsertKey(double time, const double* values, KeyFrameType type, const double* tangent1,
                   const double* tangent2);
    // Throws KeyDimensionError for a key of another dimension.
    void AddKey(const KeyFrame_cls& key);
    // Throws KeyDimensionError for a key of another dimension; nothing for an
    // index that is not a key's.
    void OverwriteKey(int32_t i, const KeyFrame_cls& key);
    void MoveKeyTime(double from, double to, double s);
    void DeleteKeyIndex(int32_t i);
    void SetKeyTypes(int32_t n, const int32_t* indices, const KeyFrameType* types);
    void SetTimeDependentFlag(bool b) { timeDepend.flag = b; }
    // One key at time 0 (AUTO, zero tangents) holding the values, which also
    // become the current value.
    void ClearKeys(const double* values);
    void SortKeys();
    void RecomputeAutoTangents();
    // Per component (values[b] - values[a]) / (time[b] - time[a]) into out;
    // zeros when a = b or the two times are equal.
    void ChordSlope(int32_t a, int32_t b, double* out) const;
    // Every key time times a/b; nothing when b is 0.
    void ScaleKeyTimes(double a, double b);

    // ---- selection

    int32_t SelectKeyAt(double t, double tolerance, bool keepWhenNone, bool exclusive);
    int32_t FindHitKey(double t, double tolerance);
    bool SelectKeysInRange(double a, double b, bool flag);
    int32_t CountSelectedKeys() const;
    int32_t FirstSelectedKey() const;
    void SetKeySelected(int32_t i, bool flag);
    // Marks frame (int)(time * n + 0.1) of every key; frames outside the
    // marks are skipped.
    void MarkKeyFrames(std::vector<uint8_t>& marks, int32_t n) const;

    // ---- properties

    int32_t GetDimension() const { return dimension.value; }
    const wxString& GetName() const { return name; }
    void SetName(const wxString& newName) { name = newName; }
    bool IsTimeDependent() const { return timeDepend.flag; }
    bool IsVisible() const { return visible.flag; }
    void SetVisible(bool b) { visible.flag = b; }
    bool IsShown() const { return show.flag; }
    void SetShown(bool b) { show.flag = b; }
    bool IsSelectable() const { return selectable.flag; }
    void SetSelectable(bool b) { selectable.flag = b; }
    uint8_t GetCameraFlag() const { return cameraFlag; }
    void SetCameraFlag(uint8_t flag) { cameraFlag = flag; }

    void InitColours();
    void SetColour(int index, float r, float g, float b, float a);
    const float* GetColour(int index) const { return colours[index]; }

    // Empty for a component that does not exist.
    wxString GetComponentLabel(int32_t i) const;
    wxString GetTangentLabel(int32_t i) const;
    void SetComponentLabel(int32_t i, const wxString& label);
    void SetTangentLabel(int32_t i, const wxString& label);

    // The current value: written by every evaluation; owners write an edited
    // value here before committing it.
    double* GetValue() { return value.data(); }
    const double* GetValue() const { return value.data(); }

    // The items of the text form, in their order.
    ConfItemList_cls& GetItems() { return items; }

private:
    void ApplyNameDefaults();
    void CopyItemValues(const Parameter_cls& source);
    void SortAndRecompute();
    size_t ComponentCount() const { return value.size(); }

    float colours[4][4];
    ConfItemList_cls items;
    ConfItemINT_cls dimension;
    ConfItemBOOL_cls timeDepend;
    ConfItemBOOL_cls visible;
    ConfItemBOOL_cls show;
    ConfItemBOOL_cls selectable;
    wxString name;
    std::vector<wxString> componentLabels;
    std::vector<wxString> tangentLabels;
    uint8_t cameraFlag = 0;
    Parameter_cls* partnerOf = nullptr;
    Parameter_cls* partner = nullptr;
    std::vector<double> value;
    std::vector<KeyFrame_cls> keys;
};
