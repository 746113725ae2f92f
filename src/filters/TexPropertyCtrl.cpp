/*
 * Holds a working copy of one material's texture settings for the property dialog and turns edits
 * into undoable steps. The dialog changes the copy; Apply checks the picture path, compares the
 * copy with the material, stores the differences through the command history and refreshes the
 * owner's row. Undo and redo return through the restored hook, which loads the copy again. The
 * alpha can live in an owner's parameter, so the value last exchanged with the material is
 * remembered to recognise a real edit.
 */
#include "filters/TexPropertyCtrl.h"

#include <algorithm>
#include <memory>

#include <wx/colordlg.h>
#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/MessageBox.h"
#include "core/UserPresenter.h"
#include "filters/FilterBase.h"
#include "filters/FilterGUI.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TexPropertyGUI.h"
#include "povray/PovImageFile.h"
#include "widgets/ColourDialogEX.h"

namespace {

// A channel above 1 (read from a project) opens the dialog at full strength
// rather than wrapping around.
int ToByte(float channel) { return std::clamp(static_cast<int>(channel * 255.0f), 0, 255); }

} // namespace

TexPropertyCtrl_cls::TexPropertyCtrl_cls(wxWindow* parent)
{
    SetTexPropertyRestoredHook([this](FilterWithTextureData_cls& material) { OnMaterialRestored(material); });
    CreateGUI(parent);
}

TexPropertyCtrl_cls::~TexPropertyCtrl_cls()
{
    // The hook captures this controller, so it is emptied before anything else; a later undo would
    // otherwise call a destroyed object.
    SetTexPropertyRestoredHook({});
    if (dialog) {
        // ForgetDialog clears the member, so the pointer is kept here for the two calls that
        // follow. The window drops its controller before it is deleted and cannot call back during
        // its own destruction.
        TexPropertyGUI_cls* window = dialog;
        ForgetDialog(window);
        window->ForgetController();
        // At once, not at the next idle time: its controls point into the working copy.
        delete window;
    }
}

void TexPropertyCtrl_cls::CreateGUI(wxWindow* parent)
{
    if (dialog) return;
    const wxRect rect = GetSavedRect();
    dialog = new TexPropertyGUI_cls(*this, parent, rect.GetPosition(), rect.GetSize());
    dialog->SetRectStore(GetRectStore());
    SetGUI(dialog);
    dialog->EnableEditing(target != nullptr);
    dialog->UpdateItemVisibility();
}

void TexPropertyCtrl_cls::ForgetDialog(TexPropertyGUI_cls* gone)
{
    // A window that is no longer the current dialog must not clear the pointer to the one that is.
    if (dialog != gone) return;
    dialog = nullptr;
    SetGUI(nullptr);
}

void TexPropertyCtrl_cls::UpdateGUI(bool force)
{
    if (!dialog || !target) return;
    shownAlpha = values.alpha;
    dialog->UpdateAllControls(force);
}

void TexPropertyCtrl_cls::SetTarget(FilterWithTextureData_cls* material, const wxString& name, wxWindow* window)
{
    // The material is not owned, and Apply writes through this pointer later, so the caller has to
    // set another target or null before the material goes away. Null disables the dialog.
    target = material;
    targetName = name;
    targetWindow = window;
    if (material) {
        values.LoadFrom(*material);
        appliedAlpha = values.alpha;
        if (dialog) {
            dialog->EnableEditing(true);
            dialog->UpdateItemVisibility();
            dialog->SetTitle(name + wxT(":") + _("Texture Property Configure"));
        }
        RefreshColorChoice();
        UpdateGUI(false);
    } else if (dialog) {
        dialog->EnableEditing(false);
        dialog->UpdateItemVisibility();
        UpdateGUI(false);
    }
}

void TexPropertyCtrl_cls::RefreshColorChoice()
{
    if (dialog) dialog->UpdateColorChoice();
}

void TexPropertyCtrl_cls::RefreshGUI()
{
    if (dialog) dialog->RefreshColorBar();
}

void TexPropertyCtrl_cls::UpdateAlpha()
{
    if (!target) return;
    // Only the alpha is read again; other edits in the working copy stay. The applied alpha moves
    // with it, so the next Apply does not take the change for the user's.
    values.alpha = static_cast<float>(target->GetAlpha());
    appliedAlpha = values.alpha;
}

void TexPropertyCtrl_cls::SyncColorCurve()
{
    if (target) values.colorType = static_cast<int>(target->colorType.value);
}

// Needs a target. An empty or unchanged path passes without opening the file. A refused one is
// replaced by the material's path, and the answer false tells Apply to show that in the dialog,
// after which the other edits are still stored.
bool TexPropertyCtrl_cls::TakeImagePath()
{
    const wxString path = values.imagePath;
    if (path.empty() || path == target->imagePath.GetValue()) return true;
    const PovImageCheck image = CheckPovImage(path);
    if (image.opened && !image.type.empty()) return true;
    values.imagePath = target->imagePath.GetValue();
    // Told once the handler that took the path has returned: the field may
    // be losing the focus right now.
    ShowMessageBoxLater(dialog, path + wxT("\n") + (image.opened ? image.refusal : _("The file cannot be opened.")),
                        _("POV-Ray cannot read this picture"));
    return false;
}

void TexPropertyCtrl_cls::Apply()
{
    if (!target || applying) return;
    // A picture POV-Ray cannot read would stop every render of the scene.
    if (!TakeImagePath()) UpdateGUI(true);
    // Running the command can report the material as restored while this edit is under way. The
    // flag makes OnMaterialRestored ignore that and also stops a nested Apply.
    applying = true;
    FilterWithTextureData_cls& material = *target;
    const bool alphaEdited = values.alpha != appliedAlpha;
    StoreAsEdit(material, alphaEdited);
    appliedAlpha = values.alpha;
    RefreshOwnerRow();
    applying = false;
    PostCommandToMain(kAppliedCommand);
}

void TexPropertyCtrl_cls::StoreAsEdit(FilterWithTextureData_cls& material, bool alphaEdited)
{
    CommandHistory_cls& history = GetCommandHistory();
    FilterWithParameter_cls* owner = material.GetOwnerEntry();
    // An owner entry takes precedence over a linked alpha, so the link is followed only for a
    // material without an owner.
    double* link = owner ? nullptr : material.GetAlphaLink();

    TexPropertyValues before;
    before.LoadFrom(material);
    // The undo command is built from these values, so the alpha must be the linked number as it
    // stands before the edit.
    if (link) before.alpha = static_cast<float>(*link);
    const bool linkedAlphaChanges = alphaEdited && link && *link != static_cast<double>(values.alpha);
    const bool itemsChange = !before.SameItems(values) || linkedAlphaChanges;
    const bool ownerAlphaEdited = alphaEdited && owner;

    // Changing the items and the owner's alpha makes two steps; the block joins them so that one
    // undo takes back both.
    const bool block = itemsChange && ownerAlphaEdited;
    if (block) history.BeginBlock();
    if (itemsChange) {
        // The first command carries the new values, the second the former ones. Redo then carries
        // out the edit, so the first run and a later repeat take the same path.
        history.Push(std::make_unique<ComTexPropertyEdit_cls>(material, values, linkedAlphaChanges),
                     std::make_unique<ComTexPropertyEdit_cls>(material, before, linkedAlphaChanges));
        history.Redo();
    }
    // The owner's alpha goes in as a key of its parameter, a step of its own.
    if (ownerAlphaEdited) values.StoreInto(material, true);
    if (block) history.EndBlock();
}

void TexPropertyCtrl_cls::RefreshOwnerRow()
{
    if (!target) return;
    FilterWithParameter_cls* owner = target->GetOwnerEntry();
    if (!owner) return;
    if (FilterGUI_cls* row = owner->GetRow()) row->UpdateAllControls(true);
}

void TexPropertyCtrl_cls::OnMaterialRestored(FilterWithTextureData_cls& material)
{
    // An edit of this controller's own is already in the working copy, and other materials do not
    // concern the dialog.
    if (applying || &material != target) return;
    values.LoadFrom(material);
    appliedAlpha = values.alpha;
    if (!dialog) return;
    dialog->UpdateColorChoice();
    dialog->UpdateItemVisibility();
    UpdateGUI(true);
    // A key of the owner's alpha in the same step may be put back after the
    // material; the alpha is read again once the whole step has run.
    dialog->CallAfter(&TexPropertyGUI_cls::ReloadControllerAlpha);
}

void TexPropertyCtrl_cls::ReloadAlpha()
{
    if (!target) return;
    UpdateAlpha();
    UpdateGUI(false);
}

void TexPropertyCtrl_cls::EditMonoColor(int x, int y)
{
    ColourDialogEX* colours = GetColourDialogEX();
    if (!colours) return;
    colours->SetColourRGB(ToByte(values.monoColor[0]), ToByte(values.monoColor[1]), ToByte(values.monoColor[2]));
    if (wxColourDialog* window = colours->GetDialog()) window->Move(x, y);
    // Cancelling leaves the working copy and the history untouched.
    if (colours->ShowModal() != wxID_OK) return;
    values.monoColor[0] = static_cast<float>(colours->GetRed()) / 255.0f;
    values.monoColor[1] = static_cast<float>(colours->GetGreen()) / 255.0f;
    values.monoColor[2] = static_cast<float>(colours->GetBlue()) / 255.0f;
    Apply();
    PostCommandToMain(kFullRefreshCommand);
    // The mono colour also feeds the colour maps, so their users are told as well; the fade colour
    // below only needs the full refresh.
    PostCommandToMain(kColourMapsChangedCommand);
}

void TexPropertyCtrl_cls::EditFadeColor()
{
    const wxColour start(static_cast<unsigned char>(ToByte(values.fadeColor[0])),
                         static_cast<unsigned char>(ToByte(values.fadeColor[1])),
                         static_cast<unsigned char>(ToByte(values.fadeColor[2])));
    ColourDialogEX colours(dialog, start, true);
    if (colours.ShowModal() != wxID_OK) return;
    values.fadeColor[0] = static_cast<float>(colours.GetRed()) / 255.0f;
    values.fadeColor[1] = static_cast<float>(colours.GetGreen()) / 255.0f;
    values.fadeColor[2] = static_cast<float>(colours.GetBlue()) / 255.0f;
    Apply();
    PostCommandToMain(kFullRefreshCommand);
}
