#pragma once
// The "Scene" dialog: scene length, the work area's two ends on one row and
// the key mode ("flexible key", "fix key"), over "OK" and "Cancel". The
// controls write the controller's variables (Scene_cls); both buttons first
// put every control back from its variable, then close the dialog with their
// id. GUI thread only.
#include <wx/gdicmn.h>

#include "widgets/wxDialogEXKey.h"

class MultiNumericalInputsPanel_cls;
class Scene_cls;

class SceneGUI_cls : public wxDialogEXKey {
public:
    SceneGUI_cls(Scene_cls* owner, wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~SceneGUI_cls() override;

    MultiNumericalInputsPanel_cls* GetInputs() const { return inputs; }
    // The controller goes first: the dialog no longer reaches it.
    void Detach() { owner = nullptr; }

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

private:
    void UpdateAndClose(int code);

    Scene_cls* owner;
    MultiNumericalInputsPanel_cls* inputs = nullptr;

    wxDECLARE_EVENT_TABLE();
};
