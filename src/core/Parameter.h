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
// they do not point back); AssignState copies everything but the links. A
// destroyed parameter unlinks whatever still points at it (partner links, the
// all-parameters list, the manipulator).
//
// Identity: every parameter made gets a number of its own, never given to
// another, so an undo command can tell the parameter it was made for from a
// newer one standing at the same address. A list that destroys and remakes
// the object of one of its places hands the number on (SetIdentity).
//
// Evaluation allocates nothing and writes into the parameter's own value
// array; the answer stays valid until the next evaluation of the same
// parameter. That array is the value at the current time, which dialogs show
// and commits store as keys, so drawing a path and looking up other times
// evaluate into the caller's storage (EvaluateInto) and leave it alone.
// Keys are few (tens): lookups are linear.
//
// The undoable edits (key commands through the history) and the text form
// are built on the direct key operations below, which touch no history.
// An undoable edit of a parameter with a partner pushes the partner's pairs
// first; the commands' answers chain both into one undo or redo step.
//
// Text form: a block "Parameter_<name>", the five item lines, "itemnum <n>"
// and one key line per key. A block whose dimension is not the parameter's
// own is refused with a message and its keys are skipped, so no key is ever
// read past the parameter's arrays. The clipboard carries selected keys under
// a shorter header; pasting reads keys of exactly the parameter's dimension
// and skips every other line.
//
// Manipulator edits: a drag (move, per-axis scale, rotation, box handle) is
// applied to the current value or to every selected key; its effect depends
// on the parameter's name (boxes move one bound or all, objects scale and
// turn, the clipping box stays inside the unit box).
// GUI thread only.
#include <cstdint>
#include <istream>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/KeyFrame.h"

class ParameterGizmo;

// Moves one handle of a six-component box (minimum x, y, z, maximum x, y, z)
// and scales it about its centre. Handle 1 is the whole box, 2 to 7 the
// bounds minimum x, maximum x, minimum y, maximum y, minimum z, maximum z.
void MoveBoxByHandle(double* box, const double* move, const double* scale, int32_t handle);

class Parameter_cls {
public:
    Parameter_cls();
    Parameter_cls(int32_t dimension, const wxString& name);
    Parameter_cls(const Parameter_cls& source); // CopyConstruct: takes the links over
    Parameter_cls& operator=(const Parameter_cls&) = delete; // Assign says what it keeps
    ~Parameter_cls();

    void Assign(const Parameter_cls& source);
    // Assign without the partner links: this parameter keeps its own.
    void AssignState(const Parameter_cls& source);
    // Empties the item list and registers the five items again, each with its
    // current value as the default.
    void RegisterItems();

    static void LinkPartner(Parameter_cls& lead, Parameter_cls& partner);
    void SetNextPartner(Parameter_cls* lead) { partnerOf = lead; }
    Parameter_cls* GetPartner() const { return partner; }
    Parameter_cls* GetPartnerOf() const { return partnerOf; }

    uint64_t GetIdentity() const { return identity; }
    void SetIdentity(uint64_t newIdentity) { identity = newIdentity; }
    // Whether the pointer names a parameter that exists now.
    static bool IsAlive(const Parameter_cls* parameter);

    // ---- evaluation and lookups (a tolerance s of 0 means the frame step)

    // Writes and answers the value at t.
    const double* Evaluate(double t, double s = 0.0);
    // The value at t into out (room for the dimension's components); the
    // current value stays as it is.
    void EvaluateInto(double t, double* out, double s = 0.0) const;
    KeyFrameType KeyTypeAt(double t);
    // The first key at t; when none and governing is set, the key whose
    // segment holds t; otherwise -1.
    int32_t FindKeyAt(double t, double s = 0.0, bool governing = false) const;
    // The last key within s/2 of t (s used as given), else -1.
    int32_t NearestKeyIndex(double t, double s) const;
    // The key that a key stored at t overwrites: the one standing exactly at
    // t, else NearestKeyIndex (s 0: the frame step). Keys within half a frame
    // of each other (a scene made shorter, a length of 0) keep their own
    // times, so a store at one key's time never takes its neighbour instead.
    int32_t ReplacedKeyIndex(double t, double s = 0.0) const;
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
    // Moves the key standing exactly at `from`, else the first within s/2 of it.
    void MoveKeyTime(double from, double to, double s);
    void DeleteKeyIndex(int32_t i);
    void SetKeyTypes(int32_t n, const int32_t* indices, const KeyFrameType* types);
    void SetTimeDependentFlag(bool b) { timeDepend.flag = b; }
    // One key at time 0 (AUTO, zero tangents) holding the values, which also
    // become the current value.
    void ClearKeys(const double* values);
    // All keys := saved, as they were (selection included). Throws
    // KeyDimensionError when a saved key no longer fits the parameter.
    void RestoreKeys(const std::vector<KeyFrame_cls>& saved);
    void SortKeys();
    void RecomputeAutoTangents();
    // Per component (values[b] - values[a]) / (time[b] - time[a]) into out;
    // zeros when a = b or the two times are equal.
    void ChordSlope(int32_t a, int32_t b, double* out) const;
    // Every key time times a/b; nothing when b is 0.
    void ScaleKeyTimes(double a, double b);

    // ---- undoable edits: each is one step of the history (a tolerance s of 0
    // means the frame step); keys are passed by value

    // Adds the key or overwrites the key at its time (ReplacedKeyIndex), or
    // key `target` when the caller names the key it edits. With a partner, an
    // empty partnerKey (dimension 0) keys the partner's own curve at that time.
    // A key of another dimension is reported and stored nowhere.
    void ReplaceKey(KeyFrame_cls key, KeyFrame_cls partnerKey, double s = 0.0, int32_t target = -1);
    // Key i := key, as one pair of the history. The stored key takes its own
    // time and the sort may move it past a neighbour, so the undo puts the
    // row's keys back as they were rather than trusting index i.
    void OverwriteKeyUndoable(int32_t i, KeyFrame_cls key);
    // A key at t holding the values, or the curve's value when none are
    // given; over key `target` when the caller names one.
    void SetKeyAt(double t, const double* values = nullptr, int32_t target = -1);
    // Fills an allocated key for time t from the curve: value, type, chord
    // tangent. Evaluates, so the current value changes; no history.
    void MakeKeyAt(KeyFrame_cls& key, double t);
    // Stores the current value (written by the caller) as a key at t (-1: the
    // current time; 0 when not time-dependent) when it differs from the curve
    // or force is set; answers whether it did.
    bool CommitValue(double t = -1.0, bool force = false);
    // The last key is never deleted: the key at t, when it is the only one,
    // moves to time 0 (answer false).
    bool DeleteKeyAt(double t, double s = 0.0);
    bool DeleteSelectedKeys();
    // Moves key i by dt snapped to n frames (0: the frame count). Answers 0
    // when it stays, 1 when moved, 3 when merged into a key already standing
    // at the target (bit 1: key i no longer exists).
    int32_t MoveKey(int32_t i, double dt, int32_t n = 0, bool nested = false);
    bool MoveSelectedKeys(double dt);
    void RescaleKeyTimes(double factor);
    void SetConstant(const double* values);
    // Replaces the keys by one key at time 0 holding the current value and
    // switches time dependence.
    void SetTimeDependent(bool b, bool nested = false);
    void AssignUndoable(const Parameter_cls& source, bool nested = false);
    void SetSelectedKeysType(KeyFrameType type);

    // ---- text form and clipboard

    wxString WriteConfig();
    // Reads the block when the line is this parameter's header; the block's
    // further lines come from the stream (UTF-8, CR LF or LF).
    void ReadConfig(std::istream& stream, const wxString& line);
    // The clipboard text of the selected keys (with each partner key after
    // its lead); empty when nothing is selected.
    wxString CopyKeysText();
    // Stores the keys of a clipboard text, the first one at time `now`, the
    // others at their distances; one history step. Text of another
    // parameter, or none, changes nothing.
    void PasteKeysText(const wxString& text, double now);
    void CopyKeys();
    void PasteKeys();

    // ---- drawing and manipulator edits

    // Colour by whether the parameter is the highlighted one and whether the
    // drawn time lies inside the highlighted window.
    const float* KeyColour(bool active, bool inside) const;
    // Points along the curve of components 0-2 at t = k * stride / n below 1,
    // and a cross at every key when drawKeys is set (OpenGL, current context).
    // The current value stays as it is.
    void DrawPath3D(int32_t n, double windowStart, double windowEnd, double markerSize, int32_t stride, bool active,
                    bool drawKeys) const;
    void TranslateToValue() const;
    void ScaleByComponent(int32_t i) const;
    // The manipulator's arrows at both corners of a box with a line between.
    void DrawCornerHandles(ParameterGizmo& gizmo, double size, const double* scales) const;
    // Component i at t; for a box the centre of the two bounds on that axis.
    double GetCentreComponent(double t, int32_t i);
    void ApplyGizmo(const double* move, const double* scale, const double* rotation, int32_t handle);
    bool ApplyGizmoToSelectedKeys(const double* move, const double* scale, int32_t handle);
    void MoveCurvePoint(double* values, const double* move, int32_t handle) const;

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

    // The current value: written by every Evaluate; owners write an edited
    // value here before committing it.
    double* GetValue() { return value.data(); }
    const double* GetValue() const { return value.data(); }

    // The items of the text form, in their order.
    ConfItemList_cls& GetItems() { return items; }

private:
    void ApplyNameDefaults();
    // False (and a message) for a key that cannot stand in this parameter.
    bool CheckKeyDimension(const KeyFrame_cls& key) const;
    void CopyItemValues(const Parameter_cls& source);
    void SortAndRecompute();
    // The automatic tangents of a list of keys of `components` values each:
    // the keys' own, or those of the keys as a file gives them back.
    static void RecomputeAutoTangentsOf(std::vector<KeyFrame_cls>& keyList, size_t components);
    static void ChordSlopeOf(const std::vector<KeyFrame_cls>& keyList, size_t components, int32_t a, int32_t b,
                             double* out);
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
    uint64_t identity;
};
