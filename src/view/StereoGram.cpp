/*
 * Holds the stereo settings, derives eye offsets, toe-in and focus distance from them, and reads
 * and writes them as text. Edits arrive from the dialog through OnValueEdited and
 * OnChoiceSelected, which refresh the dialog and then post commands to the frame. Controller and
 * dialog point at each other, so whichever goes first clears the other's pointer. The eye distance
 * is key-framed: GetFocusDistance evaluates it at a time, while GetEyeOffset reads the current
 * value as it stands.
 */
#include "view/StereoGram.h"

#include <cmath>

#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "core/CommandIds.h"
#include "core/TextCodec.h"
#include "view/StereoGramGUI.h"
#include "widgets/WidgetCommon.h"

namespace {

constexpr double kStereoPi = 3.141592653589793;
constexpr double kStartDistance = 0.1;


} // namespace

StereoGram_cls::StereoGram_cls(wxWindow* frameIn) : frame(frameIn), distanceOfEyes(1, wxT("DistanceOfEyes"))
{
    // Items and first key are set before the dialog is made, since its rows point straight at
    // these values.
    RegisterItems();
    const double start[1] = {kStartDistance};
    distanceOfEyes.ClearKeys(start);
    if (frame) CreateGUI(frame);
}

StereoGram_cls::~StereoGram_cls()
{
    // The dialog is the frame's child; while the frame stands it is ours to
    // remove, and it must not call back into a controller that is gone.
    if (dialog) {
        // wxWidgets may delete a top-level window some time after Destroy, so the dialog's
        // destructor can run when this object no longer exists; Detach has to come first.
        dialog->Detach();
        dialog->Destroy();
        dialog = nullptr;
        gui = nullptr;
    }
}

void StereoGram_cls::RegisterItems()
{
    // SetDefaults runs this again on a filled list; without the clearing each item would be listed
    // twice.
    items.Clear();
    items.Add(&type, wxT("StereogramType="), wxT("0"));
    items.Add(&eye, wxT("StereogramEye="), wxT("0"));
    items.Add(&toeInAngle, wxT("StereoGramToeInAngle="), wxT("0.5"));
    items.Add(&pitchAngle, wxT("StereoGramPitchAngle="), wxT("0"));
}

void StereoGram_cls::SetDefaults() { RegisterItems(); }

void StereoGram_cls::CreateGUI(wxWindow* parent)
{
    if (dialog) return;
    dialog = new StereoGramGUI_cls(parent, this, GetSavedRect());
    dialog->SetRectStore(GetRectStore());
    SetGUI(dialog);
}

double StereoGram_cls::CurrentTime() const { return currentTime ? currentTime() : GetCurrentTime(); }

void StereoGram_cls::UpdateGUI(bool force)
{
    // Computed before the inputs are refreshed, because the focus row shows this member through a
    // pointer.
    focusDistance = GetFocusDistance(CurrentTime());
    if (dialog) dialog->UpdateInputs(force);
}

void StereoGram_cls::ShowDialog()
{
    if (!frame) return;
    ShowGUI(frame);
    UpdateGUI(false);
    if (dialog) dialog->UpdateControls();
}

void StereoGram_cls::ForgetDialog(const StereoGramGUI_cls* gone)
{
    // A dialog other than the one held now must not clear the pointers.
    if (dialog != gone) return;
    dialog = nullptr;
    gui = nullptr;
}

bool StereoGram_cls::IsDialogShown() const { return dialog && dialog->IsShown(); }

double StereoGram_cls::GetFocusDistance(double t)
{
    const double distance = distanceOfEyes.Evaluate(t)[0];
    const double tangent = std::tan(toeInAngle.value * kStereoPi / 180.0);
    // Parallel eyes meet nowhere: no focus rather than an infinite one.
    if (tangent == 0.0 || !std::isfinite(tangent)) return 0.0;
    // Half the distance over the tangent: 0.1 at 0.5 degrees gives 0.05 / 0.008727, about 5.73. A
    // tiny angle can overflow the quotient, which then also counts as no focus.
    const double focus = 0.5 * distance / tangent;
    return std::isfinite(focus) ? focus : 0.0;
}

double StereoGram_cls::GetEyeOffset(int eyeArg) const
{
    const int which = eyeArg == -1 ? static_cast<int>(eye.value) : eyeArg;
    if (which == 0) return 0.0;
    // This is the full signed distance, which OffsetEye halves. Nothing is evaluated here, so the
    // parameter must already stand at the wanted time.
    const double distance = distanceOfEyes.GetValue()[0];
    return which == kLeft ? -distance : distance;
}

double StereoGram_cls::GetToeInAngle(int eyeArg) const
{
    const int which = eyeArg == -1 ? static_cast<int>(eye.value) : eyeArg;
    if (type.value != kToeIn || which == 0) return 0.0;
    return which == kRight ? -toeInAngle.value : toeInAngle.value;
}

void StereoGram_cls::OffsetEye(CameraRecord_cls& record, int eyeArg) const
{
    if (type.value == kMono) return;
    const double half = 0.5 * GetEyeOffset(eyeArg);
    // With a distance of 0.1 the left eye moves by -0.05 along side and the right by +0.05. The
    // shift precedes the turn, which would change the side vector.
    for (int i = 0; i < 3; ++i) record.position[i] += half * record.frame.side[i];
    record.frame.RotateYPR(GetToeInAngle(eyeArg), 0.0, 0.0);
}

wxString StereoGram_cls::WriteConfig()
{
    return wxT("--StereoGram\n") + distanceOfEyes.WriteConfig() + items.ToText();
}

void StereoGram_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (IsTagLine(line, wxT("--StereoGram"))) {
        std::string next;
        std::streampos start;
        // Reads one line ahead and remembers where it began, so that a line of another kind can be
        // handed back.
        if (ReadLineMarked(stream, next, start)) {
            const wxString header = DecodeLenient(next);
            // Only the parameter block belongs to the section head; any other
            // line is left to the readers after this one.
            if (IsTagLine(header, wxT("Parameter_DistanceOfEyes")))
                distanceOfEyes.ReadConfig(stream, header);
            else
                HandBackLine(stream, start);
        }
    }
    // Kept to undo a value outside its table: a type of 7 in the file leaves the earlier type
    // standing. The dialog uses both values as indices into its choices.
    const uint32_t oldType = type.value;
    const uint32_t oldEye = eye.value;
    if (!items.ParseLine(line.ToStdWstring())) return;
    if (type.value >= kTypeCount) type.value = oldType;
    if (eye.value >= kEyeCount) eye.value = oldEye;
    HoldInRange(toeInAngle.value, 0.0, kMostToeIn, 0.5);
}

void StereoGram_cls::PostToFrame(int id) const
{
    if (frame) WidgetCommon_cls::PostCommandEvent(frame, id);
}

void StereoGram_cls::OnValueEdited()
{
    // Commit comes before UpdateGUI, which evaluates the parameter at the same time and would
    // otherwise replace the edited value.
    distanceOfEyes.CommitValue(CurrentTime(), false);
    UpdateGUI(false);
    if (requestCameraRefresh) requestCameraRefresh();
    PostToFrame(cmd::ApplySettings);
    PostToFrame(cmd::FullRefresh);
}

void StereoGram_cls::OnChoiceSelected()
{
    // Counted first, so that whatever the refreshes and commands below set off sees the new count.
    ++choiceCount;
    UpdateGUI(false);
    if (dialog) dialog->UpdateControls();
    PostToFrame(cmd::RefreshRenderDialogs);
    PostToFrame(cmd::FullRefresh);
}
