#pragma once
// Render type page: the three questions every export and render asks.
//
// Region, the frames an animation covers, both ends included:
//   0 "Render Working Area"  the scene time's work area;
//   1 "Render All Scene"     frame 0 to the scene length;
//   2 "Custum"               the custom first and last frame, kept within the
//                            work area (a first frame after the last gives no
//                            frames).
// Camera choice c: 0 follows the active camera of the camera list; 1..4 use
// the camera of main-window view c - 1; 5 and above camera c - 5 of the list.
// A choice naming a camera the list does not hold (a project made with more
// cameras) follows the active camera, and keeps its stored value.
// Stereo eye: 0 no stereo, 1 left, 2 right, 3 both; it picks the passes of
// an export (see PovRay_cls::GetPassEye) and is held to 0..3 wherever it is
// set, since the pass tables have four rows. The stereo settings' anaglyph
// eyes need both pictures and become 3.
//
// A record owned by the render-settings controller; its items are saved with
// the render settings, its panel is built by BuildRenderTypePage. What it
// needs of the scene (camera count, scene time, stereo type) comes through
// the render settings' scene link. GUI thread only.
#include <cstdint>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "povray/PovSettingsPage.h"

class PovRay_cls;
class SceneTime_cls;
class wxWindow;

class PovRenderTypePage_cls : public PovSettingsPage_cls {
public:
    static constexpr uint32_t kRegionCount = 3;
    enum Region : uint32_t { kWorkArea = 0, kAllScene = 1, kCustom = 2 };
    static constexpr uint32_t kEyeCount = 4;
    enum Eye : uint32_t { kNoStereo = 0, kLeft = 1, kRight = 2, kBoth = 3 };
    // Entries before the list's cameras: "Follow Active Camera" and the four views.
    static constexpr int32_t kFirstCameraChoice = 5;
    static constexpr int32_t kMaxCameras = 16;
    // The custom region's frames: no scene is longer (the snapshot counter's
    // five digits).
    static constexpr int32_t kLastFrame = 99999;
    // GetRenderCamera's answers that name no camera of the list.
    static constexpr int32_t kActiveCamera = -1;
    static constexpr int32_t kViewCamera = -2;

    explicit PovRenderTypePage_cls(PovRay_cls* owner);

    // Empties the item list and registers the page's items with their
    // defaults (at construction and when the settings are reset).
    void RegisterItems();
    // Shows the custom-region row for "Custum" and the stereo choice for a
    // stereo type other than mono; nothing without a panel.
    void UpdateVisibility();
    // Offers one line of a settings or project file; a value taken is held to
    // its choices.
    bool ReadConfig(const wxString& line);

    // The first and last frame of the region (last < first: no frames).
    void GetRegion(const SceneTime_cls& time, int32_t& first, int32_t& last) const;
    // kActiveCamera, kViewCamera, or the index of a camera of the list, by the
    // camera choice and the list's camera count.
    int32_t GetRenderCamera(int32_t cameraCount) const;
    // GetRenderCamera with the camera count of the scene link.
    int32_t GetRenderCamera() const;
    uint32_t GetRegionChoice() const;
    uint32_t GetStereoEye() const;
    // Takes a stereo settings' eye (0..5) as the page's eye.
    void SetStereoEye(uint32_t eye);
    // The page follows what the user chose in the stereo settings since the
    // page last looked (`choices` counts those choices): under a stereo type
    // other than mono their eye becomes the page's eye, under mono the page
    // has no stereo. The page's own choice, made here or read from a file,
    // stands until then: a project holds both, and "Render/Export Both" saved
    // beside the views' "No Parallax" opens as it was saved, also where the
    // page is looked at while the project's stereo settings are not yet read
    // (a question on the way lets the loop run).
    void FollowStereoSettings(uint32_t stereoType, uint32_t eye, uint64_t choices);

    PovRay_cls* owner = nullptr;
    // Panel indices of the region choice, the custom-region row, the stereo
    // choice and the camera choice.
    int32_t regionChoice = -1;
    int32_t customRow = -1;
    int32_t stereoChoice = -1;
    int32_t cameraChoice = -1;
    wxString separator;
    int32_t customRowSize = 3;

    ConfItemUINT_cls region;
    ConfItemUINT_cls camera;
    ConfItemUINT_cls stereoEye;
    ConfItemINT_cls customMin;
    ConfItemINT_cls customMax;

private:
    void ClampValues();

    // The count of the user's stereo choices when the page last looked.
    uint64_t followedChoices = 0;
};

// Builds the page's panel ("Render Type" tab) inside the parent window, with
// one camera entry per camera of the scene link's list, and shows the rows
// that apply.
void BuildRenderTypePage(PovRenderTypePage_cls& page, wxWindow* parent);
// The panel's selection callback: the region choice shows or hides the
// custom-region row; other choices only set their value.
void OnRenderTypeChoice(PovRenderTypePage_cls& page, int choiceId);
// Brings the stereo eye into line with the stereo settings (0 for a mono
// stereo type) and refills the camera choice with one entry per camera of
// the scene link's list; the stored camera value is kept.
void FillCameraChoice(PovRenderTypePage_cls& page);
