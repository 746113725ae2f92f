#pragma once
// The one set of stereo settings of the process, and what follows from them
// for a viewpoint.
//
// Stereo type ("StereogramType="): 0 mono, 1 off-axis (parallel eyes moved
// sideways), 2 toe-in (moved eyes turned inwards by the toe-in angle). Eye
// setting ("StereogramEye="): 0 no parallax, 1 left, 2 right, 3 line by line,
// 4 red-cyan, 5 yellow-blue; 1 and 2 render one eye, 3 to 5 compose both.
// As an argument an eye is 1 (left) or 2 (right), and -1 stands for the eye
// setting.
//
// The eye distance is the key-framed parameter "DistanceOfEyes" (one key of
// 0.1 at start). An eye is moved by half the distance along the record's side
// vector, the left one towards -side; with toe-in it is then turned by the
// toe-in angle about its up vector, the left eye by +angle. The two axes meet
// at the focus distance (D / 2) / tan(angle); a toe-in angle of 0 has no
// focus, and the focus distance is then answered as 0, so no infinity reaches
// a marker, a dialog or a scene text.
//
// Colour masks for anaglyph output: pass 0 is the left image, pass 1 the
// right; red-cyan writes red, then green and blue; yellow-blue red and green,
// then blue; flip swaps the passes. Every other case writes all channels.
//
// Text section "--StereoGram": the parameter block of "DistanceOfEyes", then
// the four items (type, eye, toe-in angle, pitch angle). The section has no
// end line; its item lines are taken wherever they stand in the file. Types
// and eyes outside their tables are not taken.
//
// The dialog ("Stereogram Configure") edits the settings; it is made at
// construction on the given window and posts its commands to it.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <istream>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/Parameter.h"
#include "widgets/DialogControl.h"

class CameraRecord_cls;
class StereoGramGUI_cls;
class wxWindow;

class StereoGram_cls : public DialogControl_cls {
public:
    static constexpr uint32_t kTypeCount = 3;
    static constexpr uint32_t kEyeCount = 6;
    static constexpr double kMostToeIn = 45.0; // degrees, as its field takes
    enum Type : uint32_t { kMono = 0, kOffAxis = 1, kToeIn = 2 };
    enum Eye : uint32_t { kNoParallax = 0, kLeft = 1, kRight = 2, kLineByLine = 3, kRedCyan = 4, kYellowBlue = 5 };

    // Without a window no dialog is made.
    explicit StereoGram_cls(wxWindow* frame);
    ~StereoGram_cls() override;

    void CreateGUI(wxWindow* parent) override;
    // Caches the focus distance at the current scene time and refreshes the
    // dialog's inputs.
    void UpdateGUI(bool force) override;
    // Shows the dialog with its inputs refreshed and the rows that apply
    // (the frame's command 6092).
    void ShowDialog();
    bool IsDialogShown() const;
    StereoGramGUI_cls* GetDialog() const { return dialog; }
    // The dialog tells its controller when the toolkit destroys it.
    void ForgetDialog(const StereoGramGUI_cls* gone);

    // Evaluates "DistanceOfEyes" at t (its current value becomes that value).
    double GetFocusDistance(double t);
    float GetCachedFocusDistance() const { return static_cast<float>(focusDistance); }
    double GetEyeOffset(int eye) const;
    double GetToeInAngle(int eye) const;
    double GetPitchAngle() const { return pitchAngle.value; }
    uint32_t GetEyeMode() const { return eye.value; }
    void SetEyeMode(uint32_t mode) { eye.value = mode; }
    uint32_t GetType() const { return type.value; }
    // How many times the user chose a type or an eye in the dialog (or its
    // defaults): what a file brings or a run sets is no choice.
    uint64_t GetChoiceCount() const { return choiceCount; }
    // Nothing for the mono type.
    void OffsetEye(CameraRecord_cls& record, int eyeArg) const;

    // GL context current.
    void SetColorMask(int pass) const;
    static void ResetColorMask();
    void DrawFocusMarker(const CameraRecord_cls& record, double t, double size);

    // The four items back to their defaults; distance and flip stay.
    void SetDefaults();

    wxString WriteConfig();
    void ReadConfig(std::istream& stream, const wxString& line);

    // Set by the frame: asks it to evaluate every camera path again at its
    // next refresh.
    std::function<void()> requestCameraRefresh;
    // The scene time of the current frame; the frame installs its scene time.
    std::function<double()> currentTime;

    // ---- called by the dialog's inputs
    void OnValueEdited();
    void OnChoiceSelected();

    wxWindow* frame;
    Parameter_cls distanceOfEyes;
    ConfItemList_cls items;
    ConfItemDOUBLE_cls toeInAngle;
    ConfItemDOUBLE_cls pitchAngle;
    ConfItemUINT_cls type;
    ConfItemUINT_cls eye;
    bool flip = false;
    double focusDistance = 0.0;

private:
    void RegisterItems();
    double CurrentTime() const;
    void PostToFrame(int id) const;

    StereoGramGUI_cls* dialog = nullptr;
    uint64_t choiceCount = 0;
};
