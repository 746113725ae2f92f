/*
 * Holds the in-memory core of an animatable parameter: making, copying and destroying it,
 * evaluating its curve, looking up and editing keys, and selecting them. Key edits change the
 * vector directly, then usually sort it and recompute the automatic tangents, and evaluation and
 * lookups rely on that ascending order. Evaluation picks the segment around a time and blends its
 * two keys into the current value or the caller's array. A file-wide set of existing parameters
 * decides whether a partner link may be followed, so constructors and the destructor have to keep
 * it exact. Names matter only at construction, when a table supplies colours, labels and flags.
 */
#include "core/Parameter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <unordered_set>

#include "core/AnimationContext.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

// What a parameter of a given name looks like without its owner's help.
struct NameDefaults {
    std::initializer_list<const char*> names;
    std::initializer_list<Rgba> colours; // empty: the common colours
    std::initializer_list<const wchar_t*> componentLabels;
    std::initializer_list<const wchar_t*> tangentLabels;
    int selectable = -1; // -1: keep the item's default
    int timeDepend = -1;
};

// The first entry that lists the name wins. An entry may carry more labels than the parameter has
// components; the surplus is dropped when it is applied, so a "Light" of dimension 3 gets x, y, z
// and no "Energy".
const NameDefaults kNameDefaults[] = {
    {{"TimeRemap"}, {}, {}, {}, 0, -1},
    {{"Light"},
     {{0.7f, 1, 0, 1}, {0.4f, 0.6f, 0, 1}, {0.3f, 0.5f, 0, 1}, {0.2f, 0.3f, 0, 1}},
     {L"x", L"y", L"z", L"Energy"},
     {L"vx", L"vy", L"vz", L"dEnergy"}},
    {{"CamPos", "AncPos"},
     {{0.2f, 1, 0.2f, 1}, {0.1f, 0.5f, 0.1f, 1}, {0.1f, 0.8f, 0.1f, 1}, {0, 0.3f, 0, 1}},
     {L"x", L"y", L"z"},
     {L"vx", L"vy", L"vz"}},
    {{"CamRotYPR"}, {}, {L"Yaw", L"Pitch", L"Row"}, {}},
    {{"HSpot"},
     {{1, 0.5f, 0.5f, 1}, {0.5f, 0.1f, 0.1f, 1}, {0.6f, 0.2f, 0.2f, 1}, {0.3f, 0, 0, 1}},
     {L"x", L"y", L"z", L"size", L"pow"},
     {L"vx", L"vy", L"vz", L"size", L"pow"}},
    {{"Color"}, {}, {}, {}, -1, 1},
    {{"BoxSize", "ClippingBox"},
     {},
     {L"minX", L"minY", L"minZ", L"maxX", L"maxY", L"maxZ"},
     {L"dminX", L"dminY", L"dminZ", L"dmaxX", L"dmaxY", L"dmaxZ"}},
    {{"BoxRotate"}, {}, {L"z", L"x", L"y", L"z"}, {L"z", L"x", L"y", L"z"}},
    {{"Isosurface"}, {}, {L"Critical", L"Alpha"}, {}},
    {{"DataRotate"}, {}, {L"degree"}, {}},
    {{"CrossSection"}, {}, {L"Z layer", L"Emboss", L"Alpha", L"Crit"}, {}},
    {{"PovObject"},
     {},
     {L"X", L"Y", L"Z", L"scaleX", L"scaleY", L"scaleZ", L"rotY", L"rotP", L"rotR", L"rotY2", L"Alpha"},
     {}},
    {{"PovDiffObject"},
     {},
     {L"X", L"Y", L"Z", L"scaleX", L"scaleY", L"scaleZ", L"rotY", L"rotP", L"rotR", L"rotY2"},
     {}},
    {{"BaseAlpha"}, {}, {L"Alpha"}, {L"dAlpha"}},
    {{"DensityCurvePoints"}, {}, {L"x(in)", L"y", L"z", L"x(out)", L"y", L"z"}, {}},
    {{"LevelAndGamma"}, {}, {L"InMin", L"InMax", L"OutMin", L"OutMax", L"gamma", L"offset"}, {}},
    {{"ThreeView"}, {}, {L"LayerX", L"LayerY", L"LayerZ", L"Emboss", L"Alpha", L"Crit"}, {}},
    {{"StreamLine"}, {}, {L"L Alpha", L"P Alpha", L"P Size"}, {}},
    {{"VelField"}, {}, {L"alpha", L"length"}, {}},
};

// The whole name has to match, upper and lower case included. The answer points into the static
// table, so it stays valid; null means the common look is kept.
const NameDefaults* FindNameDefaults(const wxString& name)
{
    for (const NameDefaults& entry : kNameDefaults) {
        for (const char* candidate : entry.names) {
            if (name == wxString::FromAscii(candidate)) return &entry;
        }
    }
    return nullptr;
}

bool IsIndex(int32_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

// Every parameter that exists. A snapshot held by an undo command can outlive
// the partner its links name, so a link is followed only into a parameter
// that is still here. Parameters are made and destroyed on the GUI thread.
std::unordered_set<const Parameter_cls*>& LiveParameters()
{
    // A local static is built on first use, so a parameter made during static initialisation
    // already finds it. Being complete before that parameter's constructor ends, it is also
    // destroyed after such a parameter.
    static std::unordered_set<const Parameter_cls*> live;
    return live;
}

// Compares addresses and never reads through the pointer, so a dangling one may be passed. A newer
// parameter at the same address counts as live too; only the identity tells the two apart.
bool IsLive(const Parameter_cls* parameter) { return parameter && LiveParameters().count(parameter) != 0; }

// Numbering starts at 1, so 0 is never handed out here. The counter has no lock and depends on the
// GUI-thread rule.
uint64_t NewIdentity()
{
    static uint64_t last = 0;
    return ++last;
}

} // namespace

// ---- construction and lifetime

Parameter_cls::Parameter_cls() : Parameter_cls(0, wxT("Untitled")) {}

Parameter_cls::Parameter_cls(int32_t dim, const wxString& newName) : name(newName), identity(NewIdentity())
{
    // A negative dimension would turn into a huge size_t in the assign calls below.
    dim = std::max(dim, 0);
    InitColours();
    dimension.value = dim;
    timeDepend.flag = false;
    visible.flag = true;
    show.flag = true;
    selectable.flag = true;
    RegisterItems();
    // The label arrays get their size before ApplyNameDefaults runs, because the label setters
    // ignore an index outside them. Done in the other order, the table's labels would all be lost.
    componentLabels.assign(static_cast<size_t>(dim), wxString());
    tangentLabels.assign(static_cast<size_t>(dim), wxString());
    value.assign(static_cast<size_t>(dim), 0.0);
    ApplyNameDefaults();
    LiveParameters().insert(this);
}

Parameter_cls::Parameter_cls(const Parameter_cls& source)
    : name(source.name),
      componentLabels(source.componentLabels),
      tangentLabels(source.tangentLabels),
      cameraFlag(source.cameraFlag),
      partnerOf(source.partnerOf),
      partner(source.partner),
      value(source.value),
      keys(source.keys),
      identity(NewIdentity())
{
    // The sixteen floats lie in one contiguous 4 by 4 block, so a single copy moves the four
    // colours.
    std::copy(&source.colours[0][0], &source.colours[0][0] + 16, &colours[0][0]);
    CopyItemValues(source);
    // The item list is built anew rather than copied, since its entries are registered by address
    // and have to name this object's items, not the source's.
    RegisterItems();
    LiveParameters().insert(this);
    // Containers that copy their elements on growth rely on the copy taking
    // the source's place in every relation.
    if (IsLive(partner)) partner->partnerOf = this;
    // From here on the source still holds its own links, but the partners point at the copy. When
    // the source is destroyed, its destructor sees that they no longer point back and leaves them
    // alone.
    if (IsLive(partnerOf)) partnerOf->partner = this;
    // Replaces the entry in place, which keeps the list's order. A copy of a parameter that is not
    // in the list, such as a snapshot's, is not added.
    for (Parameter_cls*& entry : AllParameters()) {
        if (entry == &source) entry = this;
    }
}

Parameter_cls::~Parameter_cls()
{
    if (GetActiveParameter() == this) SetActiveParameter(nullptr);
    // Only links that still point here are cleared: a snapshot shares its
    // source's links while the partners do not point back at it.
    LiveParameters().erase(this);
    // This object has already left the live set, so a link to itself is not followed here.
    if (IsLive(partner) && partner->partnerOf == this) partner->partnerOf = nullptr;
    if (IsLive(partnerOf) && partnerOf->partner == this) partnerOf->partner = nullptr;
    auto& all = AllParameters();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Copies the plain values and not the item objects, so this parameter's registered items stay the
// ones its list refers to.
void Parameter_cls::CopyItemValues(const Parameter_cls& source)
{
    dimension.value = source.dimension.value;
    timeDepend.flag = source.timeDepend.flag;
    visible.flag = source.visible.flag;
    show.flag = source.show.flag;
    selectable.flag = source.selectable.flag;
}

bool Parameter_cls::IsAlive(const Parameter_cls* parameter) { return IsLive(parameter); }

void Parameter_cls::Assign(const Parameter_cls& source)
{
    if (&source == this) return;
    // The state goes first and the links after it, without touching the partners: they go on
    // pointing at whatever they pointed at before.
    AssignState(source);
    partner = source.partner;
    partnerOf = source.partnerOf;
}

// The component and tangent labels and the identity also stay this parameter's own. The value
// array takes the source's size, so the component count follows the source, and pointers from
// GetValue or Evaluate may no longer be valid.
void Parameter_cls::AssignState(const Parameter_cls& source)
{
    if (&source == this) return;
    name = source.name;
    CopyItemValues(source);
    cameraFlag = source.cameraFlag;
    std::copy(&source.colours[0][0], &source.colours[0][0] + 16, &colours[0][0]);
    value = source.value;
    keys = source.keys;
    // Runs after the values are copied, so the registered defaults are the copied values and not
    // the former ones.
    RegisterItems();
}

void Parameter_cls::RegisterItems()
{
    // Clearing first lets this be called repeatedly without the same items piling up. The order of
    // the Add calls is the order of the text form.
    items.Clear();
    items.useDefaults = true;
    items.Add(&dimension, wxT("dimension "), dimension.GetValueStr());
    items.Add(&timeDepend, wxT("timeDepend "), timeDepend.GetValueStr());
    items.Add(&visible, wxT("visible "), visible.GetValueStr());
    items.Add(&show, wxT("show "), show.GetValueStr());
    items.Add(&selectable, wxT("selectable "), selectable.GetValueStr());
}

void Parameter_cls::ApplyNameDefaults()
{
    const NameDefaults* defaults = FindNameDefaults(name);
    // A name without an entry keeps the colours, empty labels and flags the constructor has set.
    if (!defaults) return;
    int index = 0;
    for (const Rgba& c : defaults->colours) SetColour(index++, c.r, c.g, c.b, c.a);
    index = 0;
    for (const wchar_t* label : defaults->componentLabels) SetComponentLabel(index++, label);
    index = 0;
    for (const wchar_t* label : defaults->tangentLabels) SetTangentLabel(index++, label);
    // -1 leaves the flag as it is, while 0 and 1 force it: "TimeRemap" becomes not selectable,
    // "Color" starts time-dependent.
    if (defaults->selectable >= 0) selectable.flag = defaults->selectable != 0;
    if (defaults->timeDepend >= 0) timeDepend.flag = defaults->timeDepend != 0;
}

void Parameter_cls::LinkPartner(Parameter_cls& lead, Parameter_cls& newPartner)
{
    // Both directions are set together, because copying and destroying a parameter follow each of
    // the two links to repair the other side.
    lead.partner = &newPartner;
    newPartner.partnerOf = &lead;
}

void Parameter_cls::InitColours()
{
    SetColour(0, 1.0f, 1.0f, 1.0f, 1.0f);
    SetColour(1, 0.8f, 0.8f, 0.8f, 1.0f);
    SetColour(2, 0.5f, 0.5f, 0.5f, 1.0f);
    SetColour(3, 0.3f, 0.3f, 0.3f, 1.0f);
}

void Parameter_cls::SetColour(int index, float r, float g, float b, float a)
{
    // An index outside 0 to 3 is ignored, so a table entry with more than four colours could not
    // write past the array.
    if (index < 0 || index > 3) return;
    colours[index][0] = r;
    colours[index][1] = g;
    colours[index][2] = b;
    colours[index][3] = a;
}

wxString Parameter_cls::GetComponentLabel(int32_t i) const
{
    return IsIndex(i, componentLabels.size()) ? componentLabels[static_cast<size_t>(i)] : wxString();
}

wxString Parameter_cls::GetTangentLabel(int32_t i) const
{
    return IsIndex(i, tangentLabels.size()) ? tangentLabels[static_cast<size_t>(i)] : wxString();
}

void Parameter_cls::SetComponentLabel(int32_t i, const wxString& label)
{
    if (IsIndex(i, componentLabels.size())) componentLabels[static_cast<size_t>(i)] = label;
}

void Parameter_cls::SetTangentLabel(int32_t i, const wxString& label)
{
    if (IsIndex(i, tangentLabels.size())) tangentLabels[static_cast<size_t>(i)] = label;
}

// ---- evaluation

const double* Parameter_cls::Evaluate(double t, double s)
{
    // The result lands in the current value, so an edited value not yet committed as a key is
    // overwritten. Use EvaluateInto to look at another time without that.
    EvaluateInto(t, value.data(), s);
    return value.data();
}

void Parameter_cls::EvaluateInto(double t, double* out, double s) const
{
    if (s == 0.0) s = GetFrameStep();
    const size_t n = ComponentCount();
    // Without keys the curve is zero everywhere, and out is still filled so the caller never reads
    // stale numbers.
    if (keys.empty()) {
        std::fill(out, out + n, 0.0);
        return;
    }
    if (n == 0) return;
    auto takeKey = [out, n](const KeyFrame_cls& key) {
        std::copy(key.values.begin(), key.values.begin() + static_cast<std::ptrdiff_t>(n), out);
    };
    const size_t count = keys.size();
    // A constant parameter answers with its first key whatever t is. Outside the keyed range the
    // end keys hold; nothing is extrapolated beyond them.
    if (!timeDepend.flag || t <= keys.front().time) return takeKey(keys.front());
    if (t >= keys.back().time) return takeKey(keys.back());

    // Finds the last key whose time, less half a step, has been reached. With keys at 0, 0.5 and 1
    // and s = 0.01, t = 0.496 passes 0.495 and selects the segment from 0.5 to 1, while t = 0.494
    // stays in the first.
    size_t i = 0;
    while (i + 1 < count && t >= keys[i + 1].time - s / 2) ++i;
    // Within half a step before the last key there is no following segment, so that key's value is
    // taken: 0.996 in the example gives the key at 1.
    if (i + 1 >= count) return takeKey(keys.back());

    const KeyFrame_cls& k0 = keys[i];
    const KeyFrame_cls& k1 = keys[i + 1];
    const double d = k1.time - k0.time;
    // x can be slightly negative because a key governs from half a step before its time: t = 0.496
    // in the segment from 0.5 to 1 gives -0.008.
    const double x = d != 0.0 ? (t - k0.time) / d : 0.0;

    switch (k0.type) {
    case KeyFrameType::HERMITE_AUTO:
    case KeyFrameType::HERMITE_SEMIAUTO:
    case KeyFrameType::HERMITE: {
        // For a SEMIAUTO key, component 0 of tangent2 is no slope but one factor for the whole
        // tangent. The scale at each end depends on that end's own key type, although the
        // segment's form depends on k0 alone.
        const double scale0 = k0.type == KeyFrameType::HERMITE_SEMIAUTO ? k0.tangent2[0] : 1.0;
        const double scale1 = k1.type == KeyFrameType::HERMITE_SEMIAUTO ? k1.tangent2[0] : 1.0;
        const double x2 = x * x;
        const double x3 = x2 * x;
        for (size_t c = 0; c < n; ++c) {
            const double p0 = k0.values[c];
            const double p1 = k1.values[c];
            // Tangents are slopes per unit of time, while the polynomial runs over x from 0 to 1,
            // so they are multiplied by the segment length d.
            const double m0d = k0.tangent1[c] * scale0 * d;
            const double m1d = k1.tangent1[c] * scale1 * d;
            // Cubic Hermite form in powers of x: p0 at x = 0, p1 at x = 1. With p0 = 0, p1 = 10
            // and zero tangents, x = 0.25 gives 30 * 0.0625 - 20 * 0.015625 = 1.5625, where a
            // linear segment would give 2.5.
            out[c] = p0 + m0d * x + (-3 * p0 - 2 * m0d + 3 * p1 - m1d) * x2 + (2 * p0 + m0d - 2 * p1 + m1d) * x3;
        }
        break;
    }
    case KeyFrameType::STEP:
        return takeKey(k0);
    default:
        for (size_t c = 0; c < n; ++c) out[c] = k0.values[c] + x * (k1.values[c] - k0.values[c]);
        break;
    }
}

KeyFrameType Parameter_cls::KeyTypeAt(double t)
{
    // Asks for the governing key, so a time between two keys reports the type of the earlier one.
    // LINEAR is the answer only when there are no keys.
    const int32_t i = FindKeyAt(t, GetFrameStep(), true);
    return i < 0 ? KeyFrameType::LINEAR : keys[static_cast<size_t>(i)].type;
}

int32_t Parameter_cls::FindKeyAt(double t, double s, bool governing) const
{
    if (s == 0.0) s = GetFrameStep();
    const int32_t count = GetKeyCount();
    for (int32_t i = 0; i < count; ++i) {
        const double time = keys[static_cast<size_t>(i)].time;
        // The lower edge belongs to the window and the upper does not, so a key exactly half a
        // step after t is not at t. When several keys fit, the first one is taken.
        if (t - s / 2 <= time && time < t + s / 2) return i;
    }
    if (!governing || count == 0) return -1;
    for (int32_t i = 0; i < count; ++i) {
        // The key before the first one lying clearly after t governs. For t before the first key,
        // i - 1 would be -1, hence the clamp to key 0.
        if (keys[static_cast<size_t>(i)].time > t + s / 2) return std::max(i - 1, 0);
    }
    return count - 1;
}

int32_t Parameter_cls::NearestKeyIndex(double t, double s) const
{
    int32_t found = -1;
    for (int32_t i = 0; i < GetKeyCount(); ++i) {
        // Keeps the last match, not the closest: with s = 0.1 and keys at 0.5 and 0.54, t = 0.5
        // finds the key at 0.54. Both edges are excluded, so s = 0 finds nothing.
        if (std::fabs(keys[static_cast<size_t>(i)].time - t) < s / 2) found = i;
    }
    return found;
}

int32_t Parameter_cls::ReplacedKeyIndex(double t, double s) const
{
    if (s == 0.0) s = GetFrameStep();
    // Exact times are tried first because NearestKeyIndex could prefer a later neighbour. Going
    // backwards picks the last of several keys at the same time.
    for (int32_t i = GetKeyCount() - 1; i >= 0; --i) {
        if (keys[static_cast<size_t>(i)].time == t) return i;
    }
    return NearestKeyIndex(t, s);
}

bool Parameter_cls::HasKeyNear(double t, double s) const { return FindKeyAt(t, s, false) >= 0; }

int32_t Parameter_cls::InsertionIndex(double t, double s) const
{
    if (s == 0.0) s = GetFrameStep();
    for (int32_t i = 0; i < GetKeyCount(); ++i) {
        // Keys up to and including half a step after t count as standing before the new one.
        if (keys[static_cast<size_t>(i)].time > t + s / 2) return i;
    }
    return GetKeyCount();
}

int32_t Parameter_cls::NeighbourKeyIndex(double t, int32_t d) const
{
    const int32_t count = GetKeyCount();
    const int32_t at = FindKeyAt(t, GetFrameStep(), false);
    // At a key, d may be any number of places and the result stops at the ends: with three keys,
    // at = 1 and d = 5 give 2. The clamp needs at least one key, which at >= 0 guarantees.
    if (at >= 0) return std::clamp(at + d, 0, count - 1);
    if (d == -1) {
        // Between keys only d of -1 or 1 has a meaning. Before the first key the step back answers
        // 0, and after the last key the step forward answers the last; without keys the answers
        // are 0 and -1, so callers have to check the count.
        int32_t found = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (keys[static_cast<size_t>(i)].time < t) found = i;
        }
        return found;
    }
    if (d == 1) {
        for (int32_t i = 0; i < count; ++i) {
            if (keys[static_cast<size_t>(i)].time > t) return i;
        }
        return count - 1;
    }
    return 0;
}

double Parameter_cls::PrevKeyTime(double t, double s) const
{
    if (s == 0.0) s = GetFrameStep();
    double found = 0.0;
    for (const KeyFrame_cls& key : keys) {
        // Relies on ascending times: the last assignment is the closest earlier key. A key within
        // half a step of t is the current one and is skipped; with no earlier key the answer is 0.
        if (key.time < t - s / 2) found = key.time;
    }
    return found;
}

double Parameter_cls::NextKeyTime(double t, double s) const
{
    if (keys.empty()) return 0.0;
    if (s == 0.0) s = GetFrameStep();
    for (const KeyFrame_cls& key : keys) {
        if (key.time > t + s / 2) return key.time;
    }
    // With no later key the last key's time is the answer, which may lie before t.
    return keys.back().time;
}

double Parameter_cls::GetKeyTime(int32_t i) const
{
    return IsIndex(i, keys.size()) ? keys[static_cast<size_t>(i)].time : -1.0;
}

const KeyFrame_cls* Parameter_cls::GetKey(int32_t i) const
{
    return IsIndex(i, keys.size()) ? &keys[static_cast<size_t>(i)] : nullptr;
}

const double* Parameter_cls::GetKeyValues(int32_t i) const
{
    const KeyFrame_cls* key = GetKey(i);
    return key ? key->values.data() : nullptr;
}

const double* Parameter_cls::GetKeyTangent1(int32_t i) const
{
    const KeyFrame_cls* key = GetKey(i);
    return key ? key->tangent1.data() : nullptr;
}

const double* Parameter_cls::GetKeyTangent2(int32_t i) const
{
    const KeyFrame_cls* key = GetKey(i);
    return key ? key->tangent2.data() : nullptr;
}

// ---- direct key operations

void Parameter_cls::SortAndRecompute()
{
    // Sorting has to come first, since the tangents take their neighbours by index.
    SortKeys();
    RecomputeAutoTangents();
}

void Parameter_cls::InsertKey(double time, const double* values, KeyFrameType type, const double* tangent1,
                              const double* tangent2)
{
    // The key is made with the parameter's own component count, so it needs no dimension check as
    // in AddKey.
    KeyFrame_cls key(static_cast<uint32_t>(ComponentCount()));
    key.Set(time, type, values, tangent1, tangent2, false);
    keys.push_back(std::move(key));
    SortAndRecompute();
}

void Parameter_cls::AddKey(const KeyFrame_cls& key)
{
    // A key of another size would be read past its arrays by every evaluation.
    if (key.dimension != ComponentCount() || key.values.size() != ComponentCount()) throw KeyDimensionError();
    keys.push_back(key);
    SortAndRecompute();
}

void Parameter_cls::OverwriteKey(int32_t i, const KeyFrame_cls& key)
{
    if (!IsIndex(i, keys.size())) return;
    keys[static_cast<size_t>(i)].AssignSameDim(key);
    // The key's time may have changed with it, so after the sort index i can name a different key.
    SortAndRecompute();
}

void Parameter_cls::MoveKeyTime(double from, double to, double s)
{
    // The commands hold the moved key's exact time; a neighbour within half
    // a frame of it must not go in its place.
    int32_t i = -1;
    for (int32_t k = 0; k < GetKeyCount() && i < 0; ++k) {
        if (keys[static_cast<size_t>(k)].time == from) i = k;
    }
    if (i < 0) i = FindKeyAt(from, s, false);
    if (i < 0) return;
    keys[static_cast<size_t>(i)].time = to;
    SortAndRecompute();
}

void Parameter_cls::DeleteKeyIndex(int32_t i)
{
    if (!IsIndex(i, keys.size())) return;
    // Nothing here protects the only key; deleting it leaves a curve that evaluates to zeros.
    keys.erase(keys.begin() + i);
    SortKeys(); // also brings the partner's keys in order, as every key edit does
    RecomputeAutoTangents();
}

void Parameter_cls::SetKeyTypes(int32_t n, const int32_t* indices, const KeyFrameType* types)
{
    for (int32_t j = 0; j < n; ++j) {
        if (IsIndex(indices[j], keys.size())) keys[static_cast<size_t>(indices[j])].type = types[j];
    }
    // A key that has just become AUTO or SEMIAUTO needs its slope now. Times have not changed, so
    // no sort is needed.
    RecomputeAutoTangents();
}

void Parameter_cls::ClearKeys(const double* values)
{
    const auto n = static_cast<uint32_t>(ComponentCount());
    KeyFrame_cls key(n);
    // The new key is filled before the old ones are cleared, so values may point into one of this
    // parameter's keys.
    key.Set(0.0, KeyFrameType::HERMITE_AUTO, values, nullptr, nullptr, false);
    keys.clear();
    keys.push_back(key);
    std::copy(key.values.begin(), key.values.end(), value.begin());
}

void Parameter_cls::RestoreKeys(const std::vector<KeyFrame_cls>& saved)
{
    // All keys are checked before any is stored, so a throw leaves the present keys untouched.
    for (const KeyFrame_cls& key : saved) {
        if (key.dimension != ComponentCount() || key.values.size() != ComponentCount()) throw KeyDimensionError();
    }
    // The saved keys bring their own tangents, so none are recomputed.
    keys = saved;
    SortKeys(); // brings the partner's keys in order too, as every key edit does
}

void Parameter_cls::SortKeys()
{
    // Recurses along the partner links and stops only at null or at a link to itself, so a chain
    // of links must not form a longer loop.
    if (partner && partner != this) partner->SortKeys();
    // Stable, so keys at equal times keep the order in which they were added.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyFrame_cls& a, const KeyFrame_cls& b) { return b.IsLaterThan(a); });
}

void Parameter_cls::RecomputeAutoTangents() { RecomputeAutoTangentsOf(keys, ComponentCount()); }

void Parameter_cls::RecomputeAutoTangentsOf(std::vector<KeyFrame_cls>& keyList, size_t components)
{
    const auto count = static_cast<int32_t>(keyList.size());
    // A single key has no neighbour and keeps the tangents it has, instead of having them set to
    // zero.
    if (count == 1) return;
    for (int32_t i = 0; i < count; ++i) {
        KeyFrame_cls& key = keyList[static_cast<size_t>(i)];
        // At the ends the missing neighbour is replaced by the key itself. For times 0, 0.5, 1 and
        // values 0, 10, 4 the slopes are (10 - 0) / 0.5 = 20, (4 - 0) / 1 = 4 and (4 - 10) / 0.5 =
        // -12.
        const int32_t a = i == 0 ? 0 : i - 1;
        const int32_t b = i == count - 1 ? count - 1 : i + 1;
        if (key.type == KeyFrameType::HERMITE_AUTO) {
            ChordSlopeOf(keyList, components, a, b, key.tangent1.data());
            key.tangent2 = key.tangent1;
        } else if (key.type == KeyFrameType::HERMITE_SEMIAUTO) {
            // tangent2 is left alone here because it carries the scale that evaluation reads from
            // its component 0; copying the slope over it would lose that setting.
            ChordSlopeOf(keyList, components, a, b, key.tangent1.data());
        }
    }
}

void Parameter_cls::ChordSlope(int32_t a, int32_t b, double* out) const
{
    ChordSlopeOf(keys, ComponentCount(), a, b, out);
}

void Parameter_cls::ChordSlopeOf(const std::vector<KeyFrame_cls>& keyList, size_t components, int32_t a, int32_t b,
                                 double* out)
{
    const size_t n = components;
    const bool valid = a != b && IsIndex(a, keyList.size()) && IsIndex(b, keyList.size());
    // Bad indices, a = b and equal times all end up as dt = 0, so the one test below covers them
    // before a key is read or a division made.
    const double dt = valid ? keyList[static_cast<size_t>(b)].time - keyList[static_cast<size_t>(a)].time : 0.0;
    if (dt == 0.0) {
        std::fill(out, out + n, 0.0);
        return;
    }
    const KeyFrame_cls& ka = keyList[static_cast<size_t>(a)];
    const KeyFrame_cls& kb = keyList[static_cast<size_t>(b)];
    for (size_t c = 0; c < n; ++c) out[c] = (kb.values[c] - ka.values[c]) / dt;
}

void Parameter_cls::ScaleKeyTimes(double a, double b)
{
    if (b == 0.0) return;
    // With a = 100 and b = 200 a key at 0.5 moves to 0.25.
    for (KeyFrame_cls& key : keys) key.time = key.time * a / b;
}

// ---- selection

int32_t Parameter_cls::SelectKeyAt(double t, double tolerance, bool keepWhenNone, bool exclusive)
{
    int32_t hit = -1;
    bool wasSelected = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Read before HitTest, so it tells how the key stood before this call. It is used below
        // only together with a hit.
        wasSelected = keys[i].selected != 0;
        if (keys[i].HitTest(t, tolerance, false)) {
            hit = static_cast<int32_t>(i);
            break;
        }
    }
    // With keepWhenNone set, a miss returns here and the other keys stay selected; so does a hit
    // that is not exclusive.
    if (keepWhenNone && (!exclusive || hit < 0)) return hit;
    // An exclusive hit on a key that was already selected keeps the whole group, so several
    // selected keys can be handled together. A hit on an unselected key clears the others, and a
    // miss, with hit = -1, clears all of them.
    if (exclusive && (hit < 0 || !wasSelected)) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (static_cast<int32_t>(i) != hit) keys[i].selected = 0;
        }
    }
    return hit;
}

int32_t Parameter_cls::FindHitKey(double t, double tolerance)
{
    int32_t hit = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Tests all keys and keeps the last hit, whereas SelectKeyAt stops at the first.
        if (keys[i].HitTest(t, tolerance, true)) hit = static_cast<int32_t>(i);
    }
    return hit;
}

bool Parameter_cls::SelectKeysInRange(double a, double b, bool flag)
{
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    bool any = false;
    for (KeyFrame_cls& key : keys) {
        // The bounds may come in either order and both belong to the range. Keys outside keep
        // their state, and the answer tells whether a key lay inside, not whether its state
        // changed.
        if (low <= key.time && key.time <= high) {
            key.selected = flag ? 1 : 0;
            any = true;
        }
    }
    return any;
}

int32_t Parameter_cls::CountSelectedKeys() const
{
    return static_cast<int32_t>(std::count_if(keys.begin(), keys.end(), [](const KeyFrame_cls& k) { return k.selected; }));
}

int32_t Parameter_cls::FirstSelectedKey() const
{
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].selected) return static_cast<int32_t>(i);
    }
    return -1;
}

void Parameter_cls::SetKeySelected(int32_t i, bool flag)
{
    if (IsIndex(i, keys.size())) keys[static_cast<size_t>(i)].selected = flag ? 1 : 0;
}

void Parameter_cls::MarkKeyFrames(std::vector<uint8_t>& marks, int32_t n) const
{
    for (const KeyFrame_cls& key : keys) {
        // The 0.1 absorbs rounding before the cast cuts off the fraction: 0.29 * 100 comes out
        // just below 29 and would otherwise mark frame 28.
        const double frame = key.time * n + 0.1;
        // Written as a negated range test so that a NaN is skipped too. The check precedes the
        // cast, because converting an out-of-range double to an integer is undefined.
        if (!(frame >= 0.0 && frame < static_cast<double>(marks.size()))) continue;
        marks[static_cast<size_t>(frame)] = 1;
    }
}
