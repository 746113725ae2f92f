#include "app/Scene.h"

#include <cstdint>

#include "app/SceneGUI.h"
#include "core/SceneTime.h"
#include "widgets/MultiNumericalInputsPanel.h"

Scene_cls::Scene_cls(wxWindow* parent, SceneTime_cls* sceneTimeIn) : sceneTime(sceneTimeIn)
{
    CreateGUI(parent);
    keyMode = kFlexibleKey;
}

Scene_cls::~Scene_cls()
{
    // The dialog is the parent's child; while the parent stands it is ours
    // to remove, and it must not reach a controller that is gone.
    if (dialog) {
        dialog->Detach();
        dialog->Destroy();
        dialog = nullptr;
        gui = nullptr;
    }
}

void Scene_cls::CreateGUI(wxWindow* parent)
{
    if (dialog || !parent) return;
    const wxRect rect = GetSavedRect();
    dialog = new SceneGUI_cls(this, parent, rect.GetPosition(), rect.GetSize());
    dialog->SetRectStore(GetRectStore());
    SetGUI(dialog);
}

void Scene_cls::UpdateGUI(bool force)
{
    if (dialog && dialog->GetInputs()) dialog->GetInputs()->UpdateAllControls(force);
}

void Scene_cls::ForgetDialog(const SceneGUI_cls* gone)
{
    if (dialog != gone) return;
    dialog = nullptr;
    gui = nullptr;
}

void Scene_cls::ReadSceneTime()
{
    sceneLength = sceneTime->length.value;
    workAreaMin = sceneTime->workMin.value;
    workAreaMax = sceneTime->workMax.value;
    // A mode read from a file may lie outside the choice's two entries.
    keyMode = sceneTime->lengthType.value == 1 ? kFixKey : kFlexibleKey;
}

void Scene_cls::ApplyToSceneTime()
{
    const int32_t oldLength = sceneTime->GetSceneLength();
    sceneTime->workMin.value = workAreaMin;
    sceneTime->workMax.value = workAreaMax;
    sceneTime->SetSceneLength(sceneLength);
    // The dialog takes any pair of ends; the scene time keeps them inside
    // the scene and in order.
    sceneTime->ClampAreas();
    sceneTime->lengthType.value = keyMode == kFixKey ? 1u : 0u;
    const int32_t newLength = sceneTime->GetSceneLength();
    if (keyMode != kFixKey || newLength == oldLength || newLength == 0 || oldLength == 0) return;
    const double factor = static_cast<double>(static_cast<uint32_t>(oldLength)) /
                          static_cast<double>(static_cast<uint32_t>(newLength));
    sceneTime->RemapKeyFrames(factor);
}
