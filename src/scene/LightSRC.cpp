/*
 * Keeps the light records in step with the dialog's light parameters, reads and writes them as
 * section text, and turns them into arrays for OpenGL and text for POV-Ray. A light's index is the
 * same in both halves, so inserting or removing on one side needs the same step on the other. Undo
 * commands change the records only, and only while the list exists and its reading number is
 * unchanged. The array code uses each parameter's current value, so the POV-Ray writers evaluate
 * all lights at the requested time before they fill the arrays.
 */
#include "scene/LightSRC.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/AnimationContext.h"
#include "core/TextCodec.h"
#include "povray/LightSphereText.h"
#include "render/PreviewProperty.h"
#include "scene/LightSRCGUI.h"

namespace {

const wxString kSectionTag = wxT("--LightSource");
const wxString kFinishTag = wxT("--FinishLightSource");
const wxString kParameterHeader = wxT("Parameter_Light");

// Reads one line and decodes it to text. The start position is passed out so that a caller who
// finds the line is not its own can give it to HandBackLine. On failure the text argument keeps
// its old content.
bool ReadDecodedLine(std::istream& stream, wxString& line, std::streampos& start)
{
    std::string bytes;
    if (!ReadLineMarked(stream, bytes, start)) return false;
    line = DecodeLenient(bytes);
    return true;
}

} // namespace

LightSRC_cls::LightSRC_cls(wxWindow* ownerWindow) : owner(ownerWindow)
{
    SetPrefix(wxT("[Light]"));
    // Called from the constructor, so this class's own CreateGUI runs, whatever a derived class
    // overrides.
    CreateGUI(owner);
}

// The dialog is a child of the owner: the toolkit destroys it with the owner.
// A list that goes first (a replaced link) empties the dialog, so no row
// and no control is left pointing at it.
LightSRC_cls::~LightSRC_cls()
{
    if (LightSRCGUI_cls* dialog = liveDialog.get()) dialog->DetachLights();
}

void LightSRC_cls::CreateGUI(wxWindow* parent)
{
    const wxRect rect = GetSavedRect();
    lightDialog = new LightSRCGUI_cls(this, parent, rect.GetPosition(), rect.GetSize());
    // The weak reference turns null when the window is destroyed, which is how the destructor and
    // UpdateGUI tell that the dialog has gone.
    liveDialog = lightDialog;
    lightDialog->SetRectStore(GetRectStore());
    SetGUI(lightDialog);
    lightDialog->UpdateItemSelector();
}

void LightSRC_cls::UpdateGUI(bool force)
{
    if (!liveDialog) return;
    MultiPointInput_cls::UpdateGUI(force);
    liveDialog->UpdateVisibility();
}

int32_t LightSRC_cls::GetCount() const
{
    if (!lightDialog) return 0;
    // The two halves change one after the other, so in between their sizes can differ. The smaller
    // size keeps loops valid for both: 3 parameters and 2 records count as 2 lights.
    return std::min(lightDialog->GetCount(), static_cast<int32_t>(records.size()));
}

Parameter_cls* LightSRC_cls::GetLightParameter(int32_t index)
{
    if (!lightDialog || index < 0 || index >= lightDialog->GetCount()) return nullptr;
    return &lightDialog->GetItem(index);
}

bool LightSRC_cls::IsCameraRelative(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(records.size()) &&
           records[static_cast<size_t>(index)].childOfCamera.flag;
}

// The record is assigned through the reference LightParentCamera returns; the position and array
// methods below read the camera back from there.
void LightSRC_cls::SetParentCamera(const CameraRecord_cls& record) { LightParentCamera() = record; }

void LightSRC_cls::SetLightColour(int32_t index, const float* rgb)
{
    if (index < 0 || index >= GetRecordCount()) return;
    // Reads exactly three floats from the caller. The check above is on the records alone, so a
    // colour can be set even while the parameter half is not yet in place.
    std::copy(rgb, rgb + 3, records[static_cast<size_t>(index)].colour.values);
    if (lightDialog) lightDialog->RefreshColourButton();
}

wxColour LightSRC_cls::GetLightColour(int32_t index)
{
    if (index < 0 || index >= GetRecordCount()) return wxColour(255, 255, 255, 255);
    return LightColourBytes(records[static_cast<size_t>(index)]);
}

// ---- records and their commands

void LightSRC_cls::InsertLightRecord(int32_t index, const LightSourceItem_cls& record)
{
    const int32_t count = GetRecordCount();
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > count) return;
    // Each shifted record registers its own items again when assigned.
    records.emplace_back();
    // Runs from the end down so that no record is overwritten before it has been copied. With 3
    // records and index 1, record 2 goes to 3, then 1 to 2, and place 1 is free for the new one.
    for (int32_t j = count; j > index; --j) records[static_cast<size_t>(j)] = records[static_cast<size_t>(j - 1)];
    records[static_cast<size_t>(index)] = record;
}

void LightSRC_cls::RemoveLightRecord(int32_t index)
{
    const int32_t count = GetRecordCount();
    if (index < 0 || index >= count) return;
    // Closes the gap from the front: with 4 records and index 1, 2 goes to 1 and 3 to 2. The last
    // place, now a duplicate, is then dropped.
    for (int32_t j = index; j < count - 1; ++j) records[static_cast<size_t>(j)] = records[static_cast<size_t>(j + 1)];
    records.pop_back();
}

void LightSRC_cls::AddLightUndoable(int32_t index, const LightSourceItem_cls& record)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto add = std::make_unique<ComLightParamAdd_cls>(this, index, record);
    // The remove command shares the add's record, so it must be made before the add is moved into
    // the history.
    auto remove = std::make_unique<ComLightParamRemove_cls>(this, index, add->GetRecord());
    history.Push(std::move(add), std::move(remove));
    // Pushing only stores the pair; this call does the insertion.
    history.Redo();
}

void LightSRC_cls::RemoveLightUndoable(int32_t index)
{
    if (index < 0 || index >= GetRecordCount()) return;
    CommandHistory_cls& history = GetCommandHistory();
    // The same pair as in AddLightUndoable, pushed the other way round: removing is the step and
    // adding undoes it. The add starts with a copy of the record as it is now.
    auto add = std::make_unique<ComLightParamAdd_cls>(this, index, records[static_cast<size_t>(index)]);
    auto remove = std::make_unique<ComLightParamRemove_cls>(this, index, add->GetRecord());
    history.Push(std::move(remove), std::move(add));
    history.Redo();
}

ComLightParamAdd_cls::ComLightParamAdd_cls(LightSRC_cls* lights, int32_t at, const LightSourceItem_cls& source)
    : ComLightParamBase_cls(lights), record(std::make_shared<LightSourceItem_cls>(source)), index(at)
{
}

bool ComLightParamAdd_cls::Execute(bool)
{
    // The undo flag is not needed, because each direction has a command of its own.
    if (SameReading()) target->InsertLightRecord(index, *record);
    return false;
}

ComLightParamRemove_cls::ComLightParamRemove_cls(LightSRC_cls* lights, int32_t at,
                                                 std::shared_ptr<LightSourceItem_cls> kept)
    : ComLightParamBase_cls(lights), index(at), keep(std::move(kept))
{
}

bool ComLightParamRemove_cls::Execute(bool)
{
    if (!SameReading() || index < 0 || index >= target->GetRecordCount()) return false;
    // Saved before the removal, while the index still names this light.
    if (keep) *keep = target->GetRecord(index);
    target->RemoveLightRecord(index);
    return false;
}

// ---- section text

wxString LightSRC_cls::WriteConfig()
{
    wxString text = kSectionTag + wxT("\n");
    text += lightDialog->CountLine();
    // Only lights with both halves are written, each as its parameter block directly followed by
    // its record's lines; ReadConfig relies on that order.
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        text += lightDialog->GetItem(i).WriteConfig();
        text += records[static_cast<size_t>(i)].ToText();
    }
    text += kFinishTag + wxT("\n");
    return text;
}

void LightSRC_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (!IsTagLine(line, kSectionTag)) return;
    LightSRCGUI_cls& list = *lightDialog;
    wxString next;
    std::streampos start;
    const bool haveLine = ReadDecodedLine(stream, next, start);
    // The present lights are dropped only once a count line is found. Without one, the line is
    // handed back, the lights stay, and only the dialog is refreshed below.
    if (haveLine && list.IsCountLine(next)) {
        // The parameters go first: the dialog then binds nothing of the records.
        for (int32_t i = list.GetCount() - 1; i >= 0; --i) list.RemoveItem(i);
        records.clear();
        list.StartNewReading();
        // From here on, record commands made before this reading fail SameReading and leave the
        // new records alone.
        ++reading;
        // The lights are read while their blocks follow, whatever the count
        // said: a count too high must not take the next section's lines.
        for (int32_t i = 0;; ++i) {
            wxString header;
            if (!ReadDecodedLine(stream, header, start)) break;
            if (IsTagLine(header, kFinishTag)) break;
            if (!IsTagLine(header, kParameterHeader)) {
                HandBackLine(stream, start);
                break;
            }
            // The record first, so the dialog binds a whole light.
            InsertLightRecord(i, LightSourceItem_cls());
            list.InsertItem(nullptr, i);
            list.GetItem(i).ReadConfig(stream, header);
            LightSourceItem_cls& record = records[static_cast<size_t>(i)];
            wxString setting;
            // The record takes lines until ParseLine refuses one. That line is handed back, and
            // the outer loop reads it again as the next parameter header, the finish tag or the
            // start of something else.
            while (ReadDecodedLine(stream, setting, start)) {
                if (!record.ParseLine(setting.ToStdWstring())) {
                    HandBackLine(stream, start);
                    break;
                }
            }
            if (!list.GetItem(i).IsShown()) list.HideItemRow(i);
        }
        if (MultiParameterRows_cls* rows = GetTimeLineRows()) rows->ClearSelection(true);
    } else if (haveLine) {
        HandBackLine(stream, start);
    }
    list.ClampCurrent();
    list.UpdatePanels();
    list.UpdateItemSelector();
    list.BindSelectedPoint();
}

// ---- what the views use

int LightSRC_cls::GetLightArrays(float* positions, float* colours, float* linearFade, float* quadraticFade)
{
    // Writes four floats per light to positions and colours and one to each fade array, so light 2
    // starts at element 8. It does not evaluate the parameters; the caller decides which time they
    // stand at.
    const int32_t count = std::min(GetCount(), kMaxLights);
    // Entry 0 is filled even without lights: a white light from direction (1, 1, 1), since w = 0
    // means directional in OpenGL. The position and colour arrays therefore need room for one
    // entry. The fade arrays stay untouched, and the result is still 0.
    if (count == 0) {
        const float up[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::copy(up, up + 4, positions);
        std::copy(white, white + 4, colours);
        return 0;
    }
    const CameraRecord_cls& parent = LightParentCamera();
    for (int32_t i = 0; i < count; ++i) {
        FillLightEntry(records[static_cast<size_t>(i)], lightDialog->GetItem(i).GetValue(), parent, positions + 4 * i,
                       colours + 4 * i, linearFade + i, quadraticFade + i);
    }
    return count;
}

void LightSRC_cls::ToCameraFrame(int32_t index, double* vector)
{
    if (IsCameraRelative(index)) ToCameraCoords(LightParentCamera().frame, vector);
}

void LightSRC_cls::GetFirstLightPosition(double* out, double time)
{
    // Without a light the caller's vector keeps its content, so it should be set beforehand.
    if (GetCount() < 1) return;
    // Evaluated into local storage, so the parameter's current value is not disturbed.
    double value[4];
    lightDialog->GetItem(0).EvaluateInto(time, value);
    double p[3];
    LightWorldPosition(records[0], value, LightParentCamera(), p);
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // A light at the origin has no direction; this branch avoids dividing by zero and gives a zero
    // vector.
    if (length == 0.0) {
        for (int a = 0; a < 3; ++a) out[a] = -p[a];
        return;
    }
    const PreviewProperty_cls* preview = GetPreviewProperty();
    // Without preview settings the setting's default applies.
    const double offset = preview ? preview->shadeOffset.value : 0.001;
    // The vector points away from the light and its length is the offset. A light at (0, 0, 2)
    // with offset 0.001 gives (0, 0, -0.001).
    for (int a = 0; a < 3; ++a) out[a] = -p[a] * offset / length;
}

bool LightSRC_cls::GetGizmoStart(const Parameter_cls& parameter, double time, double* position)
{
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // Compared by address, so a parameter from another list never matches, even with equal
        // values.
        if (&lightDialog->GetItem(i) != &parameter) continue;
        double value[4];
        lightDialog->GetItem(i).EvaluateInto(time, value);
        LightWorldPosition(records[static_cast<size_t>(i)], value, LightParentCamera(), position);
        return true;
    }
    return false;
}

// ---- POV-Ray

void LightSRC_cls::EvaluateAll(double time)
{
    // Overwrites the current value of each light, which GetLightArrays and the intensity lookups
    // then read.
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) lightDialog->GetItem(i).Evaluate(time);
}

std::string LightSRC_cls::SphereListPov(double time)
{
    EvaluateAll(time);
    float positions[kMaxLights * 4];
    float colours[kMaxLights * 4];
    float linear[kMaxLights];
    float quadratic[kMaxLights];
    // Capped at 64, the size of the buffers. With no lights it returns 0, so the default light put
    // in entry 0 produces no sphere.
    const int count = GetLightArrays(positions, colours, linear, quadratic);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += LightSphereLine(records[static_cast<size_t>(i)], positions + 4 * i, lightDialog->GetItem(i).GetValue()[3]);
    return text;
}

std::string LightSRC_cls::WritePov(double time)
{
    EvaluateAll(time);
    float positions[kMaxLights * 4];
    float colours[kMaxLights * 4];
    float linear[kMaxLights] = {};
    float quadratic[kMaxLights] = {};
    const int count = GetLightArrays(positions, colours, linear, quadratic);

    std::string& spheres = LightSphereText();
    // The shared text is replaced on each call, also by an empty one, so no spheres of an earlier
    // frame remain. SphereListPov evaluates at the same time again, so the arrays filled above
    // still match.
    spheres = SphereListPov(time);
    std::string text;
    // An empty list writes no macro at all, which avoids a union without members.
    if (!spheres.empty()) text += "#macro LIGHTSRC_SPHERE()\nunion{\n" + spheres + "}\n#end\n";
    // Component 3 of the parameter's value is the intensity; it is passed separately because the
    // position and colour arrays are filled for the views as well.
    for (int i = 0; i < count; ++i) {
        text += LightSourcePovText(records[static_cast<size_t>(i)], positions + 4 * i, colours + 4 * i,
                                   lightDialog->GetItem(i).GetValue()[3]);
    }
    return text;
}
