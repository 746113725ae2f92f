#include "scene/CameraPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AnimationContext.h"
#include "core/ParamCommands.h"
#include "core/RefusedLines.h"
#include "core/TextCodec.h"
#include "core/VecMath.h"

namespace {

const wxString kPathSectionHeader = wxT("--CameraPath");
const wxString kPathSectionEnd = wxT("--END");
// The views' anchor section: older files let it end a camera section.
const wxString kAnchorSection = wxT("--AnchorPos");
const wxString kParameterPrefix = wxT("Parameter_");

constexpr double kDefaultPosition[3] = {0.0, 0.0, 1.5};
constexpr double kDefaultTop[3] = {0.0, 1.0, 0.0};
constexpr double kOrigin[3] = {0.0, 0.0, 0.0};
constexpr double kDefaultSky[3] = {0.0, 0.0, 100.0};

// Components closer than this are the same top vector: normalising a unit
// vector again may move its last bit, which is no edit.
constexpr double kSameComponent = 1e-12;

void CopyPathVector(const double* from, double* to) { std::copy(from, from + 3, to); }

void Difference3(const double* a, const double* b, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

bool IsZeroPathVector(const double* v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

bool Finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

bool Near3(const double* a, const double* b)
{
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(a[i] - b[i]) > kSameComponent) return false;
    }
    return true;
}

wxString TrimmedPathLine(wxString line)
{
    line.Trim(true).Trim(false);
    return line;
}

bool SameKeyContent(const KeyFrame_cls& a, const KeyFrame_cls& b)
{
    return a.time == b.time && a.type == b.type && a.values == b.values && a.tangent1 == b.tangent1 &&
           a.tangent2 == b.tangent2;
}

// Whether storing the key (as ReplaceKey does: over the key at its time, else
// within half a frame step, else as a new one) would change any key of the
// parameter. The selection is the view's state, not part of an edit.
bool StoringChanges(const Parameter_cls& parameter, const KeyFrame_cls& key)
{
    const int32_t at = parameter.ReplacedKeyIndex(key.time, GetFrameStep());
    if (at < 0) return true;
    Parameter_cls trial(parameter.GetDimension(), parameter.GetName());
    trial.AssignState(parameter);
    trial.OverwriteKey(at, key);
    const std::vector<KeyFrame_cls>& before = parameter.GetKeys();
    const std::vector<KeyFrame_cls>& after = trial.GetKeys();
    return !std::equal(before.begin(), before.end(), after.begin(), after.end(), SameKeyContent);
}

// Key i of the parameter with other values, stored over itself (no partner key).
void StoreKeyValues(Parameter_cls& parameter, int32_t i, const double* values)
{
    KeyFrame_cls key = *parameter.GetKey(i);
    key.SetValues(values);
    if (StoringChanges(parameter, key)) parameter.ReplaceKey(std::move(key), KeyFrame_cls());
}

bool ReadCameraPathLine(std::istream& stream, wxString& line, std::streampos& start)
{
    std::string bytes;
    if (!ReadLineMarked(stream, bytes, start)) return false;
    line = DecodeLenient(bytes);
    return true;
}

} // namespace

CameraRecord_cls& SceneCameraRecord()
{
    static CameraRecord_cls record;
    return record;
}

// ---- construction

CameraPath_cls::CameraPath_cls()
    : CamPos(3, wxT("CamPos")),
      CamTop(3, wxT("CamTop")),
      AncPos(3, wxT("AncPos")),
      CamRotYPR(3, wxT("CamRotYPR")),
      CamSky(3, wxT("CamSky"))
{
    SetDefaults();
}

// The parameters are made as new ones and take the source's state: the
// parameter copy constructor would take the source's place in its partner
// links and in the list of all parameters, which must stay the source's.
CameraPath_cls::CameraPath_cls(const CameraPath_cls& source)
    : DrawPath_cls(source),
      CamPos(3, wxT("CamPos")),
      CamTop(3, wxT("CamTop")),
      AncPos(3, wxT("AncPos")),
      CamRotYPR(3, wxT("CamRotYPR")),
      CamSky(3, wxT("CamSky")),
      stereoGram(source.stereoGram),
      lastTime(source.lastTime),
      record(source.record),
      focusDistance(source.focusDistance)
{
    CopyFrom(source);
    CopyPathVector(source.anchorPoint, anchorPoint);
    CopyPathVector(source.focusPoint, focusPoint);
}

void CameraPath_cls::RegisterItems()
{
    items.Clear();
    items.useDefaults = true;
    items.Add(&useSky, wxT("CameraUseSky="), wxT("0"));
    items.Add(&geometry, wxT("CameraGeometry="), wxT("0"));
    items.Add(&viewAngle, wxT("CameraVAngle="), wxT("45"));
}

void CameraPath_cls::SetDefaults()
{
    // A slot that is used again may hold a hidden or renamed parameter from
    // the camera it held before; a new camera starts as a new one.
    struct Defaults {
        Parameter_cls& parameter;
        const wchar_t* name;
        const double* values;
        uint8_t cameraFlag;
    };
    const Defaults defaults[] = {
        {CamPos, L"CamPos", kDefaultPosition, 1}, {CamTop, L"CamTop", kDefaultTop, 1},
        {AncPos, L"AncPos", kOrigin, 1},          {CamRotYPR, L"CamRotYPR", kOrigin, 0},
        {CamSky, L"CamSky", kDefaultSky, 0},
    };
    for (const Defaults& entry : defaults) {
        entry.parameter.AssignState(Parameter_cls(3, entry.name));
        entry.parameter.SetCameraFlag(entry.cameraFlag);
        entry.parameter.ClearKeys(entry.values);
    }
    CamPos.SetTimeDependentFlag(true);
    CamTop.SetTimeDependentFlag(true);
    LinkOwnPartner();
    std::fill(anchorPoint, anchorPoint + 3, 0.0);
    RegisterItems();
}

void CameraPath_cls::CopyFrom(const CameraPath_cls& other)
{
    if (&other == this) return;
    CamPos.AssignState(other.CamPos);
    CamTop.AssignState(other.CamTop);
    AncPos.AssignState(other.AncPos);
    CamRotYPR.AssignState(other.CamRotYPR);
    CamSky.AssignState(other.CamSky);
    LinkOwnPartner();
    RegisterItems();
    useSky.flag = other.useSky.flag;
    geometry.value = other.geometry.value;
    viewAngle.value = other.viewAngle.value;
}

// ---- evaluation

const CameraStereoLink_cls& CameraPath_cls::Stereo() const
{
    static const CameraStereoLink_cls monoscopic;
    return stereoGram ? *stereoGram : monoscopic;
}

void CameraPath_cls::EvaluateAt(double t)
{
    lastTime = t;
    const double* position = CamPos.Evaluate(t);
    const double* top = CamTop.Evaluate(t);
    const double* sky = CamSky.Evaluate(t);
    const double* anchor = AncPos.Evaluate(t);
    const double* turns = CamRotYPR.Evaluate(t);

    double focus = Stereo().GetFocusDistance(t);
    if (!std::isfinite(focus)) focus = 0.0;
    focusDistance = focus;

    CopyPathVector(position, record.position);
    if (useSky.flag)
        Difference3(sky, position, record.frame.up);
    else
        CopyPathVector(top, record.frame.up);
    CopyPathVector(anchor, anchorPoint);

    // A zero direction (the camera on its anchor) or an up along it gives
    // the fallback frame.
    double toAnchor[3];
    Difference3(anchor, position, toAnchor);
    CopyPathVector(toAnchor, record.frame.direction);
    record.frame.Orthonormalize();

    const double distance = VecLength(toAnchor);
    CopyPathVector(position, focusPoint);
    if (distance > 0.0 && focus != 0.0) {
        for (int i = 0; i < 3; ++i) focusPoint[i] += focus * toAnchor[i] / distance;
    }

    RotateFrameYPR(record.frame, turns);
}

double CameraPath_cls::GetStereoPitch() const { return Stereo().GetPitchAngle(); }

double CameraPath_cls::GetToeInAngle() const { return Stereo().GetToeInAngle(-1); }

void CameraPath_cls::OffsetEye(CameraRecord_cls& target) const
{
    const CameraStereoLink_cls& stereo = Stereo();
    if (stereo.GetStereoType() == 0) return;
    const double offset = stereo.GetEyeOffset(-1);
    if (!std::isfinite(offset)) return;
    for (int i = 0; i < 3; ++i) target.position[i] += 0.5 * offset * target.frame.side[i];
}

bool CameraPath_cls::KeyPlacement(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                                  int32_t positionOnly, double* point, OrientFrame_cls& frame) const
{
    const double* values = parameter.GetKeyValues(keyIndex);
    if (!values || parameter.GetDimension() < 3) return false;
    for (int i = 0; i < 3; ++i) point[i] = values[i] + offset[i];
    frame = OrientFrame_cls();
    if (positionOnly != 0) return true;
    const double t = parameter.GetKeyTime(keyIndex);
    double anchor[3];
    AncPos.EvaluateInto(t, anchor);
    Difference3(anchor, point, frame.direction);
    if (const double* top = CamTop.GetKeyValues(keyIndex)) CopyPathVector(top, frame.up);
    frame.Orthonormalize();
    double turns[3];
    CamRotYPR.EvaluateInto(t, turns);
    RotateFrameYPR(frame, turns);
    return true;
}

// ---- key edits

bool CameraPath_cls::ViewDirectionAt(double t, double* direction) const
{
    double position[3];
    double anchor[3];
    CamPos.EvaluateInto(t, position);
    AncPos.EvaluateInto(t, anchor);
    Difference3(anchor, position, direction);
    if (IsZeroPathVector(direction)) return false;
    VecSetLength(direction, 1.0);
    return Finite3(direction);
}

void CameraPath_cls::SetViewKey(double t, const CameraRecord_cls& view)
{
    KeyFrame_cls positionKey(3);
    KeyFrame_cls topKey(3);
    CamPos.MakeKeyAt(positionKey, t);
    CamTop.MakeKeyAt(topKey, t);
    positionKey.SetValues(view.position);
    topKey.SetValues(view.frame.up);
    if (!StoringChanges(CamPos, positionKey) && !StoringChanges(CamTop, topKey)) return;
    CamPos.ReplaceKey(std::move(positionKey), std::move(topKey));
}

void CameraPath_cls::SetAnchorKey(double t, const double* point)
{
    KeyFrame_cls key(3);
    AncPos.MakeKeyAt(key, t);
    key.SetValues(point);
    if (StoringChanges(AncPos, key)) AncPos.ReplaceKey(std::move(key), KeyFrame_cls());
}

void CameraPath_cls::RollSelectedKeys(double degrees)
{
    ParamEditBlock block;
    for (int32_t i = 0; i < CamPos.GetKeyCount(); ++i) {
        if (CamPos.GetKey(i)->selected == 0 || i >= CamTop.GetKeyCount()) continue;
        double direction[3];
        if (!ViewDirectionAt(CamPos.GetKeyTime(i), direction)) continue;
        double top[3];
        CopyPathVector(CamTop.GetKeyValues(i), top);
        VecRotateAround(top, direction, degrees);
        StoreKeyValues(CamTop, i, top);
        CamTop.SetKeySelected(i, true);
    }
}

void CameraPath_cls::OrthogonalizeTopKeys()
{
    ParamEditBlock block;
    for (int32_t i = 0; i < CamPos.GetKeyCount(); ++i) {
        if (i >= CamTop.GetKeyCount()) continue;
        const double t = CamPos.GetKeyTime(i);
        double anchor[3];
        AncPos.EvaluateInto(t, anchor);
        // From the anchor to the camera: only the up vector is kept, so the
        // sign does not matter.
        OrientFrame_cls frame;
        Difference3(CamPos.GetKeyValues(i), anchor, frame.direction);
        CopyPathVector(CamTop.GetKeyValues(i), frame.up);
        frame.Orthonormalize();
        if (Near3(frame.up, CamTop.GetKeyValues(i))) continue;
        CamTop.SetKeyAt(t, frame.up);
    }
}

void CameraPath_cls::UpdateTopKeysFromSky()
{
    if (!useSky.flag) return;
    // Nested in the drag's own group when there is one, else a step of its own.
    ParamEditBlock block;
    for (int32_t i = 0; i < CamPos.GetKeyCount(); ++i) {
        if (CamPos.GetKey(i)->selected != 1 || i >= CamTop.GetKeyCount()) continue;
        const double t = CamPos.GetKeyTime(i);
        double sky[3];
        double position[3];
        CamSky.EvaluateInto(t, sky);
        CamPos.EvaluateInto(t, position);
        double top[3];
        Difference3(sky, position, top);
        StoreKeyValues(CamTop, i, top);
    }
}

void CameraPath_cls::UpdateTopFromSky()
{
    if (!useSky.flag) return;
    double* top = CamTop.GetValue();
    Difference3(CamSky.GetValue(), CamPos.GetValue(), top);
    VecSetLength(top, 1.0);
}

// ---- text

wxString CameraPath_cls::WriteConfig()
{
    wxString text = kPathSectionHeader + wxT("\n");
    text += CamPos.WriteConfig();
    text += CamTop.WriteConfig();
    text += AncPos.WriteConfig();
    text += CamRotYPR.WriteConfig();
    // The sky point decides the up vector with the sky option: without it a
    // reloaded camera would turn.
    text += CamSky.WriteConfig();
    text += items.ToText();
    text += kPathSectionEnd + wxT("\n");
    return text;
}

void CameraPath_cls::ReadConfig(std::istream& stream, wxString line)
{
    if (!IsTagLine(line, kPathSectionHeader)) return;
    const double angleBefore = viewAngle.value;
    Parameter_cls* const parameters[] = {&CamPos, &CamTop, &AncPos, &CamRotYPR, &CamSky};
    wxString next;
    std::streampos start;
    while (ReadCameraPathLine(stream, next, start)) {
        const wxString trimmed = TrimmedPathLine(next);
        if (trimmed == kPathSectionEnd || trimmed == kAnchorSection) break;
        if (trimmed.StartsWith(wxT("--"))) {
            // Another section: this one was cut short.
            HandBackLine(stream, start);
            break;
        }
        const RefusedLineWatch watch;
        if (trimmed.StartsWith(kParameterPrefix))
            for (Parameter_cls* parameter : parameters) parameter->ReadConfig(stream, next);
        else
            items.ParseLine(next.ToStdWstring());
        watch.CountIfRefused(next);
    }
    if (geometry.value < Perspective || geometry.value > Panoramic) geometry.value = Perspective;
    // The dialog's range: POV-Ray refuses a scene whose angle is not above 0.
    if (!std::isfinite(viewAngle.value)) viewAngle.value = angleBefore;
    viewAngle.value = std::clamp(viewAngle.value, 1.0, 180.0);
}
