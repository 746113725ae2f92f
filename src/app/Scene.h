#pragma once
// The "Scene" settings: scene length, work area and key mode of the scene
// time, edited in a modal dialog that the main window opens (command 6031).
//
// The controller copies the four values out of the scene time before the
// dialog opens (ReadSceneTime); the dialog's controls are bound to these
// copies, so Cancel leaves the scene time as it was. OK writes them back
// (ApplyToSceneTime), in an order that matters:
//   1. the work area is set first, so a work-area end that still equals the
//      old length follows the new length, while an end the user typed stays;
//   2. the length is set; the areas are then fitted into the scene and
//      ordered, so a work area typed beyond the new end or reversed cannot
//      let playback and renders run past the scene;
//   3. the key mode is stored;
//   4. with "fix key" (mode 1) and a new, non-zero length that differs from a
//      non-zero old one, every key of every animated parameter is rescaled
//      by old / new, one undo step: keys keep their frame numbers, keys
//      beyond the new end are clamped to it and merge there. A length of 0
//      on either side has no frames to keep, so nothing moves. The length
//      itself is not an undo step: undo brings the key times back only.
// With "flexible key" (mode 0) keys keep their times as fractions of the
// scene and the animation stretches with it.
//
// The dialog is created at once under the given parent and hidden between
// uses. GUI thread only.
#include <cstdint>

#include "app/ShellLinks.h"
#include "widgets/DialogControl.h"

class SceneGUI_cls;
class SceneTime_cls;
class wxWindow;

class Scene_cls : public DialogControl_cls, public SceneDialogLink_cls {
public:
    static constexpr int32_t kFlexibleKey = 0;
    static constexpr int32_t kFixKey = 1;

    Scene_cls(wxWindow* parent, SceneTime_cls* sceneTime);
    ~Scene_cls() override;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;

    // SceneDialogLink_cls
    void ReadSceneTime() override;
    bool ShowModal(wxWindow* parent) override { return ShowGUIModal(parent); }
    void ApplyToSceneTime() override;

    SceneGUI_cls* GetDialog() const { return dialog; }
    // The dialog tells its controller when the toolkit destroys it.
    void ForgetDialog(const SceneGUI_cls* gone);

    // The values the dialog's controls are bound to.
    int32_t sceneLength = 0;
    int32_t workAreaMin = 0;
    int32_t workAreaMax = 0;
    int32_t keyMode = kFlexibleKey;

private:
    SceneTime_cls* sceneTime;
    SceneGUI_cls* dialog = nullptr;
};
